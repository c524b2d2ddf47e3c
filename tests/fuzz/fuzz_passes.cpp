// Fuzzing the full parse and the filter pass over any bytes, in memory.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "db_cleaner.h"
#include "memory_file_system.h"
#include "parse_failure.h"

namespace {

class QuietSurface : public qel::IMainWindowSurface {
 public:
  void SetPaneText(qel::Pane pane, std::string text) override {
    panes_[static_cast<std::size_t>(pane)] = std::move(text);
  }
  const std::string& PaneText(qel::Pane pane) const override {
    return panes_[static_cast<std::size_t>(pane)];
  }
  void SetLabelCaption(qel::Label, std::string) override {}
  void RepaintLabel(qel::Label) override {}
  int MessageCheckValue() const override { return 1; }
  void YieldToWindow() override {}
  void ShowMessage(std::string_view, qel::MessageIcon, std::string_view) override {}

 private:
  std::array<std::string, 5> panes_;
};

// Every byte of the input, counted.
std::array<std::size_t, 256> Histogram(std::string_view bytes) {
  std::array<std::size_t, 256> counts{};
  for (const char c : bytes) ++counts[static_cast<unsigned char>(c)];
  return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  {
    QuietSurface surface;
    qel::CDBParser parser;
    parser.Init(&surface, &surface, "fuzz.sds");
    try {
      parser.ParseBytes("Full", input);
    } catch (const qel::ParseFailure&) {
    }
  }

  auto fs = std::make_shared<qel::test::MemoryFileSystem>();
  QuietSurface surface;
  qel::CDBCleaner cleaner(&surface, fs);
  cleaner.Init(&surface, &surface, "fuzz.sds");
  bool completed = true;
  try {
    cleaner.ParseBytes("FilterDB", input);
  } catch (const qel::ParseFailure&) {
    completed = false;
  }
  if (!completed) {
    if (!fs->files.empty()) std::abort();  // a failed pass writes nothing
    return 0;
  }
  // A completed pass ends at the end of the input: the two outputs hold every byte once.
  if (fs->files.size() != 2) std::abort();
  const std::string& dbout = fs->files.at("./dbout.sds");
  const std::string& deleted = fs->files.at("./deleted_objects.sds");
  if (dbout.size() + deleted.size() != size) std::abort();
  auto counts = Histogram(dbout);
  const auto removed = Histogram(deleted);
  for (std::size_t b = 0; b < 256; ++b) counts[b] += removed[b];
  if (counts != Histogram(input)) std::abort();
  return 0;
}
