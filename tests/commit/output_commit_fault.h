// A small clean and a file layer that puts one fault in it, for the tests of output files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "cleaner_test_support.h"
#include "database_builder.h"
#include "pass_failure.h"

namespace qel::test {

namespace fs = std::filesystem;

inline const std::string kHeader = sds::HeaderBytes({});

// A small clean with something in both files.
inline const std::string kKept = kHeader + sds::CharacterRecord({.id = 1}) + sds::ShipRecord(1);
inline const std::string kDropped = sds::FramedRecord(sds::kNewsTag, "headline");
inline const std::string kInput = kKept + kDropped;

enum class Op { kNone, kCreate, kSync, kRenameAside, kRename, kCanWrite };

// One fault in the file operations of a clean.
struct Fault {
  // Bytes that reach the disk before writes fail (the manifest and the journal count one each).
  std::optional<std::size_t> writeBudget;
  int pastBudget = ENOSPC;  // the error of a write once the budget is spent; 0: it writes nothing
  bool interruptFirstWrite = false;
  std::optional<std::size_t> corruptAt;  // this byte of the output named by file reaches the disk
                                         // changed
  Op op = Op::kNone;                     // this operation fails once, on the output named by file
  std::string file;
  int error = 0;
};

class FaultyFileSystem : public OutputFileSystem {
 public:
  explicit FaultyFileSystem(Fault fault) : fault_(std::move(fault)) {}

  int CreateTempIn(int folder, std::string& nameTemplate, int& fd) override {
    // ".qeldb-PID-NAME.XXXXXX" beside the target
    std::string output = nameTemplate.substr(nameTemplate.find('-', 7) + 1);
    output = output.substr(0, output.size() - 7);
    if (Hits(Op::kCreate, output)) return fault_.error;
    const int error = OutputFileSystem::CreateTempIn(folder, nameTemplate, fd);
    if (!error) outputOf_[fd] = output;
    return error;
  }
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    const std::size_t at = written_[fd];
    written_[fd] += size;
    return Faulty(fd, data, size, at, written, [&](const char* d, std::size_t n) {
      return OutputFileSystem::Write(fd, d, n, written);
    });
  }
  int WriteAt(int fd, const char* data, std::size_t size, std::int64_t offset,
              std::size_t& written) override {
    return Faulty(fd, data, size, static_cast<std::size_t>(offset), written,
                  [&](const char* d, std::size_t n) {
                    return OutputFileSystem::WriteAt(fd, d, n, offset, written);
                  });
  }
  int Sync(int fd) override {
    return Hits(Op::kSync, outputOf_[fd]) ? fault_.error : OutputFileSystem::Sync(fd);
  }
  int RenameIn(int folder, const std::string& from, const std::string& to) override {
    if (Hits(Op::kRenameAside, from) || Hits(Op::kRename, to)) return fault_.error;
    return OutputFileSystem::RenameIn(folder, from, to);
  }
  int CanWriteIn(int folder) override {
    return Hits(Op::kCanWrite, "") ? fault_.error : OutputFileSystem::CanWriteIn(folder);
  }

 private:
  // One write of size bytes that land at offset at of the file, through write, which stores
  // what went in written.
  template <typename Write>
  int Faulty(int fd, const char* data, std::size_t size, std::size_t at, std::size_t& written,
             Write write) {
    written = 0;
    if (fault_.corruptAt && outputOf_[fd] == fault_.file) {
      std::string changed(data, size);
      if (*fault_.corruptAt >= at && *fault_.corruptAt - at < size)
        changed[*fault_.corruptAt - at] ^= 0x20;
      return write(changed.data(), size);
    }
    if (fault_.interruptFirstWrite && !interrupted_) {
      interrupted_ = true;
      return EINTR;
    }
    if (!fault_.writeBudget) return write(data, size);
    if (*fault_.writeBudget == 0) return fault_.pastBudget;
    if (outputOf_[fd] == "journal" || outputOf_[fd] == "deleted_objects.tsv") {
      --*fault_.writeBudget;
      return write(data, size);
    }
    const int error = write(data, std::min(size, *fault_.writeBudget));
    *fault_.writeBudget -= written;
    return error;
  }

  bool Hits(Op op, const std::string& file) {
    if (fired_ || op != fault_.op || file != fault_.file) return false;
    fired_ = true;
    return true;
  }

  Fault fault_;
  bool fired_ = false;
  bool interrupted_ = false;
  std::map<int, std::string> outputOf_;
  std::map<int, std::size_t> written_;
};

// A pass over kInput into dir through fileSystem; the failure text, or "" when it went through.
inline std::string CleanInto(const TempDir& dir, std::shared_ptr<OutputFileSystem> fileSystem,
                             RecordingSurface& surface, const fs::path& folder = {}) {
  TestCleaner cleaner(&surface, std::move(fileSystem));
  cleaner.Init(&surface, &surface, "db.sds");
  cleaner.SetOutputFolder(folder.empty() ? dir.Path() : folder);
  try {
    cleaner.ParseBytes("FilterDB", kInput);
  } catch (const PassFailure& failure) {
    return failure.what();
  }
  return "";
}

}  // namespace qel::test
