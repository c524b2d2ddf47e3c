// A text kept as one string with an index of where each of its lines starts: what a report pane
// holds, editable in place, with no structure per line beyond the index.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace qel {

class LineIndexedText {
 public:
  LineIndexedText() = default;
  explicit LineIndexedText(QString text) { SetText(std::move(text)); }

  // Text whose every line break is '\n' already (as DisplayText gives it), indexed without
  // looking for other breaks.
  static LineIndexedText OfNewlineText(QString text);
  // Text whose every line break is '\n', with the start of each of its lines found already (the
  // first 0), taken as they are.
  static LineIndexedText OfIndexedText(QString text, std::vector<qsizetype> starts);

  // Replaces the whole text. Line breaks become '\n' as a text box reads them: CR LF, a lone CR,
  // U+2029 (and the two frame marks U+FDD0, U+FDD1); every other character stays as it is.
  void SetText(QString text);
  const QString& Text() const { return text_; }
  qsizetype Size() const { return text_.size(); }

  // At least one: a text ending in a line break ends with an empty line.
  int LineCount() const { return static_cast<int>(starts_.size()); }
  qsizetype LineStart(int line) const { return starts_[static_cast<std::size_t>(line)]; }
  // Where the line's text ends, before its '\n' (or at the end of the text).
  qsizetype LineEnd(int line) const {
    return line + 1 < LineCount() ? LineStart(line + 1) - 1 : text_.size();
  }
  QStringView Line(int line) const {
    return QStringView(text_).mid(LineStart(line), LineEnd(line) - LineStart(line));
  }
  // The line holding position (0..Size(); a '\n' belongs to the line it ends).
  int LineOf(qsizetype position) const;

  // Replaces the characters [from, to) with inserted (its line breaks read as SetText reads
  // them) and brings the index up to date; returns where the inserted text ends.
  qsizetype Replace(qsizetype from, qsizetype to, QString inserted);

  // Line breaks read as SetText reads them.
  static QString NormalisedBreaks(QString text);

 private:
  void IndexText();

  QString text_;
  std::vector<qsizetype> starts_{0};
};

}  // namespace qel
