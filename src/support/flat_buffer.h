// FlatBuffer: a growing array of plain values in one block, never filled beforehand.
#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "byte_buffer.h"

namespace qel {

// Grows by doubling; room not yet used is never touched, and a large block comes on huge pages
// whose pages move as it grows, so its values are neither copied nor faulted in again.
template <typename T>
class FlatBuffer {
  static_assert(std::is_trivially_copyable_v<T>, "the buffer moves its values as bytes");

 public:
  FlatBuffer() = default;
  FlatBuffer(FlatBuffer&& other) noexcept
      : block_(std::move(other.block_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  FlatBuffer& operator=(FlatBuffer&& other) noexcept {
    if (this != &other) {
      block_ = std::move(other.block_);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  FlatBuffer(const FlatBuffer&) = delete;
  FlatBuffer& operator=(const FlatBuffer&) = delete;

  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return capacity_; }
  T* Data() { return data(); }
  const T* Data() const { return data(); }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }

  // Room for at least count values without a further allocation.
  void Reserve(std::size_t count) {
    if (count > capacity_) Reallocate(count);
  }

  void PushBack(const T& value) {
    if (size_ == capacity_) Grow(size_ + 1);
    data()[size_++] = value;
  }

  // Room for count more values, growing by doubling.
  void ReserveMore(std::size_t count) {
    if (count > capacity_ - size_) Grow(size_ + count);
  }

  // Copies count values to the end; they must not be values of this buffer, which may move.
  void Append(const T* from, std::size_t count) {
    if (count == 0) return;
    ReserveMore(count);
    std::memcpy(data() + size_, from, count * sizeof(T));
    size_ += count;
  }

  // Forgets the values from count on.
  void Truncate(std::size_t count) {
    if (count < size_) size_ = count;
  }

 private:
  void Grow(std::size_t needed) {
    if (needed < size_) throw std::length_error("flat buffer size overflows");  // wrapped
    std::size_t capacity = capacity_ < 16 ? 16 : capacity_;
    while (capacity < needed) {
      if (capacity > std::numeric_limits<std::size_t>::max() / 2)
        throw std::length_error("flat buffer size overflows");
      capacity *= 2;
    }
    Reallocate(capacity);
  }

  void Reallocate(std::size_t capacity) {
    if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(T))
      throw std::length_error("flat buffer size overflows");
    block_.Grow(capacity * sizeof(T), size_ * sizeof(T));
    capacity_ = capacity;
  }

  T* data() const { return reinterpret_cast<T*>(block_.Data()); }

  ByteBuffer block_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace qel
