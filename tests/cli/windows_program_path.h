// The path of the qeldb.exe the tests start with CreateProcessW.
#pragma once

#include <filesystem>
#include <string>

namespace qel::test {

// A build made on Linux runs under Wine, where drive Z: is the root.
inline std::wstring QeldbProgramPath() {
  const std::filesystem::path built(QELDB_PATH);
  return std::string(QELDB_PATH).starts_with('/') ? L"Z:" + built.wstring() : built.wstring();
}

}  // namespace qel::test
