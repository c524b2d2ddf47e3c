// An open input file's ownership, the same on every system: one owner, closed when it goes.
#include <utility>

#include "input_handle.h"

namespace qel {

InputHandle::~InputHandle() { Close(); }

InputHandle::InputHandle(InputHandle&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)) {}

InputHandle& InputHandle::operator=(InputHandle&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

}  // namespace qel
