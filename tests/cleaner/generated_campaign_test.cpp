// Properties of the clean over generated campaigns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "campaign_generator.h"
#include "cleaner_test_support.h"
#include "database_builder.h"
#include "parse_failure.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

std::uint32_t Le32At(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;)
    value = value << 8 | static_cast<unsigned char>(at + i < bytes.size() ? bytes[at + i] : 0);
  return value;
}

struct Frame {
  std::size_t at;
  std::string_view bytes;
  std::string_view tag;  // with its leading "."
};

// The records from `at` on, each 8 bytes plus its size field; the last as far as the bytes go.
std::vector<Frame> Frames(std::string_view bytes, std::size_t at) {
  std::vector<Frame> frames;
  while (at < bytes.size()) {
    const std::string_view frame = bytes.substr(at, 8 + std::size_t{Le32At(bytes, at + 4)});
    frames.push_back(
        {at, frame, frame.substr(std::min<std::size_t>(12, frame.size()), Le32At(frame, 8))});
    at += 8 + std::size_t{Le32At(bytes, at + 4)};
  }
  return frames;
}

std::vector<std::string_view> Sorted(std::vector<std::string_view> images) {
  std::sort(images.begin(), images.end());
  return images;
}

// Position of a record's group in dbout.sds.
int GroupRank(std::string_view tag) {
  if (tag == sds::kMapDescTag || tag == sds::kMapHexTag || tag == sds::kTensionTag) return 0;
  if (tag == sds::kCharacterTag) return 1;  // humans, then AI characters
  if (tag == sds::kShipTag) return 2;
  return 3;
}

std::int64_t HeaderLength(std::string_view bytes) {
  RecordingSurface surface;
  TestCleaner cleaner;
  cleaner.Load(surface, bytes);
  cleaner.ParseCampaignHeader();
  return cleaner.dCursor;
}

sds::GeneratorOptions SmallCampaign(std::uint64_t seed) {
  return {.seed = seed,
          .players = 8,
          .ai = 12,
          .shipsPerCharMin = 1,
          .shipsPerCharMax = 3,
          .shipBytesMin = 50,
          .shipBytesMax = 400,
          .orphanShips = 4,
          .mapA = 3,
          .mapB = 2,
          .news = 6,
          .missions = 3,
          .unknown = 5};
}

// With the last record ending at the end of the file, the two outputs hold every byte of the
// input exactly once: the header first, every record once, grouped by kind and each group in
// file order; no news story or prepared missions record is kept; the input is not touched.
TEST(GeneratedCampaign, EveryRecordEndsUpInExactlyOneOutput) {
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    const sds::GeneratedCampaign campaign = sds::GenerateCampaign(SmallCampaign(seed));
    const std::string& input = campaign.bytes;
    const auto h = static_cast<std::size_t>(HeaderLength(input));
    TempDir dir;
    const auto path = dir.Write("campaign.sds", input);
    RecordingSurface surface;
    TestCleaner cleaner;
    cleaner.Init(&surface, &surface, path.string());
    cleaner.SetOutputFolder(dir.Path());
    cleaner.ParseFile("FilterDB");
    const Outputs written = ReadOutputs(dir.Path());
    EXPECT_EQ(ReadWholeFile(path), input) << seed;

    EXPECT_EQ(written.dbout.size() + written.deleted.size(), input.size()) << seed;
    EXPECT_EQ(written.dbout.substr(0, h), input.substr(0, h)) << seed;
    const auto inputFrames = Frames(input, h);
    const auto keptFrames = Frames(written.dbout, h);
    const auto droppedFrames = Frames(written.deleted, 0);
    std::vector<std::string_view> inImages, outImages;
    for (const Frame& f : inputFrames) inImages.push_back(f.bytes);
    for (const auto* frames : {&keptFrames, &droppedFrames})
      for (const Frame& f : *frames) outImages.push_back(f.bytes);
    EXPECT_EQ(Sorted(inImages), Sorted(outImages)) << seed;

    int lastRank = 0;
    for (const Frame& f : keptFrames) {
      EXPECT_NE(f.tag, sds::kNewsTag) << seed;
      EXPECT_NE(f.tag, sds::kMissionsTag) << seed;
      EXPECT_GE(GroupRank(f.tag), lastRank) << seed << " at " << f.at;
      lastRank = GroupRank(f.tag);
    }
    // Within the campaign part, the ships and the other records, the kept order is file order.
    for (const int rank : {0, 2, 3}) {
      std::vector<std::string_view> inOrder, keptOrder;
      for (const Frame& f : inputFrames)
        if (GroupRank(f.tag) == rank) inOrder.push_back(f.bytes);
      for (const Frame& f : keptFrames)
        if (GroupRank(f.tag) == rank) keptOrder.push_back(f.bytes);
      auto next = inOrder.begin();
      for (const std::string_view image : keptOrder) {
        next = std::find(next, inOrder.end(), image);
        ASSERT_NE(next, inOrder.end()) << seed << ": group " << rank << " out of file order";
      }
    }

    const auto& counts = campaign.counts;
    const auto droppedBeforePruning = counts.news + counts.missions + counts.aiRemoved;
    EXPECT_EQ(droppedFrames.size(), droppedBeforePruning + counts.shipsDropped) << seed;
    EXPECT_EQ(surface.Caption(Label::lblCharcnt), std::to_string(droppedBeforePruning)) << seed;
    EXPECT_EQ(surface.Caption(Label::lblShipCnt), std::to_string(counts.shipsDropped)) << seed;
    EXPECT_EQ(surface.Caption(Label::lblShiptCnt),
              std::to_string(counts.ships) + " of " + std::to_string(counts.ships))
        << seed;
  }
}

