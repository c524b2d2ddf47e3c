// The system registry as the About box uses it: open a key, read a typed value, close the key.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace qel {

inline constexpr std::uint32_t kLocalMachineRoot = 0x80000002;
// Query and set values, create and enumerate sub-keys, notify, create links, read control.
inline constexpr std::uint32_t kAllKeyAccess = 0x2003F;
inline constexpr std::uint32_t kTextValue = 1;
inline constexpr std::uint32_t kNumberValue = 4;  // 32 bits, least significant byte first

using RegistryKey = std::uintptr_t;

class ISystemRegistry {
 public:
  virtual ~ISystemRegistry() = default;
  // Opens keyName under root with the access rights asked for; false when it cannot.
  virtual bool OpenKey(std::uint32_t root, const std::string& keyName, std::uint32_t access,
                       RegistryKey& key) = 0;
  // Reads the value into buffer, with its type and byte count; false when it cannot (the value
  // is missing, or larger than the buffer).
  virtual bool QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                          std::span<char> buffer, std::uint32_t& byteCount) = 0;
  virtual void CloseKey(RegistryKey key) = 0;
};

// The registry of the platform: the real one on Windows; elsewhere there is none, and every
// key fails to open.
std::unique_ptr<ISystemRegistry> CreateSystemRegistry();

}  // namespace qel
