// The full parse reads the file through a moving window, and a stream of unknown size as it
// arrives: each must see what a whole read sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#include "byte_stream.h"
#include "campaign_generator.h"
#include "database_builder.h"
#include "parse_failure.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// Hands out its bytes, then as many zeros as asked for, in pieces of irregular sizes as a pipe
// does; counts what it handed out.
class PiecedStream final : public ByteStream {
 public:
  // The length is taken from bytes_, not from the parameter, which has been moved from by then.
  // bytes_ must therefore stay declared before left_, as members are initialised in declaration
  // order.
  explicit PiecedStream(std::string bytes, std::int64_t zerosAfter = 0,
                        std::int64_t* handedOut = nullptr)
      : bytes_(std::move(bytes)),
        left_(static_cast<std::int64_t>(bytes_.size()) + zerosAfter),
        handedOut_(handedOut) {}

  // Returns 0 once left_ has run down. Until then a request may be met only in part, so the reader
  // has to ask again for the rest.
  std::size_t Read(char* data, std::size_t size) override {
    static constexpr std::int64_t kPieces[] = {1, 7, 3, 4093, 2, 65541, 13, 300000, 5, 1 << 20};
    // The least of three limits: what was asked for, the next entry of the table, what is left.
    // Requests of 65536 bytes are given 1, 7, 3, 4093, 2, then 65536 rather than 65541. next_
    // moves on with every call, whichever limit won, and the table starts over after its ten
    // entries.
    const std::int64_t piece =
        std::min({static_cast<std::int64_t>(size), kPieces[next_++ % std::size(kPieces)], left_});
    // at_ runs on across calls. Beyond the stored bytes the zeros are made on the spot, so a long
    // tail is not held in memory here.
    for (std::int64_t i = 0; i < piece; ++i, ++at_)
      data[i] = at_ < static_cast<std::int64_t>(bytes_.size()) ? bytes_[at_] : '\0';
    left_ -= piece;
    // Added to, not set: the caller starts the count and must keep it alive as long as the stream
    // reads.
    if (handedOut_) *handedOut_ += piece;
    return static_cast<std::size_t>(piece);
  }

 private:
  std::string bytes_;
  std::int64_t left_;
  std::int64_t* handedOut_;
  std::int64_t at_ = 0;
  std::size_t next_ = 0;
};

ByteSource Pieced(std::string bytes, std::int64_t zerosAfter = 0,
                  std::int64_t* handedOut = nullptr) {
  return ByteSource::Stream(
      std::make_unique<PiecedStream>(std::move(bytes), zerosAfter, handedOut));
}

// The four report panes after a full parse of the file (through a view of it, or read in
// pieces), of the same bytes as a stream in irregular pieces, and of them in memory.
struct BothWays {
  // The bytes are written out for the file parse, while the other two are handed them directly.
  // All three get the same path, so text naming the file cannot set their reports apart.
  BothWays(const std::string& bytes, bool view) {
    const auto file = dir.Write("campaign.sds", bytes);
    fromFile.Ready(fileSurface, file.string());
    fromFile.SetViewInput(view);
    fromFile.ParseFile("Full");
    fromStream.Ready(streamSurface, file.string());
    fromStream.ParseSource("Full", Pieced(bytes));
    inMemory.Ready(memorySurface, file.string());
    inMemory.ParseBytes("Full", bytes);
  }
  // Members are destroyed last to first, so the parsers go before the surfaces they were readied
  // with, and the folder goes last.
  TempDir dir;
  RecordingSurface fileSurface, streamSurface, memorySurface;
  TestParser fromFile, fromStream, inMemory;
};

std::string Statistics(std::uint64_t humans, std::uint64_t ais, std::uint64_t ships,
                       std::uint64_t errors) {
  return "Character objects: " + std::to_string(humans) +
         "\r\nAI char objects: " + std::to_string(ais) +
         "\r\nShip objects: " + std::to_string(ships) +
         "\r\nError objects: " + std::to_string(errors);
}

TEST(StreamingRead, GeneratedCampaignsReportWhatTheGeneratorWrote) {
  for (const std::uint64_t seed : {1u, 2u}) {
    sds::GeneratorOptions options;
    options.seed = seed;
    options.sizeMb = 3;
    const sds::GeneratedCampaign campaign = sds::GenerateCampaign(options);
    const bool view = seed == 1;  // the other campaign is read in pieces
    const BothWays run(campaign.bytes, view);
    // The generator's own counts are the yardstick for the file parse. The stream is held against
    // the memory parse, whose panes must equal the file's, and so against those counts too.
    const auto& c = campaign.counts;
    EXPECT_EQ(run.fileSurface.Pane(Pane::txtStatistics),
              Statistics(c.humans, c.ai, c.ships, c.unknown))
        << seed;
    EXPECT_EQ(run.fromFile.GetPlayerCollection()->Count(), c.accounts) << seed;
    EXPECT_EQ(run.fileSurface.Pane(Pane::txtMapInfo), c.hexes ? "?AVtMetaMapDesc@@" : "Text1");
    EXPECT_EQ(run.fileSurface.panes, run.memorySurface.panes) << seed;
    EXPECT_EQ(run.fileSurface.yields, run.memorySurface.yields) << seed;
    EXPECT_TRUE(run.fileSurface.warnings.empty()) << seed;
    EXPECT_EQ(run.streamSurface.panes, run.memorySurface.panes) << seed << ": from a stream";
    EXPECT_EQ(run.streamSurface.yields, run.memorySurface.yields) << seed << ": from a stream";
    EXPECT_TRUE(run.streamSurface.warnings.empty()) << seed << ": from a stream";
    EXPECT_EQ(run.fromStream.dFileLen, static_cast<std::int64_t>(campaign.bytes.size()))
        << seed << ": a stream's length is known once its end has arrived";
  }
}