// What a plan says the outputs hold, made straight from the input's bytes: dbout.sds the kept
// records by group, each group in file order; deleted_objects.sds the records dropped as they
// were classified, then the pruned ships.
Outputs PlannedOutputs(const FilterPlan& plan, std::string_view input) {
  Outputs planned;
  for (std::size_t group = 0; group < kOutputGroups; ++group)
    for (const PlanEntry& e : plan.entries)
      if (!e.Dropped() && static_cast<std::size_t>(e.group) == group)
        planned.dbout += input.substr(e.offset, e.length);
  for (const bool pruned : {false, true})
    for (const PlanEntry& e : plan.entries)
      if (e.Dropped() && (e.reason == DropReason::kOrphanShip) == pruned)
        planned.deleted += input.substr(e.offset, e.length);
  return planned;
}

// The pass that reads its file twice in pieces writes what its plan says, and decides and writes
// exactly what a pass over the same bytes held whole in memory does, on campaigns of every
// shape: many accounts, many small records, and one large enough that records straddle the
// pieces the input is read in and the blocks the outputs are written in.
TEST(GeneratedCampaign, TheStreamedPassWritesWhatAPassOverTheWholeFileWrites) {
  struct Shape {
    const char* what;
    sds::GeneratorOptions options;
  };
  const Shape shapes[] = {
      {"small", SmallCampaign(11)},
      {"many accounts",
       {.seed = 12,
        .players = 3000,
        .accounts = 2900,
        .ai = 50,
        .shipsPerCharMin = 1,
        .shipsPerCharMax = 1,
        .shipBytesMin = 50,
        .shipBytesMax = 60,
        .mapA = 2,
        .mapB = 2}},
      {"small records",
       {.seed = 13,
        .players = 100,
        .ai = 100,
        .shipsPerCharMin = 5,
        .shipsPerCharMax = 20,
        .shipBytesMin = 50,
        .shipBytesMax = 50,
        .orphanShips = 500}},
      {"about 12 MiB", {.seed = 14, .sizeMb = 12}},
  };
  for (const Shape& shape : shapes) {
    const std::string input = sds::GenerateCampaign(shape.options).bytes;
    TempDir dir;
    const auto path = dir.Write("campaign.sds", input);
    fs::create_directory(dir.Path() / "file");
    fs::create_directory(dir.Path() / "pieces");
    fs::create_directory(dir.Path() / "memory");

    // A pass that reads the file (through a view of it, or in pieces), or one over its bytes
    // held whole in memory.
    enum class From { kView, kPieces, kMemory };
    auto pass = [&](TestCleaner& cleaner, RecordingSurface& surface, const char* folder,
                    From from) {
      surface.messageCheckValue = 1;
      cleaner.Init(&surface, &surface, path.string());
      cleaner.SetOutputFolder(dir.Path() / folder);
      cleaner.SetViewInput(from == From::kView);
      if (from == From::kMemory)
        cleaner.ParseBytes("FilterDB", input);
      else
        cleaner.ParseFile("FilterDB");
      return ReadOutputs(dir.Path() / folder);
    };
    RecordingSurface fromFileSurface, inPiecesSurface, inMemorySurface;
    TestCleaner fromFile, inPieces, inMemory;
    const Outputs streamed = pass(fromFile, fromFileSurface, "file", From::kView);
    const Outputs pieces = pass(inPieces, inPiecesSurface, "pieces", From::kPieces);
    const Outputs whole = pass(inMemory, inMemorySurface, "memory", From::kMemory);
    EXPECT_TRUE(pieces.dbout == streamed.dbout)
        << shape.what << ": dbout.sds read in pieces differs";
    EXPECT_TRUE(pieces.deleted == streamed.deleted)
        << shape.what << ": deleted_objects.sds read in pieces differs";

    const Outputs planned = PlannedOutputs(fromFile.Plan(), input);
    EXPECT_EQ(streamed.dbout.size(), planned.dbout.size()) << shape.what;
    EXPECT_TRUE(streamed.dbout == planned.dbout) << shape.what << ": dbout.sds differs";
    EXPECT_TRUE(streamed.deleted == planned.deleted)
        << shape.what << ": deleted_objects.sds differs";
    EXPECT_TRUE(streamed.dbout == whole.dbout) << shape.what << ": dbout.sds differs";
    EXPECT_TRUE(streamed.deleted == whole.deleted) << shape.what << ": deleted_objects.sds differs";
    EXPECT_EQ(ReadWholeFile(dir.Path() / "file" / kManifestName),
              ReadWholeFile(dir.Path() / "memory" / kManifestName))
        << shape.what;
    EXPECT_EQ(fromFileSurface.Pane(Pane::txtStatistics), inMemorySurface.Pane(Pane::txtStatistics))
        << shape.what;
    EXPECT_EQ(fromFile.Plan().entries.size(), inMemory.Plan().entries.size()) << shape.what;
    EXPECT_EQ(ReadWholeFile(path), input) << shape.what;
  }
}

