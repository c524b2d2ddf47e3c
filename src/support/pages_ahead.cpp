// Faulting in pages ahead of the thread going through them.
#include "pages_ahead.h"

#include <algorithm>

#include "page_memory.h"

namespace qel {

PagesAhead::PagesAhead(bool writable, std::size_t step)
    : writable_(writable), step_(step), thread_([this](std::stop_token stop) { Run(stop); }) {}

PagesAhead::~PagesAhead() {
  thread_.request_stop();
  changed_.notify_all();
}

void PagesAhead::Reached(const char* from, std::size_t size, std::size_t offset) {
  std::unique_lock lock(mutex_);
  if (block_ != from) {
    changed_.wait(lock, [this] { return !busy_ && from_ == to_; });
    block_ = from;
    askedTo_ = offset;
  }
  // Asked for once less than a step is left ahead, two steps at a time.
  if (askedTo_ >= size || askedTo_ > offset + step_) return;
  // The other thread may have come past what was asked for; it faults the rest in itself.
  const std::size_t start = std::max(askedTo_, offset);
  askedTo_ = std::min(size, start + 2 * step_);
  from_ = from + start;
  to_ = from + askedTo_;
  changed_.notify_all();
}

void PagesAhead::Forget() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  from_ = to_ = nullptr;
  block_ = nullptr;
}

void PagesAhead::LetGoBefore(std::size_t to) {
  std::unique_lock lock(mutex_);
  if (to <= letGoTo_) return;
  if (letGoneTo_ == letGoTo_) {
    letGoTo_ = to;
    lock.unlock();
    changed_.notify_all();
    return;
  }
  // The thread has not come to the last lot yet (busy elsewhere on a shared machine): the
  // caller lets it and this one go itself, so that what the process holds stays bounded.
  const std::size_t from = letGoneTo_;
  letGoneTo_ = letGoTo_ = to;
  lock.unlock();
  letGo_(from, to);
}

void PagesAhead::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, stop, [this] { return from_ != to_ || letGoneTo_ < letGoTo_; });
    if (stop.stop_requested()) return;
    // Both at each turn: the pages ahead are asked for faster than they come in.
    const char* const from = from_;
    const std::size_t size = static_cast<std::size_t>(to_ - from_);
    from_ = to_;
    const std::size_t letGoFrom = letGoneTo_, letGoTo = letGoTo_;
    letGoneTo_ = letGoTo;
    busy_ = true;
    lock.unlock();
    if (size > 0) PopulatePages(from, size, writable_);
    if (letGoTo > letGoFrom) letGo_(letGoFrom, letGoTo);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace qel
