// ReadNumber, Init and the dispatch of ParseFile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database_builder.h"
#include "parse_failure.h"
#include "strict_recording_surface.h"
#include "test_parser.h"

namespace qel::test {
namespace {

struct ReadNumberCase {
  const char* what;
  std::string bytes;  // placed at offsets 20..
  std::int64_t endPos;
  int n;
  std::int32_t expected;
};

// endPos is the offset just past the number, so the bytes read run from endPos - n to endPos - 1.
// With endPos 24 and n 4 these are 20 to 23, and 01 02 03 04 gives 0x04030201, which is 67305985.
// With endPos 3 the first byte would be at -1, and the whole result is 0 although offsets 0 to 2
// hold 0x55.
TEST(ReadNumber, AssemblesLittleEndianAndReadsLeniently) {
  const ReadNumberCase cases[] = {
      {"low byte first", "\x01\x02\x03\x04", 24, 4, 67305985},
      {"largest value", "\xFF\xFF\xFF\x7F", 24, 4, 2147483647},
      {"top bit set reads as 0", std::string("\x00\x00\x00\x80", 4), 24, 4, 0},
      {"byte before the start", "\x01\x02\x03\x04", 3, 4, 0},
      {"no bytes", "\x01\x02\x03\x04", 24, 0, 0},
      {"negative count", "\x01\x02\x03\x04", 24, -1, 0},
      {"two bytes", "\x01\x02\x03\x04", 22, 2, 0x0201},
      {"past the end reads zero", "\x01\x02", 24, 4, 0x0201},
  };
  for (const auto& c : cases) {
    TestParser parser;
    parser.Load(std::string(20, '\x55') + c.bytes);
    // A place away from the bytes being read: reading by position must leave the cursor where it
    // was.
    parser.dCursor = 7;
    EXPECT_EQ(parser.ReadNumber(c.endPos, c.n), c.expected) << c.what;
    EXPECT_EQ(parser.dCursor, 7) << c.what;
  }
}

TEST(ParseFile, NotReadyShowsOnlyTheNotInitialisedBox) {
  // A name of one character leaves a fresh parser as unready as an empty one.
  for (const char* name : {"", "x"}) {
    RecordingSurface surface;
    TestParser parser;
    parser.Ready(surface, name);
    parser.ParseFile("Full");
    ASSERT_EQ(surface.messages.size(), 1u) << name;
    EXPECT_EQ(surface.messages[0],
              (RecordedMessage{"Error: Parse engire not intialized", "", MessageIcon::Error}));
    EXPECT_EQ(surface.paneWrites, 0);
  }
}

TEST(ParseFile, NeverInitialisedParserShowsTheBoxOnItsMessageSurface) {
  RecordingSurface surface;
  TestParser parser(&surface);
  // Player is not the name of a pass, yet the box appears: readiness is checked before the pass is
  // chosen.
  parser.ParseFile("Player");
  ASSERT_EQ(surface.messages.size(), 1u);
  EXPECT_EQ(surface.messages[0].text, "Error: Parse engire not intialized");
  // Init makes the roster, so before it there is none and callers get null.
  EXPECT_EQ(parser.GetPlayerCollection(), nullptr);
}

TEST(ParseFile, ReadyStaysReadyAndAnEmptyNameCannotBeOpened) {
  TempDir dir;
  const auto file = dir.Write("db.sds", sds::HeaderBytes({}));
  RecordingSurface surface;
  TestParser parser;
  parser.Ready(surface, file.string());
  // The empty name replaces the first one but does not undo readiness. ParseFile therefore gets
  // past the box for an unready parser and fails for want of a name, instead of reading the
  // earlier file.
  parser.Ready(surface, "");
  EXPECT_TRUE(parser.IsInitialized());
  try {
    parser.ParseFile("Full");
    FAIL() << "an empty name must not open";
  } catch (const ParseFailure& failure) {
    EXPECT_STREQ(failure.what(), "(no file name): no input file was chosen");
  }
  EXPECT_EQ(surface.paneWrites, 0);
  EXPECT_TRUE(surface.messages.empty());
}

TEST(ParseFile, OnlyTheExactPassNamesRunAPass) {
  TempDir dir;
  const auto file = dir.Write("db.sds", sds::HeaderBytes({}));
  // Letter case is not folded and blanks are not trimmed. A name that does not match returns
  // without a pane write, a message or an exception.
  for (const char* type : {"full", "FULL", "Player", "Map", "Full ", ""}) {
    StrictRecordingSurface surface;
    TestParser parser;
    parser.Ready(surface, file.string());
    parser.ParseFile(type);
    EXPECT_EQ(surface.paneWrites, 0) << type;
    EXPECT_TRUE(surface.messages.empty()) << type;
  }
}

TEST(ParseFile, FilesThatCannotBeReadFailWithTheirReason) {
  TempDir dir;
  // Opening a folder for reading succeeds on POSIX, so the folder needs a reason of its own, where
  // the missing file gets the system's text.
  struct Case {
    std::string path;
    std::string message;
  } const cases[] = {
      {(dir.Path() / "missing.sds").string(),
       (dir.Path() / "missing.sds").string() + ": cannot open the file: No such file or directory"},
      {dir.Path().string(), dir.Path().string() + ": is a folder, not a database file"},
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    TestParser parser;
    parser.Ready(surface, c.path);
    EXPECT_THAT([&] { parser.ParseFile("Full"); },
                ::testing::ThrowsMessage<ParseFailure>(::testing::StrEq(c.message)));
    EXPECT_EQ(surface.paneWrites, 0);
  }
}

TEST(Init, EveryInitStartsAnEmptyRoster) {
  RecordingSurface surface;
  TestParser parser;
  parser.Ready(surface, "a.sds");
  const auto first = parser.GetPlayerCollection();
  // The same name again, so it is the call and not a change of file that brings the new roster. A
  // roster taken before this call is not the one later passes fill.
  parser.Ready(surface, "a.sds");
  ASSERT_NE(parser.GetPlayerCollection(), nullptr);
  EXPECT_NE(parser.GetPlayerCollection(), first);
  EXPECT_EQ(parser.GetPlayerCollection()->Count(), 0);
}

}  // namespace
}  // namespace qel::test
