// The databases qeldb's outputs are checked against each other on: the golden ones, and a
// generated one with accented names, merged accounts, pruning and every kind of dropped record.
#pragma once

#include <string>
#include <vector>

#include "campaign_generator.h"
#include "design_texts.h"
#include "test_parser.h"

namespace qel::test {

inline const std::vector<std::string> kSampleDatabases = [] {
  std::vector<std::string> names = kGoldenDatabases;
  names.push_back("generated");
  return names;
}();

inline std::string SampleBytes(const std::string& name) {
  if (name != "generated") return ReadWholeFile(std::string(QEL_GOLDEN_DIR) + "/" + name + ".sds");
  sds::GeneratorOptions o;
  o.seed = 11;
  o.players = 40;
  o.ai = 60;
  o.orphanShips = 8;
  o.mapA = 4;
  o.mapB = 3;
  o.news = 12;
  o.missions = 3;
  o.unknown = 5;
  o.shipBytesMax = 600;
  return sds::GenerateCampaign(o).bytes;
}

}  // namespace qel::test
