// The report pane's selection and editing: the text changed in place with its index, the
// clipboards, undo and the context menu.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>

#include "report_pane.h"
#include "report_pane_accessible.h"

namespace qel {

namespace {

// Changes the selection and the text. Typing, deleting, pasting and undo all reach ReplaceRange
// with a range and the new text; it updates the text, the undo list, the kept layouts and the
// view's top, then scrolls to the caret and emits textChanged. The caret is cursor_ and the
// selection's other end anchor_, in either order, so ranges are sorted before use. Accelerated
// puts a key's name after a tab, which a menu shows in its shortcut column without binding the
// key.
QString Accelerated(const QString& text, QKeySequence::StandardKey key) {
  const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
  return keys.isEmpty() ? text : text + QLatin1Char('\t') + keys;
}

}  // namespace

void ReportPane::setCursorPosition(qsizetype position, bool keepAnchor) {
  // A position out of range is clamped to 0..Size(), where Size() is the place after the last
  // character.
  cursor_ = std::clamp<qsizetype>(position, 0, text_.Size());
  if (!keepAnchor) anchor_ = cursor_;
  SelectionChanged();
}

QString ReportPane::selectedText() const {
  const qsizetype from = std::min(anchor_, cursor_);
  return text_.Text().mid(from, std::max(anchor_, cursor_) - from);
}

QString ReportPane::CarriedSelection() const {
  QString text = selectedText();
  text.replace(QChar::Nbsp, QLatin1Char(' '));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void ReportPane::SelectionChanged() {
  RestartBlink();
  viewport()->update();
  if (!selecting_) CopyToSelectionClipboard();
  TellChanges();
}

void ReportPane::TellChanges() {
  const bool selectionMoved = anchor_ != toldAnchor_ || cursor_ != toldCursor_;
  const bool cursorMoved = cursor_ != toldCursor_;
  const bool selectionTold = selectionMoved && (hasSelection() || toldCopy_);
  toldAnchor_ = anchor_;
  toldCursor_ = cursor_;
  ReportPaneAccessible::TellCaretMoved(this, cursorMoved, selectionTold);
  if (selectionTold) emit selectionChanged();
  if (cursorMoved) emit cursorPositionChanged();
  if (hasSelection() != toldCopy_) emit copyAvailable(toldCopy_ = hasSelection());
  if (isUndoAvailable() != toldUndo_) emit undoAvailable(toldUndo_ = isUndoAvailable());
  if (isRedoAvailable() != toldRedo_) emit redoAvailable(toldRedo_ = isRedoAvailable());
}

void ReportPane::CopyToSelectionClipboard() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelection() && clipboard->supportsSelection())
    clipboard->setText(CarriedSelection(), QClipboard::Selection);
}

void ReportPane::selectAll() {
  anchor_ = 0;
  cursor_ = text_.Size();
  SelectionChanged();
}

void ReportPane::copy() const {
  if (hasSelection()) QGuiApplication::clipboard()->setText(CarriedSelection());
}

void ReportPane::cut() {
  if (readOnly_ || !hasSelection()) return;
  copy();
  DeleteSelectionOr(cursor_, cursor_);
}

void ReportPane::paste() {
  if (readOnly_) return;
  const QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty())
    ReplaceRange(std::min(anchor_, cursor_), std::max(anchor_, cursor_), text, Step::Pasted);
}

void ReportPane::insertPlainText(const QString& text) {
  // As a Qt text box: text without a line break goes on the typing before it.
  ReplaceRange(std::min(anchor_, cursor_), std::max(anchor_, cursor_), text,
               text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ? Step::Own
                                                                                    : Step::Typed);
}

void ReportPane::DeleteSelectionOr(qsizetype from, qsizetype to, bool oneCharacter) {
  if (hasSelection())
    ReplaceRange(std::min(anchor_, cursor_), std::max(anchor_, cursor_), {});
  else if (from != to)
    ReplaceRange(std::min(from, to), std::max(from, to), {},
                 oneCharacter ? Step::DeletedOne : Step::Own);
}

void ReportPane::ReplaceRange(qsizetype from, qsizetype to, const QString& text, Step step) {
  const int firstLine = text_.LineOf(from);
  const int lastLine = text_.LineOf(to);
  const int linesBefore = text_.LineCount();
  // mid() of the whole text shares it rather than copying it.
  Edit edit{from, text_.Text().mid(from, to - from), QString()};
  cursor_ = anchor_ = text_.Replace(from, to, text);
  edit.inserted = text_.Text().mid(from, cursor_ - from);
  RecordStep(std::move(edit), step);
  // Lines before the edit keep their layouts; those after it move by the lines it added.
  const int moved = text_.LineCount() - linesBefore;
  std::unordered_map<int, std::unique_ptr<QTextLayout>> layouts;
  for (auto& [line, layout] : layouts_) {
    if (line < firstLine) layouts.emplace(line, std::move(layout));
    if (line > lastLine) layouts.emplace(line + moved, std::move(layout));
  }
  layouts_ = std::move(layouts);
  wrapped_.Edited(firstLine, lastLine, moved, text_.LineCount());
  if (topLine_ > lastLine) {
    topLine_ += moved;
  } else if (topLine_ > firstLine) {
    topLine_ = firstLine;
    topSub_ = 0;
  }
  topLine_ = std::clamp(topLine_, 0, text_.LineCount() - 1);
  if (topLine_ == firstLine) topSub_ = std::min(topSub_, LayoutOf(topLine_).lineCount() - 1);
  wantedX_ = -1;
  UpdateScrollBar();
  ensureCursorVisible();
  ReportPaneAccessible::TellTextReplaced(this, from, to - from, cursor_ - from);
  SelectionChanged();
  emit textChanged();
}

