// qeldb filter --dry-run: nothing written, created or repaired, and the totals and list it prints
// are what the real pass then writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "commit_journal.h"
#include "database_builder.h"
#include "folder_state.h"
#include "interrupt_helpers.h"
#include "qeldb_runner.h"
#include "sample_databases.h"
#include "test_parser.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using Total = std::pair<std::int64_t, std::int64_t>;  // records, bytes

// getline drops the newline, so a text that ends in one gives no empty last entry, while a blank
// line inside the text stays as an empty string. Empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Keeps empty fields. getline yields nothing after a tab that ends the line, so a news story's
// row, whose last column is empty, would come out one field short; the test on back() adds it and
// the row has its five columns.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// The rows of the totals table that end in two numbers, by their name.
std::map<std::string, Total> TotalsRows(const std::string& text) {
  // Splitting on white space removes the column padding: "  ship without a kept owner   1   120"
  // becomes the name "ship without a kept owner" with {1, 120}.
  std::map<std::string, Total> rows;
  for (const std::string& line : Lines(text)) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    const auto number = [](const std::string& w) {
      return !w.empty() && w.find_first_not_of("0123456789") == std::string::npos;
    };
    // The size test comes first because end()[-2] needs two words and the name a third. The
    // heading fails on "records" and "bytes"; "... object count: 3" fails because the word before
    // its number is "count:".
    if (words.size() < 3 || !number(words.end()[-1]) || !number(words.end()[-2])) continue;
    std::string name = words[0];
    for (std::size_t i = 1; i + 2 < words.size(); ++i) name += " " + words[i];
    rows[name] = {std::stoll(words.end()[-2]), std::stoll(words.end()[-1])};
  }
  return rows;
}

// The totals group reasons by kind; a record's reason names its value or owner too.
std::string KindOf(const std::string& reason) {
  // "AI character, retention value 5 < 14" becomes "AI character", so sums made from the list get
  // the same keys as the rows TotalsRows reads. "news story" is already such a key and passes
  // through.
  if (reason.starts_with("AI character")) return "AI character";
  if (reason.starts_with("ship whose owner")) return "ship without a kept owner";
  return reason;
}

// A file made and removed again leaves files equal and shows only in the folder's own time, hence
// two checks. Take before after the last setup write, or the setup itself counts as a change.
void ExpectUnchanged(const FolderState& before, const fs::path& folder, const std::string& what) {
  const FolderState after = StateOf(folder);
  EXPECT_EQ(after.files, before.files) << what << " changed the files of the output folder";
  EXPECT_EQ(after.timeNs, before.timeNs)
      << what << " made or removed a file in the output folder (a probe, a temporary)";
}

// What a dry run told on standard error, less the line root always gets: the permissions do not
// bind root, so only a write would show whether the folder can be written. The line must come
// exactly then.
std::string Told(const QeldbResult& r) {
  std::string told;
  int unchecked = 0;
  for (const std::string& line : Lines(r.err)) {
    if (line.find(": warning: unchecked: whether the pass can create its files here (for this user "
                  "only a write shows it)") != std::string::npos)
      ++unchecked;
    else
      told += line + "\n";
  }
  // Root must get the line once after a successful dry run; another user, or a run that failed,
  // must not get it. Told therefore fits dry runs only, and the real pass's err is compared
  // directly.
  EXPECT_EQ(unchecked, r.code == 0 && ::geteuid() == 0 ? 1 : 0)
      << "the line on what only a write shows, in:\n"
      << r.err;
  return told;
}

class DryRunOn : public ::testing::TestWithParam<std::string> {};

