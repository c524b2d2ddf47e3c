// The About box over the system's own registry: the viewer a machine's key names is started, and
// without that key the notice is shown. The key is put back as it was found.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "frm_about.h"
#include "ui_fakes.h"

namespace qel::test {
namespace {

const RecordedBox kUnavailable{QStringLiteral("System Information Is Unavailable At This Time"),
                               QStringLiteral("QELV7DBParser"), MessageIcon::None};

// Relative to HKEY_LOCAL_MACHINE, so the test changes a setting of the whole machine for as long
// as a ViewerKey lives.
constexpr const wchar_t* kViewerKey = L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";

// The key's PATH value as found, restored when the test ends.
class ViewerKey {
 public:
  // RegCreateKeyExW opens the key if it exists and makes it otherwise; the disposition tells
  // which. If it fails, created_ stays false and the destructor touches nothing.
  ViewerKey() {
    DWORD disposition = 0;
    created_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kViewerKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, &key_, &disposition) == ERROR_SUCCESS;
    if (!created_) return;
    madeKey_ = disposition == REG_CREATED_NEW_KEY;
    DWORD type = 0;
    DWORD size = 0;
    // Asked twice: without a buffer for the size in bytes, then for the data. A stored closing
    // zero is counted, so 10 bytes become 5 wide characters, zero included, and the destructor
    // adds none when it writes them back.
    if (RegQueryValueExW(key_, L"PATH", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      std::wstring old(size / sizeof(wchar_t), L'\0');
      RegQueryValueExW(key_, L"PATH", nullptr, &type, reinterpret_cast<BYTE*>(old.data()), &size);
      old_ = old;
      oldType_ = type;
    }
  }
  // The value goes back first, while the handle is open; the key itself is deleted last, and only
  // if the constructor made it.
  ~ViewerKey() {
    if (!created_) return;
    if (old_)
      RegSetValueExW(key_, L"PATH", 0, oldType_, reinterpret_cast<const BYTE*>(old_->data()),
                     static_cast<DWORD>(old_->size() * sizeof(wchar_t)));
    else
      RegDeleteValueW(key_, L"PATH");
    RegCloseKey(key_);
    if (madeKey_) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kViewerKey);
  }
  // A copy would restore the value and close the handle a second time.
  ViewerKey(const ViewerKey&) = delete;
  ViewerKey& operator=(const ViewerKey&) = delete;

  bool Opened() const { return created_; }
  // The size is in bytes and counts the closing zero, hence the + 1. A failed assertion leaves
  // this method only; the test goes on.
  void SetPath(const std::wstring& path) {
    ASSERT_EQ(RegSetValueExW(key_, L"PATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  void RemovePath() { RegDeleteValueW(key_, L"PATH"); }

 private:
  HKEY key_{};
  bool created_ = false;
  bool madeKey_ = false;
  // Empty when the key had no PATH, which the destructor then restores by deleting the value.
  std::optional<std::wstring> old_;
  DWORD oldType_ = REG_SZ;
};

struct SystemAbout {
  std::shared_ptr<RecordingBoxes> boxes = std::make_shared<RecordingBoxes>();
  std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
  std::vector<std::string> Start() {
    WindowServices services;
    services.messageBoxes = boxes;
    services.launcher = launcher;
    frmAbout about(services.Completed());  // the platform's registry: the system's own
    about.StartSysInfo();
    return launcher->started;
  }
};

TEST(AboutBox, SystemInfoStartsTheViewerTheSystemsRegistryNames) {
  ViewerKey key;
  ASSERT_TRUE(key.Opened()) << "the machine's key cannot be made: error " << GetLastError();

  key.SetPath(L"C:\\Program Files\\Viewer\\msinfo32.exe");
  SystemAbout named;
  EXPECT_EQ(named.Start(), std::vector<std::string>{"C:\\Program Files\\Viewer\\msinfo32.exe"});
  EXPECT_TRUE(named.boxes->boxes.empty());

  // With PATH gone the box can still turn to a folder entry, but the fake launcher was given no
  // files, so the notice is expected on either way.
  key.RemovePath();
  SystemAbout unnamed;
  EXPECT_TRUE(unnamed.Start().empty());
  EXPECT_EQ(unnamed.boxes->boxes, std::vector<RecordedBox>{kUnavailable});
}

}  // namespace
}  // namespace qel::test
