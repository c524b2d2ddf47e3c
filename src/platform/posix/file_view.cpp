// The input file seen in place on a POSIX system: a read-only mapping of it. A page the file no
// longer has (the server cut it short) would end the process with a bus error; the handler
// below puts zeros in its place instead, to the end of the view, and notes where.
#include "file_view.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace qel {

namespace {

// The views the handler knows; a view takes a free slot for its lifetime.
struct ViewSlot {
  std::atomic<std::uintptr_t> start{0};  // 0: free
  std::atomic<std::uintptr_t> end{0};    // one past the view's last mapped page
  std::atomic<std::int64_t> firstMissing{-1};
  std::atomic<bool> taken{false};
};
std::array<ViewSlot, 64> slots;

std::uintptr_t pageSize = 4096;
struct sigaction previousHandler {};

void NoteMissing(ViewSlot& slot, std::int64_t offset) {
  std::int64_t seen = slot.firstMissing.load();
  while ((seen < 0 || offset < seen) && !slot.firstMissing.compare_exchange_weak(seen, offset)) {
  }
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (ViewSlot& slot : slots) {
    const std::uintptr_t start = slot.start.load(std::memory_order_acquire);
    const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
    if (start == 0 || address < start || address >= end) continue;
    const std::uintptr_t page = address & ~(pageSize - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) break;
    NoteMissing(slot, static_cast<std::int64_t>(page - start));
    return;  // the read is made again, and finds zeros
  }
  // Not a view's: as it would have been without this handler.
  if (previousHandler.sa_flags & SA_SIGINFO) {
    if (previousHandler.sa_sigaction) return previousHandler.sa_sigaction(signal, info, context);
  } else if (previousHandler.sa_handler != SIG_DFL && previousHandler.sa_handler != SIG_IGN) {
    return previousHandler.sa_handler(signal);
  }
  ::signal(SIGBUS, SIG_DFL);  // the fault comes again and ends the process
}

bool InstallHandler() {
  pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, &previousHandler) == 0;
}

int TakeSlot() {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    bool expected = false;
    if (slots[i].taken.compare_exchange_strong(expected, true)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::unique_ptr<FileView> FileView::Of(const InputHandle& file, std::int64_t size) {
  static const bool handled = InstallHandler();
  if (!handled || size <= 0 || !file.IsOpen()) return nullptr;
  const int slot = TakeSlot();
  if (slot < 0) return nullptr;
  void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE,
                      static_cast<int>(file.Native()), 0);
  if (data == MAP_FAILED) {
    slots[static_cast<std::size_t>(slot)].taken.store(false);
    return nullptr;
  }
  ViewSlot& s = slots[static_cast<std::size_t>(slot)];
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  s.firstMissing.store(-1);
  s.end.store((start + static_cast<std::uintptr_t>(size) + pageSize - 1) & ~(pageSize - 1),
              std::memory_order_release);
  s.start.store(start, std::memory_order_release);
  return std::unique_ptr<FileView>(
      new FileView(static_cast<const char*>(data), size, slot, &s.firstMissing));
}

FileView::FileView(const char* data, std::int64_t size, int slot,
                   const std::atomic<std::int64_t>* missing)
    : data_(data), size_(size), slot_(slot), firstMissing_(missing) {}

FileView::~FileView() {
  ViewSlot& s = slots[static_cast<std::size_t>(slot_)];
  s.start.store(0, std::memory_order_release);
  ::munmap(const_cast<char*>(data_), static_cast<std::size_t>(size_));
  s.taken.store(false);
}

void FileView::Release(std::int64_t from, std::int64_t to) const {
  const auto first = (static_cast<std::uintptr_t>(from) + pageSize - 1) & ~(pageSize - 1);
  const auto last = static_cast<std::uintptr_t>(to) & ~(pageSize - 1);
  if (last > first) ::madvise(const_cast<char*>(data_) + first, last - first, MADV_DONTNEED);
}

}  // namespace qel
