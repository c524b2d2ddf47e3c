// A text pane for the window's reports that lays itself out lazily: it keeps its text as one
// string with an index of line starts, and lays out (QTextLayout) and paints only the lines in
// view. It looks and behaves like a QPlainTextEdit wrapping at its width: frame, document
// margin, font, palette, selection, caret, scrolling by lines, the platform's keys, undo steps,
// the mouse, drag and drop, the clipboards and a context menu; it stays editable.
//
// Why not QPlainTextEdit itself: a full parse of a 1 GB campaign (215,564 roster entries) fills
// the Player Info pane with 32.6 MB of text. QPlainTextEdit needs 5.4 s to take that text and
// 7.6 s to copy it, the window frozen meanwhile; this pane takes it with the parse in 0.55 s and
// copies it in under 5 ms. QPlainTextEdit stays its oracle in the tests.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "line_indexed_text.h"
#include "wrapped_line_counts.h"

class QMenu;
class QTextLayout;
class QTextLine;

namespace qel {

class ReportPane : public QAbstractScrollArea {
  Q_OBJECT
  friend class ReportPaneAccessible;  // reads the layout and edits as the pane itself does
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

 public:
  explicit ReportPane(const QString& text = {}, QWidget* parent = nullptr);
  ~ReportPane() override;

  // The text as given (line breaks as '\n', see LineIndexedText), the caret at its start, the
  // view at its top, nothing to undo.
  void setPlainText(const QString& text);
  // The same with the text indexed already, so a long one can be made ready off this thread.
  void setIndexedText(LineIndexedText text);
  // The text exactly as held: no-break spaces stay.
  const QString& toPlainText() const { return text_.Text(); }
  int lineCount() const { return text_.LineCount(); }

  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);
  // Tab (and Shift+Tab) move the focus on instead of typing a tab.
  bool tabChangesFocus() const { return tabChangesFocus_; }
  void setTabChangesFocus(bool changes) { tabChangesFocus_ = changes; }

  // The caret and the selection, as positions in toPlainText().
  qsizetype cursorPosition() const { return cursor_; }
  void setCursorPosition(qsizetype position, bool keepAnchor = false);
  bool hasSelection() const { return anchor_ != cursor_; }
  QString selectedText() const;
  // The caret's rectangle in the viewport's coordinates.
  QRect cursorRect() const;
  // The first and the one past the last line painted in the viewport now.
  std::pair<int, int> linesInView() const;
  // How many lines are laid out now (the lines in view and around them, never the whole text).
  int laidOutLines() const { return static_cast<int>(layouts_.size()); }
  bool isUndoAvailable() const { return !undo_.empty(); }
  bool isRedoAvailable() const { return !redo_.empty(); }

  // Inserts text at the caret, over the selection.
  void insertPlainText(const QString& text);
  void ensureCursorVisible();
  // Undo, Redo, Cut, Copy, Paste, Delete and Select All, for the pane's context menu.
  QMenu* createStandardContextMenu();

 public slots:
  // The standard editing commands.
  void selectAll();
  void copy() const;
  void cut();
  void paste();
  void undo();
  void redo();

 signals:
  // As a Qt text box gives them, each when what it tells changes.
  void textChanged();
  void selectionChanged();
  void cursorPositionChanged();
  void copyAvailable(bool available);
  void undoAvailable(bool available);
  void redoAvailable(bool available);

 protected:
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // How an edit joins the undo steps, as a Qt text box groups them: a run of typing is one
  // step, so is a run of single characters deleted, and typing goes on a paste's step.
  enum class Step {
    Own,         // a step nothing joins (a line break typed or deleted, a selection deleted)
    Typed,       // joins the typing or paste it continues; typing may go on
    Pasted,      // a step of its own that typing may go on
    DeletedOne,  // a character deleted: joins the deletes it continues
    Replayed,    // an undo or redo making its edit
  };
  struct Edit {
    qsizetype at;
    QString removed;
    QString inserted;
    bool takesTyping = false;
    bool takesDeletes = false;
  };

