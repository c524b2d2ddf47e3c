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
  qel::FilterPlan plan;
  auto add = [&](const std::string& record, qel::OutputGroup group) {
    const auto at = static_cast<std::int64_t>(bytes.size());
    bytes += record;
    plan.entries.push_back(
        {.offset = at, .length = static_cast<std::int64_t>(record.size()), .group = group});
  };
  for (int i = 0; i < characters; ++i)
    add(sds::CharacterRecord({.id = static_cast<std::uint32_t>(i), .human = i % 2 == 0}),
        i % 2 == 0 ? qel::OutputGroup::kHuman : qel::OutputGroup::kAI);
  // One ship in ten has an owner that is no character.
  for (int i = 0; i < ships; ++i)
    add(sds::ShipRecord(static_cast<std::uint32_t>(i % 10 == 0 ? characters + i : i * 2)),
        qel::OutputGroup::kShip);
  qel::NullSurface surface;
  PruningCleaner cleaner;
  cleaner.Init(&surface, &surface, "bench.sds");
  cleaner.UseInput(qel::ByteSource(bytes));
  for (auto _ : state) {
    qel::FilterPlan pruned = plan;
    cleaner.PruneShips(pruned);
    benchmark::DoNotOptimize(pruned.shipsPruned);
  }
}
BENCHMARK(BM_PruneShips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
