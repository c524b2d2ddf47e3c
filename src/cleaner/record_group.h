// Record images and the ordered groups of the filter pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qel {

// The bytes one classification step consumed: a view (offset, length) into the loaded input.
struct RecordImage {
  std::int64_t offset = 0;
  std::int64_t length = 0;
  bool operator==(const RecordImage&) const = default;
};

// Images in order of addition, read back by 1-based position. Keys are "1", "2", ... by
// position; a group may give its first member a name of its own ("campaign").
class RecordGroup {
 public:
  void Add(const RecordImage& image) { images_.push_back(image); }
  void AddNamed(std::string key, const RecordImage& image) {
    if (images_.empty()) firstKey_ = std::move(key);
    images_.push_back(image);
  }
  std::int64_t Count() const { return static_cast<std::int64_t>(images_.size()); }
  const RecordImage& Item(std::int64_t position) const {
    return images_.at(static_cast<std::size_t>(position - 1));
  }
  std::string Key(std::int64_t position) const {
    return position == 1 && !firstKey_.empty() ? firstKey_ : std::to_string(position);
  }
  const std::vector<RecordImage>& Images() const { return images_; }

 private:
  std::vector<RecordImage> images_;
  std::string firstKey_;
};

}  // namespace qel
