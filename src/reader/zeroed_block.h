// ZeroedBlock: memory that starts as zeros, on huge pages when it is large.
#pragma once

#include <cstddef>

namespace qel {

// Owns one block. A large one comes straight from the system as zero pages asking for huge
// pages: a table probed at random then costs few page faults and few address translations.
class ZeroedBlock {
 public:
  ZeroedBlock() = default;
  explicit ZeroedBlock(std::size_t size);
  ~ZeroedBlock();
  ZeroedBlock(ZeroedBlock&& other) noexcept;
  ZeroedBlock& operator=(ZeroedBlock&& other) noexcept;
  ZeroedBlock(const ZeroedBlock&) = delete;
  ZeroedBlock& operator=(const ZeroedBlock&) = delete;

  void* Data() const { return data_; }

 private:
  void Release();

  void* data_ = nullptr;
  std::size_t mappedSize_ = 0;  // 0: from calloc
};

}  // namespace qel
