// Inputs and outputs as only Windows makes them: names outside the ANSI code page, other
// spellings and hard links of the input, read-only old outputs, device names, and an input
// another program holds open, with or without sharing it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bad_input_texts.h"
#include "qeldb_runner.h"
#include "test_parser.h"
#include "utf8_path.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// The database the rows read: a header, one character with its ship, one news story.
const std::string kInput = kH + sds::CharacterRecord({.id = 7}) + sds::ShipRecord(7) +
                           sds::FramedRecord(".?AVtNewsStory@@", "headline");

// Runs all three commands with such letters in the input's name, in the output folder and in the
// export's name.
TEST(WindowsInputs, ANameWithLettersOutsideTheCodePageWorksForEveryCommand) {
  TempDir dir;
  // Narrow text is kept as UTF-8 in this test, and PathOf turns it into a path for each file call.
  // An fs::path made straight from narrow text may read it in the ANSI code page and name another
  // file.
  const std::string folder = Utf8Of(dir.Path()) + "\\Kampagne Ünïcødé Ωμέγα 日本";
  fs::create_directory(PathOf(folder));
  const std::string input = folder + "\\Größe.sds";
  std::ofstream(PathOf(input), std::ios::binary) << kInput;

  const QeldbResult report = Qeldb({"report", input, "--pane", "statistics"});
  EXPECT_EQ(report.code, 0) << report.err;
  const QeldbResult filter = Qeldb({"filter", input, "--out", folder, "--quiet"});
  EXPECT_EQ(filter.code, 0) << filter.err;
  // The character and its ship are kept and the story is dropped. The header belongs to no record
  // and is not counted.
  EXPECT_EQ(filter.err, Closing(2, 1));
  const std::string exported = folder + "\\Spieler ñ.xls";
  const QeldbResult players = Qeldb({"players", input, "--out", exported});
  EXPECT_EQ(players.code, 0) << players.err;
  for (const char* name : {"dbout.sds", "deleted_objects.sds", "deleted_objects.tsv"})
    EXPECT_TRUE(fs::exists(PathOf(folder) / name)) << name;
  EXPECT_TRUE(fs::exists(PathOf(exported)));
  EXPECT_EQ(ReadWholeFile(PathOf(input)), kInput);
}

// Filter and players must compare the files themselves, not the text of their paths: each row
// reaches the input by a path that is spelled differently.
TEST(WindowsInputs, AnOutputThatIsTheInputBySomeOtherNameIsRefused) {
  struct Case {
    const char* what;
    std::string outFolder;  // where dbout.sds is looked for
    std::string exportPath;
  };
  TempDir dir;
  // The input bears the name filter gives its own output, so naming its folder with --out is
  // enough to aim the pass at the input.
  const std::string input = dir.Write("dbout.sds", kInput).string();
  fs::create_directory(dir.Path() / "linked");
  // Two links to the one file, named as filter's output and as the export, so that each command
  // meets the input under another name in another folder.
  fs::create_hard_link(input, dir.Path() / "linked" / "dbout.sds");
  fs::create_hard_link(input, dir.Path() / "linked" / "players.xls");
  std::string upper = dir.Path().string();
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const Case cases[] = {
      {"the folder spelled in capitals", upper, upper + "\\DBOUT.SDS"},
      {"the folder with a dot and forward slashes", dir.Path().generic_string() + "/./",
       dir.Path().generic_string() + "/./dbout.sds"},
      {"a hard link", (dir.Path() / "linked").string(),
       (dir.Path() / "linked" / "players.xls").string()},
  };
  for (const Case& c : cases) {
    const QeldbResult filter = Qeldb({"filter", input, "--out", c.outFolder, "--quiet"});
    EXPECT_EQ(filter.code, 1) << c.what;
    // Only the end of filter's message is compared, so the spelling of the path before it is left
    // open. Players must repeat the path just as it was given.
    EXPECT_NE(filter.err.find(": is the input file itself; it is never written over\n"),
              std::string::npos)
        << c.what << ": " << filter.err;
    const QeldbResult players = Qeldb({"players", input, "--out", c.exportPath});
    EXPECT_EQ(players.code, 1) << c.what;
    EXPECT_EQ(players.err, c.exportPath + ": is the input file itself; it is never written over\n")
        << c.what;
    EXPECT_EQ(ReadWholeFile(input), kInput) << c.what;
  }
}

