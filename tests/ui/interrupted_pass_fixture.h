// What the window's interrupt tests share: a campaign whose filter pass writes all three
// outputs, and the names in a folder, to see what a pass left there.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database_builder.h"

namespace qel::test {

inline std::string ThreeShipCampaign() {
  sds::DatabaseBuilder builder;
  builder.Header();
  for (std::uint32_t id = 1; id <= 3; ++id) builder.Character({.id = id}).Ship(id);
  builder.Record(sds::kNewsTag, "headline");
  return builder.Bytes();
}

inline std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qel::test
