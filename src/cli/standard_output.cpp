// qeldb's standard output.
#include "standard_output.h"

namespace qel::cli {

// Output gathers in one fixed block, which Drain hands to WriteStandard when overflow finds it
// full or sync asks.
StandardOutputBuffer::StandardOutputBuffer() {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool StandardOutputBuffer::Drain() {
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  // Emptied before the write, so the block is given up even if writing fails.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  // After a first failure, nothing more is written.
  if (error_ || size == 0) return error_ == 0;
  error_ = WriteStandard(StandardStream::kOutput, buffer_.data(), size);
  return error_ == 0;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int StandardOutputBuffer::sync() { return Drain() ? 0 : -1; }

}  // namespace qel::cli