void ReportPane::RecordStep(Edit edit, Step step) {
  if (step == Step::Replayed) {
    // Undo and redo move the step themselves; what they put back takes nothing more.
    undo_.push_back(std::move(edit));
    return;
  }
  // A new edit leaves nothing to redo.
  redo_.clear();
  const bool lineBreak = edit.removed == QLatin1String("\n") || edit.inserted.contains('\n');
  if (step == Step::DeletedOne && lineBreak) step = Step::Own;
  Edit* last = undo_.empty() ? nullptr : &undo_.back();
  if (last && step == Step::Typed && edit.removed.isEmpty() && last->takesTyping &&
      last->at + last->inserted.size() == edit.at) {
    last->inserted += edit.inserted;
    return;
  }
  if (last && step == Step::DeletedOne && last->takesDeletes) {
    if (last->at == edit.at) {  // Delete: the characters after the last
      last->removed += edit.removed;
      return;
    }
    if (edit.at + edit.removed.size() == last->at) {  // Backspace: those before it
      last->removed.prepend(edit.removed);
      last->at = edit.at;
      return;
    }
  }
  edit.takesTyping = (step == Step::Typed && !lineBreak) || step == Step::Pasted;
  edit.takesDeletes = step == Step::DeletedOne;
  undo_.push_back(std::move(edit));
}

// Undo and redo leave the caret after the text they put back, with no selection, as a Qt text
// box does.
void ReportPane::undo() {
  if (readOnly_ || undo_.empty()) return;
  Edit edit = std::move(undo_.back());
  undo_.pop_back();
  if (edit.removed.isEmpty() && edit.inserted.isEmpty()) {
    // A step that changed no text: only the caret goes back to it.
    redo_.push_back(std::move(edit));
    setCursorPosition(redo_.back().at);
    return;
  }
  ReplaceRange(edit.at, edit.at + edit.inserted.size(), edit.removed, Step::Replayed);
  undo_.pop_back();  // undoing is no step of its own
  // Typing after an undo starts a step of its own.
  if (!undo_.empty()) undo_.back().takesTyping = undo_.back().takesDeletes = false;
  redo_.push_back({edit.at, std::move(edit.removed), std::move(edit.inserted)});
  TellChanges();
}

void ReportPane::redo() {
  if (readOnly_ || redo_.empty()) return;
  Edit edit = std::move(redo_.back());
  redo_.pop_back();
  if (edit.removed.isEmpty() && edit.inserted.isEmpty()) {
    undo_.push_back({edit.at, {}, {}});
    setCursorPosition(edit.at);
    return;
  }
  ReplaceRange(edit.at, edit.at + edit.removed.size(), edit.inserted, Step::Replayed);
  // The step goes back on the undo list as it first was.
  undo_.back().removed = std::move(edit.removed);
  TellChanges();
}

QMenu* ReportPane::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  const bool editable = !readOnly_;
  if (editable) {
    menu->addAction(Accelerated(tr("&Undo"), QKeySequence::Undo), this, &ReportPane::undo)
        ->setEnabled(isUndoAvailable());
    menu->addAction(Accelerated(tr("&Redo"), QKeySequence::Redo), this, &ReportPane::redo)
        ->setEnabled(isRedoAvailable());
    menu->addSeparator();
    menu->addAction(Accelerated(tr("Cu&t"), QKeySequence::Cut), this, &ReportPane::cut)
        ->setEnabled(hasSelection());
  }
  menu->addAction(Accelerated(tr("&Copy"), QKeySequence::Copy), this, &ReportPane::copy)
      ->setEnabled(hasSelection());
  if (editable) {
    menu->addAction(Accelerated(tr("&Paste"), QKeySequence::Paste), this, &ReportPane::paste)
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu->addAction(tr("Delete"), this, [this] { DeleteSelectionOr(cursor_, cursor_); })
        ->setEnabled(hasSelection());
  }
  menu->addSeparator();
  menu->addAction(Accelerated(tr("Select All"), QKeySequence::SelectAll), this,
                  &ReportPane::selectAll)
      ->setEnabled(text_.Size() > 0);
  return menu;
}

void ReportPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // popup() returns at once, so the menu has to free itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
}  // namespace qel
