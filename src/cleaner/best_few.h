// The few best of many, kept as they come: a heap whose front is the worst of the best so far.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace qel {

template <typename T, typename Better>
class BestFew {
 public:
  BestFew(std::size_t limit, Better better) : limit_(limit), better_(std::move(better)) {}

  // Whether the candidate would be kept now: a costly one is made only then.
  bool WouldKeep(const T& candidate) const {
    return limit_ > 0 && (items_.size() < limit_ || better_(candidate, items_.front()));
  }
  void Offer(T candidate) {
    if (!WouldKeep(candidate)) return;
    if (items_.size() == limit_) {
      std::pop_heap(items_.begin(), items_.end(), better_);
      items_.back() = std::move(candidate);
    } else {
      items_.push_back(std::move(candidate));
    }
    std::push_heap(items_.begin(), items_.end(), better_);
  }
  // The ones kept, best first; none are kept after.
  std::vector<T> TakeSorted() {
    std::sort(items_.begin(), items_.end(), better_);
    return std::exchange(items_, {});
  }

 private:
  std::size_t limit_;
  Better better_;
  std::vector<T> items_;
};

}  // namespace qel