// Runs the dry run first and the real pass second over the same input and folder, then checks the
// dry run against the files of the real pass: the list against the manifest, the input's bytes
// against deleted_objects.sds, and the totals against both. The order matters, as the real pass
// replaces what the snapshot describes.
TEST_P(DryRunOn, WritesNothingAndListsWhatTheRealPassThenWrites) {
  const std::string bytes = SampleBytes(GetParam());
  TempDir dir;
  const std::string input = dir.Write("campaign.sds", bytes).string();
  const fs::path out = dir.Path() / "out";
  fs::create_directory(out);
  // An earlier result lies in the folder so that a dry run that overwrote it would show. The
  // unnamed stream closes at the end of the statement, before the snapshot.
  std::ofstream(out / "dbout.sds") << "old dbout";
  AgeFolder(out);
  const FolderState before = StateOf(out);

  const QeldbResult dry = Qeldb({"filter", input, "--dry-run", "--list", "--out", out.string()});
  ASSERT_EQ(dry.code, 0) << dry.err;
  EXPECT_EQ(Told(dry), "") << "a dry run shows no boxes";
  ExpectUnchanged(before, out, "the dry run");
  // The first empty line ends the totals. Cutting at blank + 1 keeps the newline of the last
  // totals row, which the ends_with check below needs; blank + 2 is where the list's heading
  // starts.
  const std::size_t blank = dry.out.find("\n\n");
  ASSERT_NE(blank, std::string::npos) << "no blank line before the list:\n" << dry.out;
  const std::string totalsText = dry.out.substr(0, blank + 1);
  std::vector<std::string> listed = Lines(dry.out.substr(blank + 2));
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front(), "input_offset\tsize\tclass\treason\twho");
  listed.erase(listed.begin());

  const QeldbResult real = Qeldb({"filter", input, "--out", out.string(), "--quiet"});
  ASSERT_EQ(real.code, 0) << real.err;
  const std::string deleted = ReadWholeFile(out / "deleted_objects.sds");
  std::vector<std::string> manifest = Lines(ReadWholeFile(out / "deleted_objects.tsv"));
  ASSERT_FALSE(manifest.empty());
  manifest.erase(manifest.begin());
  // Stops the test on a difference, since the loop below indexes manifest by the positions of
  // listed.
  ASSERT_EQ(manifest.size(), listed.size())
      << "the real pass dropped another number of records than the dry run listed";

  std::map<std::string, Total> byKind;
  // Position in deleted_objects.sds, where the dropped records follow one another without gaps. A
  // manifest line is this position, a tab and the listed line: after a first record of 32 bytes
  // the second line must start with 32, whatever its offset in the input.
  std::int64_t at = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(manifest[i], std::to_string(at) + '\t' + listed[i])
        << "record " << i << ": the manifest's line is not the listed one";
    const std::vector<std::string> f = Fields(listed[i]);
    ASSERT_EQ(f.size(), 5u) << "listed line " << i << ": " << listed[i];
    const std::int64_t offset = std::stoll(f[0]);
    const std::int64_t size = std::stoll(f[1]);
    EXPECT_EQ(deleted.substr(at, size), bytes.substr(offset, size))
        << "record " << i << " of deleted_objects.sds is not the input's " << size
        << " bytes at the listed offset " << offset;
    Total& kind = byKind[KindOf(f[3])];
    ++kind.first;
    kind.second += size;
    at += size;
  }
  EXPECT_EQ(at, static_cast<std::int64_t>(deleted.size()))
      << "deleted_objects.sds holds more than the listed records";

  const std::map<std::string, Total> totals = TotalsRows(totalsText);
  const auto row = [&](const std::string& name) {
    const auto it = totals.find(name);
    // A missing row gives -1, which no sum can equal. A zero would match the empty byKind entry of
    // a kind with no drops and hide the missing row.
    return it == totals.end() ? Total{-1, -1} : it->second;
  };
  for (const char* kind :
       {"news story", "prepared missions", "AI character", "ship without a kept owner"})
    EXPECT_EQ(row(kind), byKind[kind]) << kind << ": the totals are not those of the list";
  const auto dropped = static_cast<std::int64_t>(listed.size());
  EXPECT_EQ(row("Dropped"), Total(dropped, static_cast<std::int64_t>(deleted.size())));
  // The kept bytes take in the database header, though the kept record count does not, so they can
  // be compared with the whole file.
  EXPECT_EQ(row("Kept").second, static_cast<std::int64_t>(ReadWholeFile(out / "dbout.sds").size()))
      << "the kept bytes are not the size of dbout.sds";
  EXPECT_NE(real.err.find("Verified: " + std::to_string(row("Kept").first) + " records kept, " +
                          std::to_string(dropped) + " dropped\n"),
            std::string::npos)
      << "the real pass counts other records kept or dropped:\n"
      << real.err;
  EXPECT_TRUE(totalsText.ends_with(
      "\nObjects to deduct from the object count: " + std::to_string(dropped) + "\n"))
      << totalsText;
  EXPECT_NE(real.out.find("\nDeleted Object Count: " + std::to_string(dropped) + "\n"),
            std::string::npos)
      << "the window counts another number to deduct:\n"
      << real.out;
}

