// The line-start index of a pane's text, built in one scan and kept up to date by edits.
#include "line_indexed_text.h"

#include <algorithm>

namespace qel {

namespace {

// Appends to starts the start of every line after the first of text, as positions in text
// plus shift.
void IndexBreaks(const QString& text, qsizetype shift, std::vector<qsizetype>& starts) {
  for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0;
       at = text.indexOf(QLatin1Char('\n'), at + 1))
    starts.push_back(at + 1 + shift);
}

// A line break other than '\n' (CR, the paragraph separator, and the two characters a plain
// text document breaks at); without a branch, so that a scan of megabytes runs many at a time.
unsigned IsOtherBreak(char16_t u) {
  return unsigned(u == u'\r') | unsigned(u == 0x2029) | unsigned((u & 0xFFFE) == 0xFDD0);
}

bool IsBreak(QChar c) { return IsOtherBreak(c.unicode()) != 0; }

// Whether text holds any break but '\n'. Pane texts run to megabytes: blocks of a fixed size
// with no branch inside, which the compiler checks many characters at a time.
bool HasOtherBreaks(const QString& text) {
  constexpr qsizetype kBlock = 32;
  const auto* const characters = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype size = text.size();
  qsizetype at = 0;
  for (; at + kBlock <= size; at += kBlock) {
    unsigned found = 0;
    for (qsizetype i = 0; i < kBlock; ++i) found |= IsOtherBreak(characters[at + i]);
    if (found) return true;
  }
  unsigned found = 0;
  for (; at < size; ++at) found |= IsOtherBreak(characters[at]);
  return found != 0;
}

}  // namespace

QString LineIndexedText::NormalisedBreaks(QString text) {
  if (!HasOtherBreaks(text)) return text;
  const auto first = std::find_if(text.cbegin(), text.cend(), IsBreak);
  QString out;
  out.reserve(text.size());
  out.append(QStringView(text).left(first - text.cbegin()));
  for (auto c = first; c != text.cend(); ++c) {
    if (!IsBreak(*c)) {
      out.append(*c);
      continue;
    }
    out.append(QLatin1Char('\n'));
    if (*c == QLatin1Char('\r') && c + 1 != text.cend() && c[1] == QLatin1Char('\n')) ++c;
  }
  return out;
}

LineIndexedText LineIndexedText::OfNewlineText(QString text) {
  Q_ASSERT(!HasOtherBreaks(text));
  LineIndexedText indexed;
  indexed.text_ = std::move(text);
  indexed.IndexText();
  return indexed;
}

LineIndexedText LineIndexedText::OfIndexedText(QString text, std::vector<qsizetype> starts) {
  Q_ASSERT(!starts.empty() && starts.front() == 0);
  LineIndexedText indexed;
  indexed.text_ = std::move(text);
  indexed.starts_ = std::move(starts);
  return indexed;
}

void LineIndexedText::SetText(QString text) {
  text_ = NormalisedBreaks(std::move(text));
  IndexText();
}

void LineIndexedText::IndexText() {
  starts_.clear();
  starts_.push_back(0);
  IndexBreaks(text_, 0, starts_);
}

int LineIndexedText::LineOf(qsizetype position) const {
  // The last line starting at or before position.
  const auto after = std::upper_bound(starts_.begin() + 1, starts_.end(), position);
  return static_cast<int>(after - starts_.begin()) - 1;
}

qsizetype LineIndexedText::Replace(qsizetype from, qsizetype to, QString inserted) {
  from = std::clamp<qsizetype>(from, 0, text_.size());
  to = std::clamp<qsizetype>(to, from, text_.size());
  inserted = NormalisedBreaks(std::move(inserted));
  const qsizetype end = from + inserted.size();
  const qsizetype delta = inserted.size() - (to - from);
  // The lines starting inside the replaced range go; those after it move.
  const auto firstGone = std::upper_bound(starts_.begin() + 1, starts_.end(), from);
  const auto firstKept = std::upper_bound(firstGone, starts_.end(), to);
  std::vector<qsizetype> added;
  IndexBreaks(inserted, from, added);
  for (auto moved = firstKept; moved != starts_.end(); ++moved) *moved += delta;
  const auto at = starts_.erase(firstGone, firstKept);
  starts_.insert(at, added.begin(), added.end());
  // A whole text replaced shares the string it is given (an undo record may hold it too).
  if (from == 0 && to == text_.size())
    text_ = std::move(inserted);
  else
    text_.replace(from, to - from, inserted);
  return end;
}

}  // namespace qel
