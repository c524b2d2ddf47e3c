// How many visual lines each line of a pane takes: one, or more once it has been laid out and
// found to wrap. Where a line's first visual line lies, and which line a visual line belongs
// to, are found in steps of the logarithm of the line count: a long wrapped report is scrolled
// a line at a time, and each step asks both.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qel {

class WrappedLineCounts {
 public:
  // lines lines, one visual line each.
  void Reset(int lines);

  // The line takes 1 + extra visual lines.
  void SetExtra(int line, int extra);
  std::int64_t TotalExtra() const { return totalExtra_; }

  // The index of the line's first visual line, counted from 0 over all lines before it.
  std::int64_t Start(int line) const;
  // The line a visual line belongs to, and which of its visual lines it is; past either end,
  // the nearest line's first.
  std::pair<int, int> At(std::int64_t visual) const;

  // After an edit replaced lines firstLine .. lastLine: the lines before keep their counts, the
  // lines after move by moved, the lines replaced take one visual line each; lines in all.
  void Edited(int firstLine, int lastLine, int moved, int lines);

 private:
  void Add(int line, int delta);

  int lines_ = 0;
  std::map<int, int> extra_;        // the lines that wrap, by line
  std::vector<std::int32_t> tree_;  // sums of visual lines over ranges of lines, 1-based
  std::int64_t totalExtra_ = 0;
};

}  // namespace qel
