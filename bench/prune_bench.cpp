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
  // The ids as classification leaves them in the plan.
  auto add = [&](const std::string& record, std::uint32_t id, qel::RecordClass recordClass,
                 qel::OutputGroup group) {
    const auto at = static_cast<std::int64_t>(bytes.size());
    bytes += record;
    plan.entries.push_back({.offset = at,
                            .length = static_cast<std::uint32_t>(record.size()),
                            .id = id,
                            .recordClass = recordClass,
                            .group = group});
  };
  for (int i = 0; i < characters; ++i) {
    const auto id = static_cast<std::uint32_t>(i);
    add(sds::CharacterRecord({.id = id, .human = i % 2 == 0}), id, qel::RecordClass::kCharacter,
        i % 2 == 0 ? qel::OutputGroup::kHuman : qel::OutputGroup::kAI);
  }
  plan.keptCharacters = characters;
  // One ship in ten has an owner that is no character.
  for (int i = 0; i < ships; ++i) {
    const auto owner = static_cast<std::uint32_t>(i % 10 == 0 ? characters + i : i * 2);
    add(sds::ShipRecord(owner), owner, qel::RecordClass::kShip, qel::OutputGroup::kShip);
  }
  qel::NullSurface surface;
  PruningCleaner cleaner;
  cleaner.Init(&surface, &surface, "bench.sds");
  cleaner.UseInput(qel::ByteSource(bytes));
  for (auto _ : state) {
    state.PauseTiming();  // a fresh plan for each run is not part of pruning
    qel::FilterPlan pruned = plan;
    state.ResumeTiming();
    cleaner.PruneShips(pruned);
    benchmark::DoNotOptimize(pruned.shipsPruned);
  }
}
BENCHMARK(BM_PruneShips)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
