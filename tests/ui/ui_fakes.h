// Recorded boxes, scripted file dialogs, a registry and a launcher made of plain data.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common_dialog.h"
#include "message_boxes.h"
#include "program_launcher.h"
#include "system_registry.h"

namespace qel::test {

// Gives the window in-memory services that a test sets up beforehand and inspects afterwards.
// Outcomes come from plain members the test fills: queued file names, registry keys, a set of
// existing paths and a start flag. Boxes, dialog requests, key openings and launches are logged in
// vectors in order of arrival, so a test can check both their number and their sequence.
struct RecordedBox {
  QString text;
  QString title;
  MessageIcon icon;
  bool operator==(const RecordedBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RecordedBox& box) {
  return out << "{\"" << box.text.toStdString() << "\", \"" << box.title.toStdString() << "\", "
             << (box.icon == MessageIcon::Error         ? "error"
                 : box.icon == MessageIcon::Information ? "information"
                                                        : "no icon")
             << "}";
}

// Every box is recorded and closed at once; onShow runs while it would be open.
class RecordingBoxes : public IMessageBoxes {
 public:
  void Show(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) override {
    // Recorded before the hook runs, so onShow already finds this box in the lists. The hook
    // receives a reference into the vector, and a nested Show may move the elements, so it must
    // not use that reference after causing another box.
    boxes.push_back({text, title, icon});
    parents.push_back(parent);
    if (onShow) onShow(boxes.back());
  }
  std::vector<RecordedBox> boxes;
  std::vector<QWidget*> parents;
  std::function<void(const RecordedBox&)> onShow;
};

// Answers each showing with the next scripted name (or kCancel) and records the request.
class ScriptedFileDialogs : public IFileDialogRunner {
 public:
  std::optional<FileDialogChoice> Run(QWidget*, const FileDialogRequest& request) override {
    requests.push_back(request);
    // An unscripted dialog fails the test but returns like a cancelled one, so the caller still
    // gets an ordinary result. Its request is already recorded by then.
    if (answers.empty()) {
      ADD_FAILURE() << "a file dialog was shown that the test did not expect";
      return std::nullopt;
    }
    const FileDialogChoice answer = answers.front();
    answers.pop_front();
    if (answer.fileName == kCancel) return std::nullopt;
    return answer;
  }
  // Answered with Cancel.
  static inline const QString kCancel = QStringLiteral("<cancel>");
  std::deque<FileDialogChoice> answers;
  std::vector<FileDialogRequest> requests;
};

// Keys under the local-machine root holding typed values; every open and close recorded.
class FakeRegistry : public ISystemRegistry {
 public:
  struct Value {
    std::uint32_t type;
    std::string bytes;
  };
  struct Key {
    std::map<std::string, Value> values;
    std::uint32_t allowedAccess = kAllKeyAccess;
  };

  bool OpenKey(std::uint32_t root, const std::string& keyName, std::uint32_t access,
               RegistryKey& key) override {
    opened.push_back(keyName);
    const auto it = keys.find(keyName);
    // Rights the key does not grant make the opening fail: with 0x1 allowed, a request for 0x3
    // leaves 0x2 over. The name was logged first, so opened includes failed attempts.
    if (root != kLocalMachineRoot || it == keys.end() || (access & ~it->second.allowedAccess))
      return false;
    key = ++lastHandle;
    // Points into the keys map, whose nodes stay put when other keys are added; a key must not be
    // erased while a handle to it is open.
    openHandles[key] = &it->second;
    return true;
  }
  bool QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                  std::span<char> buffer, std::uint32_t& byteCount) override {
    // A handle that is closed or was never given out makes at() throw, rather than returning false
    // like a missing value.
    const auto it = openHandles.at(key)->values.find(valueName);
    // Nothing is cut short: a value of 5 bytes asked for with a 4-byte buffer fails, and type and
    // byteCount stay untouched.
    if (it == openHandles.at(key)->values.end() || it->second.bytes.size() > buffer.size())
      return false;
    type = it->second.type;
    byteCount = static_cast<std::uint32_t>(it->second.bytes.size());
    std::copy(it->second.bytes.begin(), it->second.bytes.end(), buffer.begin());
    return true;
  }
  void CloseKey(RegistryKey key) override { openHandles.erase(key); }

  std::map<std::string, Key> keys;
  std::vector<std::string> opened;
  std::map<RegistryKey, Key*> openHandles;  // left empty when every opened key was closed
  RegistryKey lastHandle = 0;
};

class FakeLauncher : public IProgramLauncher {
 public:
  bool FileExists(const std::string& path) override {
    checked.push_back(path);
    return files.count(path) > 0;
  }
  bool Start(const std::string& path) override {
    started.push_back(path);
    return startSucceeds;
  }
  std::set<std::string> files;
  bool startSucceeds = true;
  std::vector<std::string> checked;
  std::vector<std::string> started;
};

}  // namespace qel::test
