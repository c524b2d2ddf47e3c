// The platform's registry: the Windows registry, or none.
#include "system_registry.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace qel {

namespace {

#ifdef _WIN32
// Gives the program one registry interface on each platform, chosen at compile time by
// CreateSystemRegistry. A caller opens a key, queries values through it and closes it. Elsewhere
// than on Windows opening and querying fail, so callers need no platform test of their own.
class WindowsRegistry : public ISystemRegistry {
 public:
  bool OpenKey(std::uint32_t root, const std::string& keyName, std::uint32_t access,
               RegistryKey& key) override {
    HKEY opened = nullptr;
    // Widens the 32-bit root to the size of a handle before the cast.
    const HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(root));
    if (RegOpenKeyExA(rootKey, keyName.c_str(), 0, access, &opened) != ERROR_SUCCESS) return false;
    key = reinterpret_cast<RegistryKey>(opened);
    return true;
  }
  bool QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                  std::span<char> buffer, std::uint32_t& byteCount) override {
    DWORD valueType = 0;
    // Goes in as the buffer's capacity and comes back as the bytes stored. A value too long for
    // the buffer fails the call, and type and byteCount then stay as they were.
    DWORD size = static_cast<DWORD>(buffer.size());
    if (RegQueryValueExA(reinterpret_cast<HKEY>(key), valueName.c_str(), nullptr, &valueType,
                         reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
      return false;
    type = valueType;
    byteCount = size;
    return true;
  }
  void CloseKey(RegistryKey key) override { RegCloseKey(reinterpret_cast<HKEY>(key)); }
};
#else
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
#endif

}  // namespace

std::unique_ptr<ISystemRegistry> CreateSystemRegistry() {
#ifdef _WIN32
  return std::make_unique<WindowsRegistry>();
#else
  return std::make_unique<NoSystemRegistry>();
#endif
}

}  // namespace qel
