// The registry layer against the system's registry: keys this test makes under the local
// machine's SOFTWARE key, read through the layer, and removed after.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstring>
#include <string>

#include "system_registry.h"

namespace qel {
namespace {

// A key of the test's own, with a text and a number, removed when the test ends.
class TestKey {
 public:
  // The process number in the name keeps two runs at the same time from sharing, and deleting, one
  // key.
  TestKey() : name_("SOFTWARE\\QELV7DBParser test " + std::to_string(::GetCurrentProcessId())) {
    HKEY key = nullptr;
    // Making a key under the local machine's root needs rights the process may not have. A
    // constructor can't return that failure, so it is kept for Made(), and the destructor then
    // deletes nothing.
    made_ = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr) == ERROR_SUCCESS;
    if (!made_) return;
    // An array, not a pointer, so that sizeof counts the closing NUL: 22 characters and the NUL
    // make 23 bytes.
    const char text[] = "C:\\Program Files\\Tools";
    ::RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    // Four different bytes, so that a swapped order would show when they are read back.
    const DWORD number = 0x01020304;
    ::RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                     sizeof number);
    ::RegCloseKey(key);
  }
  ~TestKey() {
    // RegDeleteKeyA takes the values along but refuses a key that has subkeys, so tests must not
    // leave any under this one.
    if (made_) ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, name_.c_str());
  }
  // A copy's destructor would delete the key while the first object still uses it.
  TestKey(const TestKey&) = delete;
  TestKey& operator=(const TestKey&) = delete;

  bool Made() const { return made_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  bool made_ = false;
};

TEST(WindowsRegistry, ReadsTheTextsAndNumbersOfAKeyAndFailsOnWhatIsNotThere) {
  const TestKey made;
  ASSERT_TRUE(made.Made()) << "cannot make " << made.Name();
  const auto registry = CreateSystemRegistry();
  RegistryKey key = 0;
  ASSERT_TRUE(registry->OpenKey(kLocalMachineRoot, made.Name(), kAllKeyAccess, key));

  std::array<char, 64> buffer{};
  std::uint32_t type = 0, bytes = 0;
  ASSERT_TRUE(registry->QueryValue(key, "Path", type, buffer, bytes));
  EXPECT_EQ(type, kTextValue);
  // The length 23 is given because a string made from the literal alone would stop at the NUL and
  // hold 22 characters.
  EXPECT_EQ(std::string(buffer.data(), bytes), std::string("C:\\Program Files\\Tools\0", 23))
      << "the text with its closing NUL";

  ASSERT_TRUE(registry->QueryValue(key, "Count", type, buffer, bytes));
  EXPECT_EQ(type, kNumberValue);
  // The buffer still holds the tail of the path after these bytes, so only the first four are
  // compared.
  EXPECT_EQ(std::string(buffer.data(), bytes), "\x04\x03\x02\x01") << "least significant first";

  EXPECT_FALSE(registry->QueryValue(key, "Missing", type, buffer, bytes)) << "a missing value";
  std::array<char, 4> small{};
  // Four bytes of room for a text of 23.
  EXPECT_FALSE(registry->QueryValue(key, "Path", type, small, bytes)) << "a buffer too small";
  registry->CloseKey(key);

  RegistryKey missing = 0;
  EXPECT_FALSE(
      registry->OpenKey(kLocalMachineRoot, made.Name() + "\\Missing", kAllKeyAccess, missing));
}

}  // namespace
}  // namespace qel
