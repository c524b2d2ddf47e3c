// The output files of a clean: written whole, replaced together, and faults at any point that
// leave the old files as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "output_commit_fault.h"

namespace qel::test {
namespace {

// Every fault, with and without each old file: a failure leaves exactly what was there (old
// files, no temporary files) and names one output; a fault that never strikes changes nothing.
TEST(OutputFiles, AFaultLeavesBothOldFilesOrNeither) {
  const std::size_t dboutBytes = kKept.size();
  struct Case {
    const char* what;
    Fault fault;
    std::string file;           // the output named in the failure; "" when the pass goes through
    std::string reason;         // after "FILE: "
    bool needsOldFile = false;  // the fault strikes only when that output existed before
  };
  const Case cases[] = {
      {"first write fails",
       {.writeBudget = 0},
       "dbout.sds",
       std::string("cannot write the file: ") + std::strerror(ENOSPC)},
      {"short write, then the disk is full",
       {.writeBudget = 1},
       "dbout.sds",
       std::string("cannot write the file: ") + std::strerror(ENOSPC)},
      {"last byte of dbout.sds fails",
       {.writeBudget = dboutBytes - 1},
       "dbout.sds",
       std::string("cannot write the file: ") + std::strerror(ENOSPC)},
      {"first byte of deleted_objects.sds fails",
       {.writeBudget = dboutBytes},
       "deleted_objects.sds",
       std::string("cannot write the file: ") + std::strerror(ENOSPC)},
      {"I/O error inside deleted_objects.sds",
       {.writeBudget = dboutBytes + 1, .pastBudget = EIO},
       "deleted_objects.sds",
       std::string("cannot write the file: ") + std::strerror(EIO)},
      {"a write that writes nothing",
       {.writeBudget = 0, .pastBudget = 0},
       "dbout.sds",
       std::string("cannot write the file: ") + std::strerror(ENOSPC)},
      {"an interrupted write is retried", {.interruptFirstWrite = true}, "", ""},
      {"second file cannot be created",
       {.op = Op::kCreate, .file = "deleted_objects.sds", .error = EROFS},
       "deleted_objects.sds",
       std::string("cannot create the file: ") + std::strerror(EROFS)},
      {"flush to disk fails",
       {.op = Op::kSync, .file = "dbout.sds", .error = EIO},
       "dbout.sds",
       std::string("cannot write the file: ") + std::strerror(EIO)},
      {"first rename fails",
       {.op = Op::kRename, .file = "dbout.sds", .error = EXDEV},
       "dbout.sds",
       std::string("cannot put the file in place: ") + std::strerror(EXDEV)},
      {"second rename fails: the first file is put back",
       {.op = Op::kRename, .file = "deleted_objects.sds", .error = EACCES},
       "deleted_objects.sds",
       std::string("cannot put the file in place: ") + std::strerror(EACCES)},
      {"old dbout.sds cannot be moved aside",
       {.op = Op::kRenameAside, .file = "dbout.sds", .error = EPERM},
       "dbout.sds",
       std::string("cannot move the old file aside: ") + std::strerror(EPERM),
       true},
      {"old deleted_objects.sds cannot be moved aside: dbout.sds is put back",
       {.op = Op::kRenameAside, .file = "deleted_objects.sds", .error = EPERM},
       "deleted_objects.sds",
       std::string("cannot move the old file aside: ") + std::strerror(EPERM),
       true},
      {"a byte of dbout.sds reaches the disk changed",
       {.corruptAt = 30, .file = "dbout.sds"},
       "dbout.sds",
       "byte 30: the file as written differs from what the pass meant to write; nothing was "
       "replaced"},
      {"the journal cannot be created",
       {.op = Op::kCreate, .file = "journal", .error = ENOSPC},
       ".qeldb-journal",
       std::string("cannot create the file: ") + std::strerror(ENOSPC)},
  };
  for (const auto& c : cases) {
    for (const bool oldDbout : {true, false}) {
      for (const bool oldDeleted : {true, false}) {
        const std::string where = std::string(c.what) + (oldDbout ? ", old dbout.sds" : "") +
                                  (oldDeleted ? ", old deleted_objects.sds" : "");
        TempDir dir;
        if (oldDbout) dir.Write("dbout.sds", "old dbout");
        if (oldDeleted) dir.Write("deleted_objects.sds", "old deleted");
        const auto before = Snapshot(dir.Path());
        RecordingSurface surface;
        surface.messageCheckValue = 1;
        const std::string failure =
            CleanInto(dir, std::make_shared<FaultyFileSystem>(c.fault), surface);

        const bool strikes =
            !c.file.empty() && (!c.needsOldFile || (c.file == "dbout.sds" ? oldDbout : oldDeleted));
        if (strikes) {
          EXPECT_EQ(failure, (dir.Path() / c.file).string() + ": " + c.reason) << where;
          EXPECT_EQ(Snapshot(dir.Path()), before) << where;
          EXPECT_TRUE(surface.messages.empty()) << where;
        } else {
          EXPECT_EQ(failure, "") << where;
          const Outputs written = ReadOutputs(dir.Path());
          EXPECT_EQ(written.dbout, kKept) << where;
          EXPECT_EQ(written.deleted, kDropped) << where;
          // The outputs and their manifest.
          EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3)
              << where << ": something left beside the outputs";
          EXPECT_EQ(surface.messages,
                    (std::vector<RecordedMessage>{{kClosingMessage, "", MessageIcon::None}}))
              << where;
        }
      }
    }
  }
}

TEST(OutputFiles, LongerOldFilesAreReplacedEntirely) {
  TempDir dir;
  dir.Write("dbout.sds", std::string(10000, 'x'));
  dir.Write("deleted_objects.sds", std::string(5000, 'y'));
  RecordingSurface surface;
  EXPECT_EQ(CleanInto(dir, nullptr, surface), "");
  const Outputs written = ReadOutputs(dir.Path());
  EXPECT_EQ(written.dbout, kKept);
  EXPECT_EQ(written.deleted, kDropped);
}

// Records are gathered into large writes; a map larger than one write and many records around
// it must come out byte for byte.
TEST(OutputFiles, LargeOutputsAreWrittenWhole) {
  const std::string human = sds::CharacterRecord({.id = 1});
  const std::string ship = sds::ShipRecord(1);
  const std::string big = sds::FramedRecord(".?AVtAuction@@", std::string(31000, 'a'));
  const std::string map = sds::DatabaseBuilder().Map(100, 100).Bytes();  // over 1 MiB
  std::string others;
  for (int i = 0; i < 40; ++i) others += big;
  TempDir dir;
  RecordingSurface surface;
  TestCleaner cleaner;
  const Outputs written = FilterInto(cleaner, surface, dir.Path(),
                                     kHeader + others.substr(0, 20 * big.size()) + human + map +
                                         ship + others.substr(20 * big.size()));
  const std::string expected = kHeader + map + human + ship + others;
  EXPECT_EQ(written.dbout.size(), expected.size());
  EXPECT_TRUE(written.dbout == expected);  // not printed: over 2 MB
  EXPECT_EQ(written.deleted, "");
}

// A folder that cannot take the outputs stops the pass before it starts.
TEST(OutputFiles, AnUnusableOutputFolderFailsBeforeThePass) {
  struct Case {
    const char* what;
    const char* folder;  // under the temporary folder
    Fault fault;
    std::string reason;
  };
  const Case cases[] = {
      {"missing", "missing", {}, "the output folder cannot be used: No such file or directory"},
      {"a file, not a folder", "file", {}, "the output folder cannot be used: Not a directory"},
      {"not writable",
       "sub",
       {.op = Op::kCanWrite, .error = EACCES},
       "the output folder cannot be written: Permission denied"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("file", "not a folder");
    fs::create_directory(dir.Path() / "sub");
    const auto before = Snapshot(dir.Path());
    RecordingSurface surface;
    const std::string failure =
        CleanInto(dir, std::make_shared<FaultyFileSystem>(c.fault), surface, dir.Path() / c.folder);
    EXPECT_EQ(failure, (dir.Path() / c.folder).string() + ": " + c.reason) << c.what;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
    EXPECT_TRUE(surface.messages.empty()) << c.what;  // not even the first progress message
    EXPECT_EQ(surface.Pane(Pane::txtCampaignInfo), "Text1") << c.what;
  }
}

// The disk fills up after every possible number of bytes: at each record boundary and inside
// every record of both files, and at the manifest and the commit's journal after them. Each leaves
// the old files, names the file being written, and shows no closing message; enough room lets the
// pass through.
TEST(OutputFiles, TheDiskFillsAfterAnyNumberOfBytes) {
  const std::size_t dboutBytes = kKept.size();
  for (std::size_t budget = 0; budget <= kInput.size() + 2; ++budget) {
    TempDir dir;
    dir.Write("dbout.sds", "old dbout");
    dir.Write("deleted_objects.sds", "old deleted");
    const auto before = Snapshot(dir.Path());
    RecordingSurface surface;
    surface.messageCheckValue = 1;
    const std::string failure =
        CleanInto(dir, std::make_shared<FaultyFileSystem>(Fault{.writeBudget = budget}), surface);
    if (budget > kInput.size() + 1) {  // room for the outputs, the manifest and the journal
      EXPECT_EQ(failure, "");
      EXPECT_EQ(surface.messages.size(), 1u);
      continue;
    }
    const char* file = budget < dboutBytes       ? "dbout.sds"
                       : budget < kInput.size()  ? "deleted_objects.sds"
                       : budget == kInput.size() ? "deleted_objects.tsv"
                                                 : ".qeldb-journal";
    EXPECT_EQ(failure,
              (dir.Path() / file).string() + ": cannot write the file: " + std::strerror(ENOSPC))
        << budget;
    EXPECT_EQ(Snapshot(dir.Path()), before) << budget;
    EXPECT_TRUE(surface.messages.empty()) << budget;
  }
}

}  // namespace
}  // namespace qel::test
