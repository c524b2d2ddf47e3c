// The temporary files of one commit: written region by region beside their targets, flushed,
// and read back from the disk to check them against what was meant for them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output_commit.h"
#include "output_file_system.h"
#include "output_targets.h"

namespace qel {

// A temporary just made: its name in its target's folder, and its open handle.
struct Temporary {
  std::string name;
  int handle = -1;
};

// The temporaries of one commit, made under this process's own naming and removed unless they
// were swapped in, or unless a journal names them and could not be played back (the next pass
// then needs them).
class Temporaries {
 public:
  // process: the number the temporaries are named by, so that a later pass knows whose they are.
  Temporaries(OutputFileSystem& fs, long process) : fs_(fs), process_(process) {}
  ~Temporaries();
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;

  // Makes a temporary beside target; the caller closes its handle. Throws OutputFailure "NAME:
  // cannot create the file: REASON".
  Temporary Create(const OutputTarget& target);
  void Keep() { keep_ = true; }
  void Forget() { files_.clear(); }

 private:
  struct Named {
    int folder;
    std::string name;
  };
  OutputFileSystem& fs_;
  long process_;
  std::vector<Named> files_;
  bool keep_ = false;
};

// Writes the files of a layout into temporaries. Each region goes to the disk in blocks of a
// fixed size as it fills, so memory stays small whatever the size of the files, and the disk
// starts on each block at once; the digest of every block is kept for the check.
class OutputWriter : public OutputSink {
 public:
  // Has temps make a temporary beside each target.
  OutputWriter(OutputFileSystem& fs, const std::vector<OutputTarget>& targets,
               const OutputLayout& layout, Temporaries& temps);
  ~OutputWriter();
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  void Append(std::size_t file, std::size_t region, std::string_view bytes) override;
  // Writes what is still held and checks that every region got what its layout says.
  void Finish();
  // Reads each file back from the file system and compares it, block by block, with what was
  // written; a difference stops the commit naming the file and the first byte that differs.
  // Done while the disk still writes, so the two overlap. progress, if given, is told the bytes
  // read so far of all the files' bytes.
  void Verify(const std::function<void(std::string_view, std::int64_t, std::int64_t)>& progress);
  // Gives each file the old one's owner and mode, flushes it to the disk and closes it.
  void Seal();

  // The temporary's name, in its target's folder.
  const std::string& TempName(std::size_t file) const;
  const FileStatus& Written(std::size_t file) const;

  struct File;

 private:
  void CloseFiles();

  OutputFileSystem& fs_;
  const OutputLayout& layout_;
  std::vector<std::unique_ptr<File>> files_;
};

}  // namespace qel