TEST(StreamingRead, RecordsLargerThanTheWindowAndLongResyncs) {
  // The names alone come to 270000 bytes, and the types bring the texts of this one record to
  // 301890, more than a window of 256 KiB (262144) can hold.
  std::vector<sds::ShipEntry> fleet;
  for (int i = 0; i < 3000; ++i)
    fleet.push_back({"Falcon " + std::to_string(i), std::string(90, 'n')});
  sds::DatabaseBuilder db;
  // The frame of size 40000 is over the limit, so the walk has to search its 700000 filler bytes,
  // more than two windows' worth, for the next frame, which is the ship after it.
  db.Header()
      // A size field cannot exceed 32767, but a human record is read to where its texts end.
      .Character(
          {.id = 1, .ships = fleet, .playerName = "Admiral", .account = "fleet", .size = 1000})
      .Raw(sds::RawFrame(40000, 11, sds::kShipTag, std::string(700000, 'x')))  // no frame in it
      .Ship(1, 32775)
      .Character({.playerName = "Last", .account = "last"});
  for (const bool view : {true, false}) {
    const BothWays run(db.Bytes(), view);
    // Two humans, one ship and one error: the over-long frame carries the ship tag, yet is
    // expected to count as an error and not as a ship.
    EXPECT_EQ(run.fileSurface.Pane(Pane::txtStatistics), Statistics(2, 0, 1, 1)) << view;
    EXPECT_EQ(run.fileSurface.panes, run.memorySurface.panes) << view;
    EXPECT_EQ(run.fileSurface.warnings, run.memorySurface.warnings) << view;
    EXPECT_EQ(run.streamSurface.panes, run.memorySurface.panes) << "from a stream";
    EXPECT_EQ(run.streamSurface.warnings, run.memorySurface.warnings) << "from a stream";
    EXPECT_EQ(run.fromFile.GetPlayerCollection()->Item(1).ShipCnt(), 3000) << view;
    EXPECT_EQ(run.fromFile.GetPlayerCollection()->Item(1).Ship3Type(), "Falcon 2") << view;
  }
}

// What a full parse showed, and the failure that stopped it, if one did.
struct Outcome {
  RecordingSurface surface;
  std::int64_t accounts = 0;
  std::string failure;
};

// Only a ParseFailure is turned into text; any other exception leaves and fails the test. out is
// declared before the parser, so the surface outlives the parser that was readied with it.
Outcome RunFull(const std::function<void(TestParser&)>& parse) {
  Outcome out;
  TestParser parser;
  parser.Ready(out.surface, "campaign.sds");
  try {
    parse(parser);
  } catch (const ParseFailure& failure) {
    out.failure = failure.what();
  }
  // Read after a failure too, so that accounts collected before the parse stopped are compared as
  // well.
  out.accounts = parser.GetPlayerCollection()->Count();
  return out;
}

