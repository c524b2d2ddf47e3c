// What reading the outputs back costs: a whole filter pass from a 100 MiB file on disk into a
// folder on disk, with the check and without it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "campaign_generator.h"
#include "db_cleaner.h"
#include "null_surface.h"
#include "test_parser.h"

namespace {

void BM_FilterPass(benchmark::State& state) {
  const bool verify = state.range(0) != 0;
  static const qel::test::TempDir dir;
  static const std::filesystem::path input = [] {
    sds::GeneratorOptions options;
    options.sizeMb = 100;
    return dir.Write("campaign.sds", sds::GenerateCampaign(sds::ScaleToSize(options)).bytes);
  }();
  qel::NullSurface surface;
  qel::CDBCleaner cleaner(&surface);
  cleaner.SetOutputFolder(dir.Path());
  cleaner.SetVerifyOutputs(verify);
  for (auto _ : state) {
    cleaner.Init(&surface, &surface, input.string());
    cleaner.ParseFile("FilterDB");
  }
  state.SetLabel(verify ? "outputs read back and checked" : "not checked");
}
BENCHMARK(BM_FilterPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
