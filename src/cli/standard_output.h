// qeldb's standard output: buffered, written straight to the descriptor, and every failure to
// write it kept so that it can be reported.
#pragma once

#include <array>
#include <streambuf>

#include "standard_streams.h"

namespace qel::cli {

class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer();
  // The errno of the first failed write, or 0.
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  std::array<char, 1 << 16> buffer_;
  int error_ = 0;
};

}  // namespace qel::cli
