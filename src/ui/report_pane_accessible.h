// What a screen reader reads of a report pane: its text by offsets, caret, selection and
// geometry, as a Qt text box answers them, and the events a Qt text box sends as they change.
// Every answer reads the pane's line index; none copies the whole text but the whole text asked.
#pragma once

#include <QAccessibleWidget>
#include <utility>

namespace qel {

class ReportPane;

class ReportPaneAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  explicit ReportPaneAccessible(ReportPane* pane);

  // Makes every report pane answer through this interface; once per application, more calls
  // change nothing.
  static void Install();

  // What the pane calls as it changes; each sends nothing while no assistive technology listens.
  static void TellTextReplaced(ReportPane* pane, qsizetype at, qsizetype removed,
                               qsizetype inserted);
  static void TellTextReset(ReportPane* pane, qsizetype sizeBefore);
  static void TellCaretMoved(ReportPane* pane, bool cursorMoved, bool selectionChanged);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  ReportPane& Pane() const;
  // The piece of text of the boundary's kind holding position, as [start, end).
  std::pair<int, int> PieceAt(int position, QAccessible::TextBoundaryType boundaryType) const;
  // An offset a Qt text box cannot move to stands for its caret.
  int Reachable(int offset) const;
  QString Answer(std::pair<int, int> piece, int* startOffset, int* endOffset) const;
};

}  // namespace qel
