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
