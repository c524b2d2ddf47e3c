// Without a registry, every key fails to open, so the About box takes its defaults.
#include <gtest/gtest.h>

#include "system_registry.h"

namespace qel {
namespace {

TEST(NoRegistry, EveryKeyFailsToOpen) {
  const auto registry = CreateSystemRegistry();
  RegistryKey key = 0;
  EXPECT_FALSE(registry->OpenKey(kLocalMachineRoot, "SOFTWARE", kAllKeyAccess, key));
  EXPECT_FALSE(registry->OpenKey(kLocalMachineRoot, "", kAllKeyAccess, key));
}

}  // namespace
}  // namespace qel
