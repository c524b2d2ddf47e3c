// A fast 64-bit hash of bytes, whole or arriving in pieces: written outputs are read back and
// checked against the hash of what the pass meant to write, and the input's two reads against
// each other.
#pragma once

#include <cstdint>
#include <string_view>

#include "hash_loops.h"

namespace qel {

// The hash of bytes held whole.
inline std::uint64_t HashOf(std::string_view bytes) {
  return ChosenHashLoops().whole(bytes.data(), bytes.size());
}

class ContentHash {
 public:
  ContentHash() : state_(XXH3_createState()), update_(ChosenHashLoops().update) {
    XXH3_64bits_reset(state_);
  }
  ~ContentHash() { XXH3_freeState(state_); }
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;

  void Update(std::string_view bytes) {
    update_(state_, bytes.data(), bytes.size());
    length_ += static_cast<std::int64_t>(bytes.size());
  }
  std::uint64_t Digest() const { return XXH3_64bits_digest(state_); }
  std::int64_t Length() const { return length_; }

 private:
  XXH3_state_t* state_;
  decltype(HashLoops::update) update_;
  std::int64_t length_ = 0;
};

}  // namespace qel
