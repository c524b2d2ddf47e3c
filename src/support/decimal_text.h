// Numbers as decimal text, and TextCursor: the reports' texts written into room made for them.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qel {

// How many characters the number takes, its minus sign included.
constexpr std::size_t DecimalWidth(std::int32_t value) {
  std::size_t width = value < 0 ? 2 : 1;
  for (std::int64_t rest = value < 0 ? -std::int64_t{value} : value; rest >= 10; rest /= 10)
    ++width;
  return width;
}

// A number as decimal text in room of its own: a caption per record costs no allocation.
class DecimalDigits {
 public:
  std::string_view Of(std::int64_t value) {
    const char* end = std::to_chars(digits_, digits_ + sizeof digits_, value).ptr;
    return {digits_, static_cast<std::size_t>(end - digits_)};
  }

 private:
  char digits_[20];  // "-9223372036854775808"
};

inline void AppendDecimal(std::string& out, std::int64_t value) {
  DecimalDigits digits;
  out += digits.Of(value);
}

// Fills a string made to its final length beforehand, piece by piece without a call per piece.
// Writing past the end is refused; Finish checks that the text came out at the length made.
class TextCursor {
 public:
  explicit TextCursor(std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}

  void Put(std::string_view piece) {
    if (piece.size() > static_cast<std::size_t>(end_ - at_)) Overrun();
    if (piece.empty()) return;  // an empty view may hold no pointer at all
    std::memcpy(at_, piece.data(), piece.size());
    at_ += piece.size();
  }
  void Put(char c) {
    if (at_ == end_) Overrun();
    *at_++ = c;
  }
  void PutDecimal(std::int32_t value) {
    const auto [end, error] = std::to_chars(at_, end_, value);
    if (error != std::errc()) Overrun();
    at_ = end;
  }
  void Finish() const {
    if (at_ != end_) throw std::logic_error("a report text came out shorter than measured");
  }

 private:
  [[noreturn]] static void Overrun() {
    throw std::logic_error("a report text came out longer than measured");
  }

  char* at_;
  char* end_;
};

}  // namespace qel
