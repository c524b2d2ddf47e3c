// The view of the input: the bytes of the file in place, zeros where the file was cut short
// while in view, and a bus error outside any view left as fatal as ever.
#include "file_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "byte_source.h"
#include "memory_block.h"
#include "pages_ahead.h"
#include "test_parser.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

struct OpenFile {
  explicit OpenFile(const fs::path& path) {
    FileStatus status;
    EXPECT_EQ(handle.Open(path.string(), status), 0);
  }
  InputHandle handle;
};

TEST(FileView, ShowsTheFileAndZerosWhereItWasCutShort) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::string bytes = Pattern(40 * page + 123);
  struct Cut {
    const char* what;
    std::size_t keep;           // bytes left in the file
    std::int64_t firstMissing;  // as the view tells it, once the lost bytes were read
  };
  const Cut cuts[] = {
      {"not cut", bytes.size(), -1},
      {"inside the last page", bytes.size() - 50, -1},  // the page is still there: zeros
      {"at a page edge", 17 * page, static_cast<std::int64_t>(17 * page)},
      {"inside a page", 17 * page + 9, static_cast<std::int64_t>(18 * page)},
      {"to nothing", 0, 0},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    TempDir dir;
    const fs::path path = dir.Write("campaign.sds", bytes);
    OpenFile file(path);
    const auto view = FileView::Of(file.handle, static_cast<std::int64_t>(bytes.size()));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(std::string(view->Data(), bytes.size()), bytes);
    view->Release(0, static_cast<std::int64_t>(bytes.size()));  // let go, still readable
    fs::resize_file(path, cut.keep);
    std::string expected = bytes.substr(0, cut.keep);
    expected.resize(bytes.size(), '\0');
    // Pages before the first one lost keep their bytes; a lost one reads as zeros after it.
    const std::string seen(view->Data(), bytes.size());
    EXPECT_TRUE(seen == expected) << "the view differs from the cut file";
    EXPECT_EQ(view->FirstMissing(), cut.firstMissing);
  }
}

// A large file's view is mapped ahead of the reader and let go behind it on another thread:
// what the reader sees must be the file, and zeros past where it was cut while being read.
TEST(FileView, ALargeFileReadForwardIsTheFileAlsoWhenCutWhileRead) {
  const std::string bytes = Pattern((std::size_t{40} << 20) + 4321);
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  const std::int64_t cutAt = std::int64_t{23} << 20;  // on a page's edge
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut while read" : "whole");
    TempDir dir;
    const fs::path path = dir.Write("campaign.sds", bytes);
    OpenFile file(path);
    ByteSource source = ByteSource::Streaming(&file.handle, size, true);
    ASSERT_NE(source.View(), nullptr);
    constexpr std::int64_t kRead = 100000;  // not a multiple of a page or of the view's pieces
    std::int64_t firstWrong = -1;
    for (std::int64_t at = 0; at < size && firstWrong < 0; at += kRead) {
      if (cut && at >= cutAt - kRead && at < cutAt) fs::resize_file(path, cutAt);
      source.KeepFrom(at);
      const std::int64_t length = std::min(kRead, size - at);
      const char* seen = source.At(at, length);
      for (std::int64_t i = 0; i < length && firstWrong < 0; ++i) {
        const char expected =
            cut && at + i >= cutAt ? '\0' : bytes[static_cast<std::size_t>(at + i)];
        if (seen[i] != expected) firstWrong = at + i;
      }
    }
    EXPECT_EQ(firstWrong, -1) << "the bytes read differ from the file from this offset";
    EXPECT_EQ(source.FirstPastEnd(), cut ? cutAt : -1);
  }
}

// A block filled while its pages are faulted in ahead keeps every byte written, also where the
// filling came past what was asked for, and across the block being given up for another.
TEST(PagesAhead, ABlockFilledWhileFaultedAheadKeepsItsBytes) {
  constexpr std::size_t kSize = std::size_t{24} << 20;
  PagesAhead ahead(true, std::size_t{2} << 20);
  for (const std::size_t stride : {std::size_t{4096}, std::size_t{3} << 20}) {
    SCOPED_TRACE(stride);
    char* block = static_cast<char*>(AllocateBlock(kSize, false));
    for (std::size_t at = 0; at < kSize; ++at) {
      block[at] = static_cast<char>(at * 7 + 1);
      if (at % stride == 0) ahead.Reached(block, kSize, at);
    }
    ahead.Forget();
    std::size_t firstWrong = kSize;
    for (std::size_t at = 0; at < kSize && firstWrong == kSize; ++at)
      if (block[at] != static_cast<char>(at * 7 + 1)) firstWrong = at;
    EXPECT_EQ(firstWrong, kSize) << "the block lost what was written from this offset";
    FreeBlock(block, kSize);
  }
}

TEST(FileView, AnEmptyFileHasNoView) {
  TempDir dir;
  OpenFile file(dir.Write("empty.sds", ""));
  EXPECT_EQ(FileView::Of(file.handle, 0), nullptr);
}

TEST(FileViewDeathTest, ABusErrorOutsideEveryViewStillEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  const std::string bytes = Pattern(3 * 4096);
  const fs::path path = dir.Write("other.bin", bytes);
  OpenFile file(path);
  const auto view = FileView::Of(file.handle, static_cast<std::int64_t>(bytes.size()));
  ASSERT_NE(view, nullptr);  // the handler is in place
  EXPECT_EXIT(
      {
        const int fd = ::open(path.c_str(), O_RDONLY);
        auto* other = static_cast<volatile char*>(
            ::mmap(nullptr, bytes.size(), PROT_READ, MAP_SHARED, fd, 0));
        ::truncate(path.c_str(), 0);
        std::_Exit(other[2 * 4096] == 0 ? 3 : 4);  // neither: the read faults
      },
      // Killed by the signal, or stopped by a sanitizer's own handler, as without any view;
      // never going on past the read.
      [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) < 3; }, "");
}

}  // namespace
}  // namespace qel::test
