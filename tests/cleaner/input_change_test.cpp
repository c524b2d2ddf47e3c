// An input saved over while a pass reads it (the server's autosave) stops the pass with nothing
// written, for the full parse and the filter pass alike.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "campaign_generator.h"
#include "cleaner_test_support.h"
#include "database_builder.h"
#include "pass_failure.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// A surface that runs something once: at the pass's first yield (the walk is under way), or
// once pruning has set its count (the plan is made; the outputs are about to be written from a
// second read of the input).
class SurfaceThatActs : public RecordingSurface {
 public:
  enum class When { kWalking, kAfterPruning };
  explicit SurfaceThatActs(std::function<void()> act, When when = When::kWalking)
      : act_(std::move(act)), when_(when) {}
  void YieldToWindow() override {
    RecordingSurface::YieldToWindow();
    if (when_ == When::kWalking) Act();
  }
  void SetLabelCaption(Label label, std::string_view caption) override {
    RecordingSurface::SetLabelCaption(label, caption);
    if (when_ == When::kAfterPruning && label == Label::lblShipCnt) Act();
  }

 private:
  void Act() {
    if (act_) std::exchange(act_, nullptr)();
  }
  std::function<void()> act_;
  When when_;
};

// A small campaign: five characters with a ship each, and a news story.
std::string FiveCharacters() {
  sds::DatabaseBuilder builder;
  builder.Header();
  for (std::uint32_t id = 1; id <= 5; ++id) builder.Character({.id = id}).Ship(id);
  builder.Record(sds::kNewsTag, "headline");
  return builder.Bytes();
}

// The pass over input into out; the failure that stopped it, or "" when it went through.
std::string FailureOf(RecordingSurface& surface, const fs::path& input, const fs::path& out,
                      const char* pass, bool view) {
  TestCleaner cleaner;
  cleaner.Init(&surface, &surface, input.string());
  cleaner.SetOutputFolder(out);
  cleaner.SetViewInput(view);
  try {
    cleaner.ParseFile(pass);
  } catch (const PassFailure& stopped) {
    return stopped.what();
  }
  return "";
}

std::string Changed(const fs::path& input) {
  return input.string() +
         ": changed while it was being read (the server may have saved it); run the pass again";
}

// One way the server may save over the input.
struct Save {
  const char* what;
  std::function<void(const fs::path&)> save;
};

// The saves both tests make besides their own: the file cut short in place, or a new file
// renamed over its name.
std::vector<Save> CommonSaves(const std::string& bytes) {
  return {{"cut short in place",
           [size = bytes.size()](const fs::path& file) { fs::resize_file(file, size / 2); }},
          {"a new file renamed over the name", [bytes](const fs::path& file) {
             const auto fresh = file.parent_path() / "autosave.tmp";
             std::ofstream(fresh, std::ios::binary) << bytes;
#ifdef _WIN32
             // Windows renames nothing over a file that is open: the old one is moved aside
             // first (the pass's sharing allows that), as ReplaceFileW does.
             fs::rename(file, file.parent_path() / "autosave.bak");
#endif
             fs::rename(fresh, file);
           }}};
}

TEST(InputChange, AnInputSavedOverDuringAPassStopsItWithNothingWritten) {
  // A file of less than a page, and one that the walk is still inside when it is cut short, so
  // that a view of it loses whole pages.
  sds::GeneratorOptions larger;
  larger.sizeMb = 3;
  for (const std::string& bytes : {FiveCharacters(), sds::GenerateCampaign(larger).bytes}) {
    std::string saved = bytes;
    saved[saved.size() - 1] ^= 0x55;  // the same size, one byte else

    std::vector<Save> cases = CommonSaves(bytes);
    cases.push_back(
        {"rewritten in place, same size", [&](const fs::path& file) {
           std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << saved;
           fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
         }});
    for (const Save& c : cases) {
      for (const char* pass : {"Full", "FilterDB"}) {
        for (const bool view : {true, false}) {
          const std::string where = std::string(c.what) + ", " + pass +
                                    (view ? ", through a view, " : ", in pieces, ") +
                                    std::to_string(bytes.size()) + " bytes";
          TempDir dir;
          const fs::path input = dir.Write("campaign.sds", bytes);
          fs::create_directory(dir.Path() / "out");
          const auto outputsBefore = Snapshot(dir.Path() / "out");
          SurfaceThatActs surface([&] { c.save(input); });
          surface.messageCheckValue = 1;
          EXPECT_EQ(FailureOf(surface, input, dir.Path() / "out", pass, view), Changed(input))
              << where;
          EXPECT_EQ(Snapshot(dir.Path() / "out"), outputsBefore) << where;
          EXPECT_TRUE(surface.messages.empty()) << where;
          // The full parse fills its statistics only after the walk and its check.
          if (std::string_view(pass) == "Full") {
            EXPECT_EQ(surface.Pane(Pane::txtStatistics), "Text1") << where;
          }
        }
      }
    }
  }
}

TEST(InputChange, AnInputChangedBetweenTheTwoReadsOfTheFilterPassStopsItWithNothingWritten) {
  // A small file is read in one piece; a larger one through the moving window, whose walk
  // passes over whole records that the hash of the first read must still take in.
  sds::GeneratorOptions larger;
  larger.sizeMb = 3;
  for (const std::string& bytes : {FiveCharacters(), sds::GenerateCampaign(larger).bytes}) {
    std::string saved = bytes;
    saved[saved.size() / 2] ^= 0x55;

    std::vector<Save> cases = CommonSaves(bytes);
    // Nothing but the bytes tells this one: size and time are as they were.
    cases.push_back(
        {"one byte rewritten in place within the same time stamp", [&](const fs::path& file) {
           const auto time = fs::last_write_time(file);
           std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << saved;
           fs::last_write_time(file, time);
         }});
    cases.push_back({"grown in place", [](const fs::path& file) {
                       std::ofstream(file, std::ios::binary | std::ios::app) << "more";
                     }});
    for (const Save& c : cases) {
      for (const bool view : {true, false}) {
        const std::string where = std::string(c.what) + ", " + std::to_string(bytes.size()) +
                                  " bytes" + (view ? ", through a view" : ", in pieces");
        TempDir dir;
        const fs::path input = dir.Write("campaign.sds", bytes);
        fs::create_directory(dir.Path() / "out");
        dir.Write("out/dbout.sds", "old dbout");
        const auto outputsBefore = Snapshot(dir.Path() / "out");
        SurfaceThatActs surface([&] { c.save(input); }, SurfaceThatActs::When::kAfterPruning);
        surface.messageCheckValue = 1;
        EXPECT_EQ(FailureOf(surface, input, dir.Path() / "out", "FilterDB", view), Changed(input))
            << where;
        EXPECT_EQ(Snapshot(dir.Path() / "out"), outputsBefore) << where;
        EXPECT_TRUE(surface.messages.empty()) << where;
      }
    }
  }
}

}  // namespace
}  // namespace qel::test