TEST(StreamingRead, AStreamWarnsAndFailsWhereTheWholeBytesDo) {
  const std::string good = sds::DatabaseBuilder()
                               .Header({.missions = {"Alpha", "Beta"}, .races = {1, 2}})
                               .Character({.id = 1, .playerName = "Ann", .account = "ann"})
                               .Ship(1)
                               .Map(2, 2)
                               .Character({.id = 2, .playerName = "Bob", .account = "bob"})
                               .Bytes();
  sds::DatabaseBuilder overLong;
  overLong.Header().Raw(sds::RawFrame(40000, 11, sds::kShipTag, std::string(5000, 'x')));
  // Taken before the character is added, so here nothing follows the bad frame. The case that
  // finds a next frame calls Bytes again once "After" is in.
  const std::string resyncToTheEnd = overLong.Bytes();
  overLong.Character({.playerName = "After", .account = "after"});
  // The cut before the first record is measured by building the header alone and asking for its
  // offset. That header must have the same missions and races as the one in good, or the cut would
  // fall elsewhere.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a good database", good},
      {"a good database cut by one byte: one warning, still a report",
       good.substr(0, good.size() - 1)},
      {"cut inside the header", good.substr(0, 70)},
      {"cut just before its first record",
       good.substr(0, sds::DatabaseBuilder()
                          .Header({.missions = {"Alpha", "Beta"}, .races = {1, 2}})
                          .Offset())},
      {"nothing at all", ""},
      {"a record size of 0 stops the walk", sds::DatabaseBuilder()
                                                .Header()
                                                .Ship(1)
                                                .Raw(sds::RawFrame(0, 11, sds::kShipTag, ""))
                                                .Bytes()},
      {"a size over 32767 resyncs at the next frame", overLong.Bytes()},
      {"a size over 32767 with no frame after it resyncs to the end", resyncToTheEnd},
      {"a last record whose size reaches past the end",
       sds::DatabaseBuilder().Header().Raw(sds::RawFrame(900, 11, sds::kShipTag, "short")).Bytes()},
      {"a tag length of 0 in a record past the end",
       sds::DatabaseBuilder().Header().Raw(sds::RawFrame(5000, 0, "", "")).Bytes()},
  };
  for (const auto& c : cases) {
    // The parse of the whole bytes is the reference: no expected text is spelt out, only that both
    // runs agree, whether they fail or finish.
    const Outcome whole = RunFull([&](TestParser& p) { p.ParseBytes("Full", c.bytes); });
    const Outcome streamed =
        RunFull([&](TestParser& p) { p.ParseSource("Full", Pieced(c.bytes)); });
    EXPECT_EQ(streamed.failure, whole.failure) << c.what;
    EXPECT_EQ(streamed.surface.panes, whole.surface.panes) << c.what;
    EXPECT_EQ(streamed.surface.warnings, whole.surface.warnings) << c.what;
    EXPECT_EQ(streamed.surface.messages, whole.surface.messages) << c.what;
    EXPECT_EQ(streamed.surface.yields, whole.surface.yields) << c.what;
    EXPECT_EQ(streamed.accounts, whole.accounts) << c.what;
  }
}

TEST(StreamingRead, AHeaderThatFailsStopsTheStreamWithoutWaitingForTheRest) {
  sds::HeaderSpec longName;
  longName.campaignName = std::string(40000, 'n');
  // An empty head leaves the length at byte 20 reading as 0. The other head keeps 100 bytes,
  // enough to hold the length at byte 61 but not the 40000 characters it announces.
  const struct {
    const char* what;
    std::string head;  // then a gigabyte of zeros
    const char* failure;
  } cases[] = {
      {"zeros from the first byte", "", "campaign.sds: byte 20: lead text length is 0"},
      {"a campaign name of 40000 bytes", sds::HeaderBytes(longName).substr(0, 100),
       "campaign.sds: byte 61: campaign name length 40000 is over 32767"},
  };
  constexpr std::int64_t kGigabyte = std::int64_t{1} << 30;
  for (const auto& c : cases) {
    std::int64_t handedOut = 0;
    const Outcome streamed = RunFull(
        [&](TestParser& p) { p.ParseSource("Full", Pieced(c.head, kGigabyte, &handedOut)); });
    EXPECT_EQ(streamed.failure, c.failure) << c.what;
    // 4 MiB, 1/256 of the gigabyte on offer, leaves the reader room to fetch ahead of the failing
    // field, yet shows up one that drains the stream.
    EXPECT_LT(handedOut, std::int64_t{4} << 20)
        << c.what << ": the stream was read on after the failing field";
    // The same failure as the bytes held whole.
    const Outcome whole =
        RunFull([&](TestParser& p) { p.ParseBytes("Full", c.head + std::string(1 << 20, '\0')); });
    // The whole read was given only 1 MiB of zeros, which is enough because the failures lie at
    // bytes 20 and 61.
    EXPECT_EQ(streamed.failure, whole.failure) << c.what;
    EXPECT_EQ(streamed.surface.panes, whole.surface.panes) << c.what;
  }
}

TEST(StreamingRead, ProgressOfAStreamGivesTheBytesReadWithoutATotal) {
  struct ProgressSurface : RecordingSurface {
    void Progress(std::string_view, std::int64_t done, std::int64_t total) override {
      reports.emplace_back(done, total);
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  };
  sds::GeneratorOptions options;
  options.sizeMb = 3;
  const std::string bytes = sds::GenerateCampaign(options).bytes;
  TempDir dir;
  const std::string file = dir.Write("campaign.sds", bytes).string();
  for (const bool stream : {false, true}) {
    ProgressSurface surface;
    TestParser parser;
    parser.Init(&surface, &surface, file);
    if (stream)
      parser.ParseSource("Full", Pieced(bytes));
    else
      parser.ParseFile("Full");
    // An ASSERT, since with fewer than two reports the check of neighbours below would compare
    // nothing.
    ASSERT_GE(surface.reports.size(), 3u) << stream;
    for (std::size_t i = 0; i < surface.reports.size(); ++i) {
      const auto [done, total] = surface.reports[i];
      EXPECT_EQ(total, stream ? kTotalUnknown : static_cast<std::int64_t>(bytes.size()))
          << (stream ? "a stream has no total" : "a file's total is its length");
      if (i > 0) {
        EXPECT_GT(done, surface.reports[i - 1].first) << "report " << i;
      }
    }
  }
}

}  // namespace
}  // namespace qel::test
