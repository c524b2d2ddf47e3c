// One block of bytes, on huge pages when it is large: a pass's read buffers and growing arrays.
#pragma once

#include <cstddef>

namespace qel {

// Owns one block (see memory_block.h). Uninitialised unless asked for zeros.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::size_t size, bool zeroed = false);
  ~ByteBuffer();
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  char* Data() const { return data_; }
  // Makes the buffer size bytes (more than now), its first kept bytes kept; the data may move.
  // Throws std::bad_alloc, the buffer then as it was.
  void Grow(std::size_t size, std::size_t kept);

 private:
  void Release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace qel
