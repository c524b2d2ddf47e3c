// The visual line counts of a pane, in a tree of partial sums (each node the sum over the lines
// its index's lowest set bit spans).
#include "wrapped_line_counts.h"

#include <algorithm>
#include <bit>

namespace qel {

void WrappedLineCounts::Reset(int lines) {
  lines_ = std::max(lines, 0);
  extra_.clear();
  totalExtra_ = 0;
  // Every line one visual line: node i sums the lowest-set-bit of i lines.
  tree_.assign(static_cast<std::size_t>(lines_) + 1, 0);
  for (int i = 1; i <= lines_; ++i) tree_[static_cast<std::size_t>(i)] = i & -i;
}

void WrappedLineCounts::SetExtra(int line, int extra) {
  if (line < 0 || line >= lines_) return;
  const auto found = extra_.find(line);
  const int before = found == extra_.end() ? 0 : found->second;
  if (extra == before) return;
  if (extra > 0)
    extra_[line] = extra;
  else
    extra_.erase(found);
  totalExtra_ += extra - before;
  Add(line, extra - before);
}

void WrappedLineCounts::Add(int line, int delta) {
  for (int i = line + 1; i <= lines_; i += i & -i) tree_[static_cast<std::size_t>(i)] += delta;
}

std::int64_t WrappedLineCounts::Start(int line) const {
  std::int64_t sum = 0;
  for (int i = std::clamp(line, 0, lines_); i > 0; i -= i & -i)
    sum += tree_[static_cast<std::size_t>(i)];
  return sum;
}

std::pair<int, int> WrappedLineCounts::At(std::int64_t visual) const {
  if (lines_ == 0 || visual <= 0) return {0, 0};
  if (visual >= lines_ + totalExtra_) return {lines_ - 1, 0};
  // The most lines whose visual lines together number at most visual: the line after them
  // holds it.
  int before = 0;
  std::int64_t rest = visual;
  for (int step = std::bit_floor(static_cast<unsigned>(lines_)); step > 0; step >>= 1) {
    const int next = before + step;
    if (next <= lines_ && tree_[static_cast<std::size_t>(next)] <= rest) {
      before = next;
      rest -= tree_[static_cast<std::size_t>(next)];
    }
  }
  return {before, static_cast<int>(rest)};
}

void WrappedLineCounts::Edited(int firstLine, int lastLine, int moved, int lines) {
  std::map<int, int> kept;
  for (const auto& [line, more] : extra_) {
    if (line < firstLine)
      kept.emplace_hint(kept.end(), line, more);
    else if (line > lastLine)
      kept.emplace_hint(kept.end(), line + moved, more);
  }
  Reset(lines);
  for (const auto& [line, more] : kept) SetExtra(line, more);
}

}  // namespace qel
