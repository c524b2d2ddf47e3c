// A fast 64-bit hash of bytes that arrive in pieces: written outputs are read back and checked
// against the hash of what the pass meant to write.
#pragma once

#include <cstdint>
#include <string_view>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace qel {

class ContentHash {
 public:
  ContentHash() : state_(XXH3_createState()) { XXH3_64bits_reset(state_); }
  ~ContentHash() { XXH3_freeState(state_); }
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;

  void Update(std::string_view bytes) {
    XXH3_64bits_update(state_, bytes.data(), bytes.size());
    length_ += static_cast<std::int64_t>(bytes.size());
  }
  std::uint64_t Digest() const { return XXH3_64bits_digest(state_); }
  std::int64_t Length() const { return length_; }

 private:
  XXH3_state_t* state_;
  std::int64_t length_ = 0;
};

}  // namespace qel
