// The visual line counts of a pane against the plain sums they stand for.
#include "wrapped_line_counts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qel::test {
namespace {

// The counts as a list: every line's extra visual lines, summed where asked.
struct PlainCounts {
  std::vector<int> extra;
  // Adds one visual line plus the extra ones for each line before `line`, so extras 0, 1, 2 give
  // Start(2) = 1 + 2 = 3.
  std::int64_t Start(int line) const {
    std::int64_t sum = 0;
    for (int i = 0; i < line; ++i) sum += 1 + extra[static_cast<std::size_t>(i)];
    return sum;
  }
};

// Every line's start and every visual line's place, from one before the first to one past
// the last; the first difference in words.
std::string Differences(const WrappedLineCounts& counts, const PlainCounts& plain) {
  const int lines = static_cast<int>(plain.extra.size());
  std::int64_t total = 0;
  for (int line = 0; line < lines; ++line) {
    const std::int64_t start = plain.Start(line);
    if (counts.Start(line) != start)
      return "line " + std::to_string(line) + " starts at visual line " +
             std::to_string(counts.Start(line)) + ", not " + std::to_string(start);
    for (int sub = 0; sub <= plain.extra[static_cast<std::size_t>(line)]; ++sub)
      if (counts.At(start + sub) != std::pair{line, sub})
        return "visual line " + std::to_string(start + sub) + " is (" +
               std::to_string(counts.At(start + sub).first) + ", " +
               std::to_string(counts.At(start + sub).second) + "), not (" + std::to_string(line) +
               ", " + std::to_string(sub) + ")";
    total += 1 + plain.extra[static_cast<std::size_t>(line)];
  }
  if (counts.TotalExtra() != total - lines) return "the extra lines total differs";
  const std::pair<int, int> first{0, 0};
  const std::pair<int, int> last{std::max(lines - 1, 0), 0};
  if (counts.At(-1) != first) return "a visual line before the first is not the first line";
  if (counts.At(total) != last) return "a visual line past the last is not the last line";
  return "";
}

TEST(WrappedLineCounts, FindLinesAndVisualLinesAsThePlainSumsDo) {
  // The fixed seed and plain remainders repeat the same steps on every run; the sizes share one
  // generator, so changing the list alters the steps of later sizes.
  std::mt19937 random(7);
  for (const int lines : {0, 1, 2, 7, 64, 100, 1000}) {
    WrappedLineCounts counts;
    counts.Reset(lines);
    PlainCounts plain{std::vector<int>(static_cast<std::size_t>(lines), 0)};
    EXPECT_EQ(Differences(counts, plain), "") << lines << " lines, none laid out";
    // With no lines, the remainder below would divide by zero.
    if (lines == 0) continue;
    for (int step = 0; step < 200; ++step) {
      const int line = static_cast<int>(random() % static_cast<unsigned>(lines));
      const int extra = static_cast<int>(random() % 4);  // a line may stop wrapping, too
      // In the small sizes the same line is set many times, so a new value must replace the old
      // one, not add to it.
      counts.SetExtra(line, extra);
      plain.extra[static_cast<std::size_t>(line)] = extra;
    }
    EXPECT_EQ(Differences(counts, plain), "") << lines << " lines, wrapped at random";
  }
}

TEST(WrappedLineCounts, AnEditKeepsTheLinesBeforeItAndMovesTheLinesAfterIt) {
  struct Edit {
    const char* what;
    // `first` and `last` are inclusive line numbers from before the edit; `moved` is the change in
    // line count, so joining 3..5 into one gives -2.
    int first, last, moved;
  };
  const Edit edits[] = {
      {"typing inside a line", 4, 4, 0},       {"a line break typed", 4, 4, 1},
      {"three lines joined", 3, 5, -2},        {"the first line split in three", 0, 0, 2},
      {"the last two lines joined", 8, 9, -1},
  };
  for (const Edit& e : edits) {
    WrappedLineCounts counts;
    counts.Reset(10);
    PlainCounts before{std::vector<int>(10, 0)};
    for (int line = 0; line < 10; ++line) {
      // Neighbours get different extras, so a shift wrong by one or two lines shows up.
      counts.SetExtra(line, line % 3);
      before.extra[static_cast<std::size_t>(line)] = line % 3;
    }
    const int lines = 10 + e.moved;
    counts.Edited(e.first, e.last, e.moved, lines);
    PlainCounts after{std::vector<int>(static_cast<std::size_t>(lines), 0)};
    for (int line = 0; line < 10; ++line) {
      const int extra = before.extra[static_cast<std::size_t>(line)];
      if (line < e.first) after.extra[static_cast<std::size_t>(line)] = extra;
      if (line > e.last) after.extra[static_cast<std::size_t>(line + e.moved)] = extra;
    }
    EXPECT_EQ(Differences(counts, after), "") << e.what;
  }
}

}  // namespace
}  // namespace qel::test