// A pass that fails leaves the input and the outputs of the last pass as they were.
TEST(GeneratedCampaign, FailedPassesLeaveEveryFileAsItWas) {
  for (const std::uint64_t seed : {6u, 7u}) {
    const std::string input = sds::GenerateCampaign(SmallCampaign(seed)).bytes;
    const auto frames = Frames(input, static_cast<std::size_t>(HeaderLength(input)));
    const std::size_t middle = frames[frames.size() / 2].at;
    std::string hugeSize = input;
    hugeSize.replace(middle + 4, 4, sds::Le32(40000));
    std::string noTag = input;
    noTag.replace(middle + 8, 4, sds::Le32(0));
    for (const std::string& broken : {input.substr(0, input.size() - 3), hugeSize, noTag}) {
      TempDir dir;
      const auto path = dir.Write("campaign.sds", broken);
      dir.Write("dbout.sds", "last dbout");
      dir.Write("deleted_objects.sds", "last deleted");
      const auto before = Snapshot(dir.Path());
      RecordingSurface surface;
      TestCleaner cleaner;
      cleaner.Init(&surface, &surface, path.string());
      cleaner.SetOutputFolder(dir.Path());
      EXPECT_THROW(cleaner.ParseFile("FilterDB"), ParseFailure) << seed;
      EXPECT_EQ(Snapshot(dir.Path()), before) << seed;
    }
  }
}

}  // namespace
}  // namespace qel::test
