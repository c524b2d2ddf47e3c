// The growing buffers the roster is built in: growth keeps every value, from the heap to the
// system's pages and on to larger runs of pages.
#include "flat_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qel::test {
namespace {

TEST(FlatBuffer, GrowingKeepsEveryValueWhereverTheBlockComesFrom) {
  // Each count passes a place where the block changes: heap only, heap to pages, pages to more
  // pages (several huge pages).
  for (const std::size_t count : {std::size_t{10}, std::size_t{100'000}, std::size_t{3'000'000}}) {
    SCOPED_TRACE(count);
    FlatBuffer<std::uint32_t> values;
    for (std::size_t i = 0; i < count; ++i) values.PushBack(static_cast<std::uint32_t>(i * 7));
    ASSERT_EQ(values.Size(), count);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i) wrong += values[i] != static_cast<std::uint32_t>(i * 7);
    EXPECT_EQ(wrong, 0u) << "values lost in growth";
  }
}

TEST(FlatBuffer, ReservingAheadThenAppendingKeepsTheOrder) {
  FlatBuffer<char> text;
  text.Append("head ", 5);
  text.Reserve(std::size_t{5} << 20);  // from the heap to pages, five bytes kept
  const std::string tail(3 << 20, 'x');
  text.Append(tail.data(), tail.size());
  text.Reserve(std::size_t{9} << 20);  // pages to more pages
  EXPECT_EQ(std::string(text.Data(), 5), "head ");
  EXPECT_EQ(std::string(text.Data() + 5, text.Size() - 5), tail);
}

}  // namespace
}  // namespace qel::test