INSTANTIATE_TEST_SUITE_P(Databases, DryRunOn, ::testing::ValuesIn(kSampleDatabases));

// Two records are kept and three dropped, one for each reason but prepared missions. The sizes are
// fixed text, 32 + 202 + 120 = 354, so a change to what the builder writes needs new numbers here.
TEST(QeldbDryRun, PrintsTheTotalsAndTheListForReading) {
  sds::DatabaseBuilder b;
  b.Header().Character({.id = 7, .account = "a"}).Ship(7);
  // Offset() is read just before each record that will be dropped, which gives the input_offset
  // the list must show.
  const std::size_t news = b.Offset();
  b.Record(sds::kNewsTag, "news");
  const std::size_t ai = b.Offset();
  // \xE9 is an e with an acute accent in Latin-1, and the tab is a real one. The list must give
  // the letter in UTF-8 and the tab as a backslash and a t, because a raw tab would split the who
  // column in two.
  b.Character({.id = 8, .retention = 5, .playerName = "Jos\xE9\tda Silva", .human = false});
  const std::size_t orphan = b.Offset();
  b.Ship(99);
  TempDir dir;
  const std::string file = dir.Write("c.sds", b.Bytes()).string();
  const QeldbResult r =
      Qeldb({"filter", file, "--dry-run", "--list", "--out", dir.Path().string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "Dropped by reason            records         bytes\n"
            "  news story                       1            32\n"
            "  prepared missions                0             0\n"
            "  AI character                     1           202\n"
            "  ship without a kept owner        1           120\n"
            "Kept                               2           574\n"
            "Dropped                            3           354\n"
            "Objects to deduct from the object count: 3\n"
            "\n"
            "input_offset\tsize\tclass\treason\twho\n" +
                std::to_string(news) + "\t32\t?AVtNewsStory@@\tnews story\t\n" +
                std::to_string(ai) +
                "\t202\t?AVtServCharacter@@\tAI character, retention value 5 < 14\t"
                "Jos\xC3\xA9\\tda Silva\n" +
                std::to_string(orphan) +
                "\t120\t?AVtShip@@\tship whose owner id 99 was not kept\towner id 99\n");
  EXPECT_EQ(Told(r), "");
}

TEST(QeldbDryRun, ShowsNoBoxesButEveryWarningWithOrWithoutQuiet) {
  const std::string header = sds::HeaderBytes({});
  // 17 is the length of the name that follows. The zeros need the (count, char) constructor, as a
  // literal would end at its first one.
  const std::string mismatch = std::string(8, '\0') + sds::Le32(17) + ".?AVtMetaMaphex@@";
  // MapDescRecord(1, 2) is followed by one good map-hex record and the mismatched one, hence "1 of
  // 2"; the warning names header.size(), the byte where the map description starts.
  struct Case {
    const char* what;
    std::string bytes;
    std::string err;  // "@" stands for the input's path
  } const cases[] = {
      {"a map-hex tag mismatch (a box and a warning in a real pass)",
       header + sds::MapDescRecord(1, 2) + sds::MapHexRecord() + mismatch,
       "@: byte " + std::to_string(header.size()) +
           ": warning: 1 of 2 map-hex records of the map description do not carry the map-hex "
           "tag\n"},
      {"a record size of 0 (a box in a real pass)",
       header + sds::Le32(1) + sds::Le32(0) + sds::ShipRecord(1), ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string file = dir.Write("c.sds", c.bytes).string();
    std::string err = c.err;
    if (const auto at = err.find('@'); at != std::string::npos) err.replace(at, 1, file);
    const QeldbResult plain = Qeldb({"filter", file, "--dry-run", "--out", dir.Path().string()});
    EXPECT_EQ(plain.code, 0) << c.what << ": " << plain.err;
    EXPECT_EQ(Told(plain), err) << c.what;
    const QeldbResult quiet =
        Qeldb({"filter", file, "--dry-run", "--quiet", "--out", dir.Path().string()});
    EXPECT_EQ(quiet.out, plain.out) << c.what << ": --quiet changed what a dry run prints";
    // Compared without Told, so the line for root must be the same under --quiet too.
    EXPECT_EQ(quiet.err, plain.err) << c.what << ": --quiet changed what a dry run tells";
  }
}

// Lays out a folder as a commit cut short would leave it, checks what the dry run says, then runs
// the real pass on the same state and checks that it ends as announced: settled in the first two
// cases, refused in the third.
TEST(QeldbDryRun, AnInterruptedCommitIsDescribedAndLeftAsItIsThenThePassDoesWhatItSaid) {
  const std::string dead = std::to_string(UnusedProcessNumber());
  const std::string temp = ".qeldb-" + dead + "-dbout.sds.Ab12Cd";
  struct Case {
    const char* what;
    const char* journal;  // nullptr: one naming the new dbout.sds at temp (shifted: not there)
    // Added to the inode number the journal records for temp. With 0 the entry fits the file on
    // disk; with 12345 a file of that name is there but is not the one recorded, so the commit is
    // to be undone.
    std::uint64_t inodeShift;
    int code;
    std::string told;  // after the folder's path and ": "
    const char* json;  // "commit_pending"
  } const cases[] = {
      {"the new file is whole", nullptr, 0, 0,
       "warning: an interrupted commit is pending; the next pass completes it (the new set is "
       "whole)",
       "complete"},
      {"the new file is gone", nullptr, 12345, 0,
       "warning: an interrupted commit is pending; the next pass undoes it (the old set is put "
       "back)",
       "undo"},
      {"a journal in no form of this tool", "the journal of a killed pass", 0, 1,
       ".qeldb-journal: the journal is damaged (it is not a commit journal of a version this pass "
       "reads); nothing was changed; remove it once you have checked the folder",
       nullptr},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string file =
        dir.Write("c.sds", sds::DatabaseBuilder().Header().Record(sds::kNewsTag, "n").Bytes())
            .string();
    const fs::path out = dir.Path() / "out";
    fs::create_directory(out);
    std::ofstream(out / "dbout.sds") << "old dbout";
    std::ofstream(out / temp) << "new dbout";
    struct stat made {};
    // The file must exist before the journal is made, since the entry records its device and
    // inode.
    ASSERT_EQ(::stat((out / temp).c_str(), &made), 0);
    JournalEntry entry{"dbout.sds",
                       "",
                       0,
                       0,
                       "dbout.sds",
                       temp,
                       temp + ".old",
                       true,
                       static_cast<std::uint64_t>(made.st_dev),
                       static_cast<std::uint64_t>(made.st_ino) + c.inodeShift};
    std::ofstream(out / ".qeldb-journal", std::ios::binary)
        << (c.journal ? std::string(c.journal) : EncodeJournal({entry}));
    AgeFolder(out);
    const FolderState before = StateOf(out);
    // The messages give the folder's resolved path, so a temporary folder reached through a
    // symbolic link must be resolved here too.
    const std::string shown = fs::canonical(out).string();
    // A warning is about the folder, as in "/x/out: warning: ..."; the refusal names the journal
    // in it, as in "/x/out/.qeldb-journal: ...".
    const std::string line = shown + (c.code ? "/" : ": ") + c.told + "\n";
    // Named relatively and with a trailing slash; told absolutely and without it.
    const QeldbResult r =
        Qeldb({"filter", file, "--dry-run", "--out", fs::relative(out).string() + "/"});
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
    EXPECT_EQ(Told(r), line) << c.what;
    ExpectUnchanged(before, out, std::string("a dry run over a journal: ") + c.what);
    if (c.json) {
      const QeldbResult json =
          Qeldb({"filter", file, "--dry-run", "--json", "--out", out.string()});
      EXPECT_NE(json.out.find(std::string("\"commit_pending\": \"") + c.json + "\""),
                std::string::npos)
          << c.what << ": " << json.out;
    }

    // Works on the journal the dry runs left, so it shows both that they kept it and that their
    // forecast was right.
    const QeldbResult real = Qeldb({"filter", file, "--quiet", "--out", out.string()});
    EXPECT_EQ(real.code, c.code) << c.what << ": " << real.err;
    if (c.code) {
      EXPECT_EQ(real.err, line) << c.what << ": the pass refuses otherwise than the dry run";
      // Its probe of the folder moves the folder's time; the files stay as they are.
      EXPECT_EQ(StateOf(out).files, before.files) << c.what << ": the pass changed the files";
    } else {
      EXPECT_FALSE(fs::exists(out / ".qeldb-journal")) << c.what;
      EXPECT_FALSE(fs::exists(out / temp)) << c.what;
    }
  }
}

// A bad folder wins over a missing or broken input, as the first two cases show; with a usable
// folder the input's own error appears.
TEST(QeldbDryRun, TheFolderErrorComesBeforeTheInputsAndNothingIsMade) {
  TempDir dir;
  const std::string header = sds::HeaderBytes({});
  const std::string good = dir.Write("good.sds", header).string();
  // The bad frame starts right after the header, so its message must name header.size() as the
  // byte.
  const std::string badFrame =
      dir.Write("bad.sds", header + sds::RawFrame(40000, 11, sds::kShipTag, "")).string();
  const std::string missing = (dir.Path() / "none.sds").string();
  const std::string noFolder = (dir.Path() / "nowhere").string();
  const fs::path out = dir.Path() / "out";
  fs::create_directory(out);
  AgeFolder(out);
  const FolderState before = StateOf(out);
  struct Case {
    std::string input, folder, err;
  } const cases[] = {
      {missing, noFolder,
       noFolder +
           ": the output folder cannot be used: No such file or directory (create the folder "
           "first)"},
      {badFrame, good, good + ": the output folder cannot be used: Not a directory"},
      {missing, out.string(), missing + ": cannot open the file: No such file or directory"},
      {badFrame, out.string(),
       badFrame + ": byte " + std::to_string(header.size()) +
           ": record size 40000 is over 32767; the record cannot be classified"},
      {"x", out.string(), "Error: Parse engire not intialized"},
  };
  for (const Case& c : cases) {
    const QeldbResult r = Qeldb({"filter", c.input, "--dry-run", "--list", "--out", c.folder});
    EXPECT_EQ(r.code, 1) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    // Compared without Told, as the line for root belongs to successful dry runs.
    EXPECT_EQ(r.err, c.err + "\n");
  }
  // One comparison after the loop covers the three cases that name this folder.
  ExpectUnchanged(before, out, "a failed dry run");
}

}  // namespace
}  // namespace qel::test
