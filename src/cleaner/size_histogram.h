// How many records have each size: the smallest, median and largest of millions of records in
// fixed room, as framed records are at most 32775 bytes.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace qel {

class SizeHistogram {
 public:
  // dense: count the framed sizes in an array (a class of many records), otherwise in a map.
  explicit SizeHistogram(bool dense) : dense_(dense) {}

  void Add(std::int64_t size) {
    ++records_;
    bytes_ += size;
    if (dense_ && size >= 0 && size < kDenseSizes) {
      if (counts_.empty()) counts_.resize(kDenseSizes);
      ++counts_[static_cast<std::size_t>(size)];
    } else {
      ++sparse_[size];
    }
  }

  std::int64_t Records() const { return records_; }
  std::int64_t Bytes() const { return bytes_; }

  // The size of the record at 0-based rank in order of size; rank < Records().
  std::int64_t AtRank(std::int64_t rank) const {
    for (std::size_t size = 0; size < counts_.size(); ++size) {
      if (rank < counts_[size]) return static_cast<std::int64_t>(size);
      rank -= counts_[size];
    }
    for (const auto& [size, count] : sparse_) {
      if (size < 0 || size >= kDenseSizes || !dense_) {
        if (rank < count) return size;
        rank -= count;
      }
    }
    return 0;
  }

 private:
  static constexpr std::int64_t kDenseSizes = 8 + 32768;
  bool dense_;
  std::int64_t records_ = 0;
  std::int64_t bytes_ = 0;
  std::vector<std::int64_t> counts_;
  std::map<std::int64_t, std::int64_t> sparse_;
};

}  // namespace qel
