// Systems without a registry: every key fails to open.
#include "system_registry.h"

namespace qel {

namespace {

class NoSystemRegistry : public ISystemRegistry {
 public:
  bool OpenKey(std::uint32_t, const std::string&, std::uint32_t, RegistryKey&) override {
    return false;
  }
  bool QueryValue(RegistryKey, const std::string&, std::uint32_t&, std::span<char>,
                  std::uint32_t&) override {
    return false;
  }
  void CloseKey(RegistryKey) override {}
};

}  // namespace

std::unique_ptr<ISystemRegistry> CreateSystemRegistry() {
  return std::make_unique<NoSystemRegistry>();
}

}  // namespace qel
