// An input read once, in order, whose length is known only when its end arrives: a pipe.
#pragma once

#include <cstddef>

namespace qel {

class ByteStream {
 public:
  ByteStream() = default;
  virtual ~ByteStream() = default;
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // Reads what has arrived, up to size bytes, waiting only while nothing has: the count, or 0
  // at the end. A stream that cannot be read throws, saying why.
  virtual std::size_t Read(char* data, std::size_t size) = 0;
};

}  // namespace qel
