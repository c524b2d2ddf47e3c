// The Windows registry.
#include <windows.h>

#include "system_registry.h"

namespace qel {

namespace {

// Carries the registry interface over to the ANSI Win32 calls, passing handles through as
// integers. A key that OpenKey yields stays open until the caller gives it to CloseKey, and a
// failed open or query leaves the caller's output arguments untouched.
class WindowsRegistry : public ISystemRegistry {
 public:
  bool OpenKey(std::uint32_t root, const std::string& keyName, std::uint32_t access,
               RegistryKey& key) override {
    HKEY opened = nullptr;
    const HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(root));
    if (RegOpenKeyExA(rootKey, keyName.c_str(), 0, access, &opened) != ERROR_SUCCESS) return false;
    key = reinterpret_cast<RegistryKey>(opened);
    return true;
  }
  bool QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                  std::span<char> buffer, std::uint32_t& byteCount) override {
    DWORD valueType = 0;
    // Goes in as the buffer's capacity and comes back as the bytes stored. A value too large for
    // the buffer makes the call fail, so it is reported as false.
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

}  // namespace

std::unique_ptr<ISystemRegistry> CreateSystemRegistry() {
  return std::make_unique<WindowsRegistry>();
}

}  // namespace qel
