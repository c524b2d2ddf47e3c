// How many records have each size, for the rows of few records (the header, unknown tags, error
// objects); the known classes' sizes come from the plan.
#pragma once

#include <cstdint>
#include <map>

namespace qel {

class SizeHistogram {
 public:
  void Add(std::int64_t size) {
    ++records_;
    bytes_ += size;
    ++counts_[size];
  }

  std::int64_t Records() const { return records_; }
  std::int64_t Bytes() const { return bytes_; }

  // The size of the record at 0-based rank in order of size; rank < Records().
  std::int64_t AtRank(std::int64_t rank) const {
    for (const auto& [size, count] : counts_) {
      if (rank < count) return size;
      rank -= count;
    }
    return 0;
  }

 private:
  std::int64_t records_ = 0;
  std::int64_t bytes_ = 0;
  std::map<std::int64_t, std::int64_t> counts_;
};

}  // namespace qel
