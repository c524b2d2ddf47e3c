// A thread that faults in the pages of a large block a step ahead of the thread going through
// it (filling a buffer, or reading a view of a file), so that the latter does not wait for the
// system to clear or map each page it comes to.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace qel {

class PagesAhead {
 public:
  // Writable for a block being filled, else for a view being read; step is how far ahead.
  PagesAhead(bool writable, std::size_t step);
  ~PagesAhead();
  PagesAhead(const PagesAhead&) = delete;
  PagesAhead& operator=(const PagesAhead&) = delete;

  // The block from .. from+size-1 (from AllocateBlock, or a view) is gone through up to offset:
  // the pages of the next step past that are faulted in, unless asked for before. The block
  // must stay where it is until Forget.
  void Reached(const char* from, std::size_t size, std::size_t offset);
  // Waits for the pages asked for, and forgets the block (before it moves or is given back).
  void Forget();
  // Lets letGo(from, to) run on the thread, after the pages asked for: for a reader whose
  // bytes before to are behind it for good, the bytes since the last call's to. Run here when
  // the thread has not taken the last call's yet.
  void LetGoBefore(std::size_t to);
  void SetLetGo(std::function<void(std::size_t, std::size_t)> letGo) { letGo_ = std::move(letGo); }

 private:
  void Run(std::stop_token stop);

  const bool writable_;
  const std::size_t step_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  const char* block_ = nullptr;
  std::size_t askedTo_ = 0;     // the block's bytes before this were asked for
  const char* from_ = nullptr;  // the pages to fault in, from_ .. to_-1; none when equal
  const char* to_ = nullptr;
  bool busy_ = false;
  std::function<void(std::size_t, std::size_t)> letGo_;
  std::size_t letGoneTo_ = 0;  // letGo ran, or is running, for the bytes before this
  std::size_t letGoTo_ = 0;    // and is to run for those before this
  std::jthread thread_;        // last: it stops and joins first
};

}  // namespace qel
