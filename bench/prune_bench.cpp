// Ship pruning: 30,000 ships against 60,000 kept characters, and ten times as many.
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
  const int characters = static_cast<int>(state.range(0)) * 2;
  const int ships = static_cast<int>(state.range(0));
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
BENCHMARK(BM_PruneShips)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
