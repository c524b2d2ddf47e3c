// Ship pruning: 30,000 ships against 60,000 kept characters.
#include <benchmark/benchmark.h>

#include "database_builder.h"
#include "db_cleaner.h"
#include "null_surface.h"

namespace {

class PruningCleaner : public qel::CDBCleaner {
 public:
  using qel::CDBCleaner::PruneShips;
  using qel::CDBCleaner::UseInput;
};

void BM_PruneShips(benchmark::State& state) {
  const int characters = 60000;
  const int ships = 30000;
  std::string bytes;
  qel::FilterGroups groups;
  for (int i = 0; i < characters; ++i) {
    const auto at = static_cast<std::int64_t>(bytes.size());
    bytes += sds::CharacterRecord({.id = static_cast<std::uint32_t>(i), .human = i % 2 == 0});
    auto& group = i % 2 == 0 ? groups.HumanCollection : groups.AICollection;
    group.Add({at, static_cast<std::int64_t>(bytes.size()) - at});
  }
  for (int i = 0; i < ships; ++i) {
    const auto at = static_cast<std::int64_t>(bytes.size());
    // One ship in ten has an owner that is no character.
    bytes += sds::ShipRecord(static_cast<std::uint32_t>(i % 10 == 0 ? characters + i : i * 2));
    groups.ShipCollection.Add({at, static_cast<std::int64_t>(bytes.size()) - at});
  }
  qel::test::NullSurface surface;
  PruningCleaner cleaner;
  cleaner.Init(&surface, &surface, "bench.sds");
  cleaner.UseInput(qel::ByteSource(bytes));
  for (auto _ : state) {
    qel::RecordGroup removed;
    benchmark::DoNotOptimize(cleaner.PruneShips(groups, removed));
  }
}
BENCHMARK(BM_PruneShips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