TEST(WindowsInputs, AReadOnlyOldOutputIsRefusedBeforeAnythingIsReplaced) {
  TempDir dir;
  const std::string input = dir.Write("campaign.sds", kInput).string();
  const fs::path out = dir.Path() / "out";
  fs::create_directory(out);
  std::ofstream(out / "dbout.sds") << "old dbout";
  std::ofstream(out / "deleted_objects.sds") << "old deleted";
  // Only the second of the two outputs is read-only. A pass that replaced dbout.sds first and
  // failed on this one would leave a new file beside an old one, so both must be checked before
  // either is touched.
  const fs::path readOnly = out / "deleted_objects.sds";
  ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));

  const QeldbResult r = Qeldb({"filter", input, "--out", out.string(), "--quiet"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, readOnly.string() + ": cannot be replaced: it is read-only\n");
  EXPECT_EQ(ReadWholeFile(out / "dbout.sds"), "old dbout");
  EXPECT_EQ(ReadWholeFile(readOnly), "old deleted");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++entries;
  // The two old outputs and nothing else. The old export is made only after this count.
  EXPECT_EQ(entries, 2u) << "no temporary file is left behind";

  const std::string exported = (out / "players.xls").string();
  std::ofstream(exported) << "old export";
  ASSERT_TRUE(::SetFileAttributesW(PathOf(exported).c_str(), FILE_ATTRIBUTE_READONLY));
  const QeldbResult players = Qeldb({"players", input, "--out", exported});
  EXPECT_EQ(players.code, 1);
  EXPECT_EQ(players.err, exported + ": cannot be replaced: it is read-only\n");
  EXPECT_EQ(ReadWholeFile(exported), "old export");
  for (const fs::path& file : {readOnly, fs::path(exported)})
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // so the folder can go
}

TEST(WindowsInputs, AnExportPathNamingADeviceOrAFolderIsRefused) {
  TempDir dir;
  const std::string input = dir.Write("campaign.sds", kInput).string();
  const std::string folder = (dir.Path() / "folder").string();
  fs::create_directory(folder);
  // NUL and CON name devices from any folder, so these rows need no path. The error for the folder
  // is built with strerror from the same code, so its wording follows the C runtime.
  struct Case {
    std::string path, err;
  } const cases[] = {
      {"NUL", "NUL: cannot replace the file: it is not a regular file"},
      {"CON", "CON: cannot replace the file: it is not a regular file"},
      {folder, folder + ": cannot replace the file: " + std::strerror(EISDIR)},
  };
  for (const Case& c : cases) {
    const QeldbResult r = Qeldb({"players", input, "--out", c.path});
    EXPECT_EQ(r.code, 1) << c.path;
    EXPECT_EQ(r.err, c.err + "\n");
  }
}

TEST(WindowsInputs, AnInputHeldOpenIsReadWhenItsHolderSharesItAndRefusedWhenNot) {
  struct Case {
    const char* what;
    // The share flags say what others may do while the handle is open, and the check goes both
    // ways. Without FILE_SHARE_READ the command cannot open the file to read. In the rows with a
    // writer that shares, the command must itself allow writing by others, or its own open would
    // be refused.
    DWORD access, share;
    bool opens;
  } const cases[] = {
      {"a writer that lets others read", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, true},
      {"a writer that shares every way", GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
      {"a reader that shares nothing", GENERIC_READ, 0, false},
      {"a writer that shares nothing", GENERIC_READ | GENERIC_WRITE, 0, false},
  };
  TempDir dir;
  const std::string input = dir.Write("campaign.sds", kInput).string();
  for (const Case& c : cases) {
    const HANDLE held = ::CreateFileW(PathOf(input).c_str(), c.access, c.share, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Had the file not been held, the command would meet no conflict and the row would prove
    // nothing.
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << c.what;
    // Runs while the handle is still open; it is closed before the results are checked, so a
    // failed check cannot carry the lock into the next row.
    const QeldbResult r = Qeldb({"report", input, "--pane", "statistics"});
    ::CloseHandle(held);
    if (c.opens) {
      EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
    } else {
      EXPECT_EQ(r.code, 1) << c.what;
      EXPECT_EQ(r.out, "") << c.what;
      EXPECT_EQ(r.err, input + ": cannot be opened: another program holds it\n") << c.what;
    }
  }
}

}  // namespace
}  // namespace qel::test