  // The line's layout, made when first needed; its visual lines counted into wrapped_.
  QTextLayout& LayoutOf(int line) const;
  // The height the line takes in the view (the last one with the bottom margin).
  qreal LineHeight(int line) const;
  void ForgetLayouts();
  // Visual lines (the scroll bar's unit): a line not laid out yet counts as one.
  qint64 VisualIndex(int line, int sub) const;
  std::pair<int, int> FromVisual(qint64 visual) const;
  qint64 VisualCount() const { return text_.LineCount() + wrapped_.TotalExtra(); }
  // Where the top visual line of the view starts, in the top line's layout (the top margin
  // shows above the first line).
  qreal TopOffset() const;
  // Where the line's top is in the viewport: exact in view and near it, estimated beyond.
  qreal LineTop(int line) const;
  void SetTop(int line, int sub);
  void UpdateScrollBar();
  // The text position at a point of the viewport.
  qsizetype HitTest(QPoint point) const;
  // The visual line holding position, in its line's layout.
  QTextLine VisualLineOf(qsizetype position, int* line = nullptr) const;
  qsizetype MoveVertically(qsizetype from, int visualLines);
  qsizetype NextPosition(qsizetype from, bool words) const;
  qsizetype PreviousPosition(qsizetype from, bool words) const;
  // One character back as Backspace takes it: a code point, both halves of a surrogate pair.
  qsizetype PreviousCodePoint(qsizetype from) const;
  std::pair<qsizetype, qsizetype> WordAt(qsizetype position) const;
  // Replaces the selection (or [from, to)) with text, the caret after it.
  void ReplaceRange(qsizetype from, qsizetype to, const QString& text, Step step = Step::Own);
  // Records the edit just made as an undo step, or joins it to the last one.
  void RecordStep(Edit edit, Step step);
  // Deletes the selection, or else [from, to) as one character deleted.
  void DeleteSelectionOr(qsizetype from, qsizetype to, bool oneCharacter = false);
  void SelectionChanged();
  void CopyToSelectionClipboard() const;
  // The selection as a copy or a drag carries it, as QPlainTextEdit gives it: no-break spaces
  // as spaces, line separators as line breaks.
  QString CarriedSelection() const;
  void RestartBlink();
  // The selection a press and a move of the left button make, to the point.
  void ExtendSelectionTo(QPoint point);
  // One step of scrolling while the mouse is held outside the view, faster the further out.
  void AutoScroll();
  // Drags the selection (a copy, or a move out of an editable pane) until it is dropped.
  void StartDrag();
  // Whether a drag carries what the pane can take here.
  bool TakesDrop(const QDropEvent& event) const;
  // Frees the layouts set aside since the last event (references to them may have been held).
  void Settle();

  LineIndexedText text_;
  qsizetype cursor_ = 0;
  qsizetype anchor_ = 0;
  int topLine_ = 0;
  int topSub_ = 0;
  bool readOnly_ = false;
  bool tabChangesFocus_ = false;
  bool settingScrollBar_ = false;
  bool scrollBarPending_ = false;
  bool caretShown_ = false;
  bool selecting_ = false;
  bool mightDrag_ = false;  // pressed inside the selection: a drag if the mouse moves on
  bool dragIn_ = false;     // something dragged is over the view
  QPoint pressedAt_;
  QPoint dragAt_;          // where the drag over the view is
  qsizetype dropAt_ = -1;  // where a drop would go, shown by a caret
  qreal wantedX_ = -1;     // where Up and Down aim, kept across them
  std::pair<qsizetype, qsizetype> selectingWord_{-1, -1};
  QPoint lastMouse_;
  QBasicTimer blink_;
  QBasicTimer autoScroll_;
  std::vector<Edit> undo_;
  std::vector<Edit> redo_;       // the edits undone, the last undone last
  QElapsedTimer doubleClicked_;  // since the last double click, for a third click
  // What the signals last told, so that each fires on a change only.
  qsizetype toldCursor_ = 0;
  qsizetype toldAnchor_ = 0;
  bool toldCopy_ = false;
  bool toldUndo_ = false;
  bool toldRedo_ = false;
  void TellChanges();

  mutable std::unordered_map<int, std::unique_ptr<QTextLayout>> layouts_;
  // Layouts forgotten while an event was being handled, freed when the next one begins.
  mutable std::vector<std::unique_ptr<QTextLayout>> retired_;
  // The visual lines of each line: more than one for a line laid out and found to wrap.
  mutable WrappedLineCounts wrapped_;
  qint64 rangeExtra_ = 0;  // the wrapped lines' extra count when the scroll bar's range was set
  mutable int layoutWidth_ = -1;
};

}  // namespace qel
