// Memory for a whole input file, uninitialised, on huge pages where the system offers them.
#pragma once

#include <cstddef>

namespace qel {

// Owns one block of bytes. Large blocks come straight from the system, asking for huge pages:
// with small pages, faulting in a 100 MB file costs more than reading it.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::size_t size);
  ~ByteBuffer();
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  char* Data() const { return data_; }

 private:
  void Release();

  char* data_ = nullptr;
  std::size_t mappedSize_ = 0;  // 0: allocated with new[]
};

}  // namespace qel
