// Temporaries written region by region, flushed and read back.
#include "output_writer.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "content_hash.h"
#include "output_failure.h"
#include "output_names.h"
#include "pass_interrupted.h"
#include "utf8_path.h"

namespace qel {

namespace {

// Large enough that the system call per block costs nothing against the copy, small enough that
// a region's staging costs nothing against the input.
constexpr std::int64_t kBlock = std::int64_t{1} << 20;

std::uint64_t DigestOf(std::string_view block) { return HashOf(block); }

const char* const kNothingReplaced = "; nothing was replaced";

struct Region {
  std::int64_t start = 0;   // in the file
  std::int64_t length = 0;  // or kOpenEnded
  std::int64_t filled = 0;
  std::string staging;                // the block being filled
  std::vector<std::uint64_t> blocks;  // digests of the blocks written, in order
};

// The bytes a layout sends to one block of one region, for finding where a file went wrong.
class BlockCapture : public OutputSink {
 public:
  BlockCapture(std::size_t file, std::size_t region, std::int64_t blockStart)
      : file_(file), region_(region), from_(blockStart) {}
  void Append(std::size_t file, std::size_t region, std::string_view bytes) override {
    if (file != file_ || region != region_) return;
    const std::int64_t start = at_;
    at_ += static_cast<std::int64_t>(bytes.size());
    const std::int64_t lo = std::max(start, from_);
    const std::int64_t hi = std::min(at_, from_ + kBlock);
    if (lo < hi)
      captured_.append(
          bytes.substr(static_cast<std::size_t>(lo - start), static_cast<std::size_t>(hi - lo)));
  }
  const std::string& Captured() const { return captured_; }

 private:
  std::size_t file_;
  std::size_t region_;
  std::int64_t from_;
  std::int64_t at_ = 0;
  std::string captured_;
};

}  // namespace

Temporaries::~Temporaries() {
  if (keep_) return;
  for (const Named& file : files_) fs_.RemoveIn(file.folder, file.name);
}

Temporary Temporaries::Create(const OutputTarget& target) {
  Temporary made;
  made.name = OwnFilePrefix(process_) + target.name + ".XXXXXX";
  const int folder = target.folder->Handle();
  if (const int error = fs_.CreateTempIn(folder, made.name, made.handle))
    throw OutputFailure(Utf8Of(target.shownName), "cannot create the file", error);
  files_.push_back({folder, made.name});
  return made;
}

struct OutputWriter::File {
  const OutputTarget* target = nullptr;
  std::string temp;  // its name in the target's folder, also held by the commit's temporaries
  int handle = -1;
  std::vector<Region> regions;
  FileStatus written;
};

OutputWriter::OutputWriter(OutputFileSystem& fs, const std::vector<OutputTarget>& targets,
                           const OutputLayout& layout, Temporaries& temps)
    : fs_(fs), layout_(layout) {
  try {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      auto file = std::make_unique<File>();
      file->target = &targets[i];
      std::int64_t start = 0;
      for (const std::int64_t length : layout.regions[i]) {
        Region& region = file->regions.emplace_back();
        region.start = start;
        region.length = length;
        start += std::max<std::int64_t>(length, 0);
      }
      Temporary made = temps.Create(targets[i]);
      file->temp = std::move(made.name);
      file->handle = made.handle;
      files_.push_back(std::move(file));
    }
  } catch (...) {
    // No destructor runs for a constructor that throws, and Windows keeps an open file's name
    // until it is closed: the files made so far are closed here.
    CloseFiles();
    throw;
  }
}

OutputWriter::~OutputWriter() { CloseFiles(); }

void OutputWriter::CloseFiles() {
  for (const auto& file : files_)
    if (file->handle >= 0) fs_.Close(std::exchange(file->handle, -1));
}

namespace {
void WriteBlock(OutputFileSystem& fs, int handle, const OutputTarget& target, Region& region,
                std::string_view block) {
  const std::int64_t at = region.start + static_cast<std::int64_t>(region.blocks.size()) * kBlock;
  std::size_t done = 0;
  while (done < block.size()) {
    std::size_t written = 0;
    const int error = fs.WriteAt(handle, block.data() + done, block.size() - done,
                                 at + static_cast<std::int64_t>(done), written);
    if (error == EINTR) continue;
    // A disk that takes nothing more without saying why is full.
    if (error || written == 0)
      throw OutputFailure(Utf8Of(target.shownName), "cannot write the file",
                          error ? error : ENOSPC);
    done += written;
  }
  fs.StartWriteback(handle, at, static_cast<std::int64_t>(block.size()));
  region.blocks.push_back(DigestOf(block));
  StopIfInterrupted();
}
}  // namespace

void OutputWriter::Append(std::size_t file, std::size_t region, std::string_view bytes) {
  File& f = *files_.at(file);
  Region& g = f.regions.at(region);
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (g.length != kOpenEnded && size > g.length - g.filled)
    throw OutputFailure(Utf8Of(f.target->shownName), g.start + g.length,
                        std::string("the pass produced more than it planned for this part of the "
                                    "file") +
                            kNothingReplaced);
  g.filled += size;
  while (!bytes.empty()) {
    if (g.staging.empty() && bytes.size() >= static_cast<std::size_t>(kBlock)) {
      WriteBlock(fs_, f.handle, *f.target, g, bytes.substr(0, kBlock));
      bytes.remove_prefix(kBlock);
      continue;
    }
    if (g.staging.capacity() < static_cast<std::size_t>(kBlock)) g.staging.reserve(kBlock);
    const std::size_t take = std::min(bytes.size(), kBlock - g.staging.size());
    g.staging.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (g.staging.size() == static_cast<std::size_t>(kBlock)) {
      WriteBlock(fs_, f.handle, *f.target, g, g.staging);
      g.staging.clear();
    }
  }
}

void OutputWriter::Finish() {
  for (const auto& file : files_) {
    File& f = *file;
    for (Region& g : f.regions) {
      if (!g.staging.empty()) WriteBlock(fs_, f.handle, *f.target, g, g.staging);
      std::string().swap(g.staging);
      if (g.length != kOpenEnded && g.filled != g.length)
        throw OutputFailure(Utf8Of(f.target->shownName), g.start + g.filled,
                            std::string("the pass produced less than it planned for this part of "
                                        "the file") +
                                kNothingReplaced);
    }
  }
}

void OutputWriter::Seal() {
  for (const auto& file : files_) {
    File& f = *file;
    // The server may run as the old file's owner; only root can give a file away, so this does
    // not matter to anyone else. The owner first: a change of owner clears set-id bits.
    if (f.target->existed) fs_.ChangeOwner(f.handle, f.target->owner, f.target->group);
    int error = fs_.ChangeMode(f.handle, f.target->mode);
    if (!error) error = fs_.Sync(f.handle);
    const int closeError = fs_.Close(f.handle);
    f.handle = -1;
    if (!error) error = closeError;
    if (error) throw OutputFailure(Utf8Of(f.target->shownName), "cannot write the file", error);
    if (const int statusError = fs_.StatusIn(f.target->folder->Handle(), f.temp, f.written))
      throw OutputFailure(Utf8Of(f.target->shownName), "cannot write the file", statusError);
  }
}

namespace {
// Follows a file read back from the disk through its regions, block by block, and notes the
// first block whose digest is not the one written.
class ReadBack {
 public:
  explicit ReadBack(const std::vector<Region>& regions) : regions_(regions) {
    block_.reserve(kBlock);
  }

  void Feed(std::string_view chunk) {
    while (!chunk.empty() && !Found()) {
      SkipFilled();
      if (region_ == regions_.size()) {  // longer than meant
        Note(at_);
        return;
      }
      const Region& g = regions_[region_];
      const auto take = static_cast<std::size_t>(
          std::min({kBlock - static_cast<std::int64_t>(block_.size()), g.filled - inRegion_,
                    static_cast<std::int64_t>(chunk.size())}));
      block_.append(chunk.substr(0, take));
      chunk.remove_prefix(take);
      inRegion_ += static_cast<std::int64_t>(take);
      at_ += static_cast<std::int64_t>(take);
      if (block_.size() == static_cast<std::size_t>(kBlock) || inRegion_ == g.filled) {
        const auto index = static_cast<std::size_t>((inRegion_ - 1) / kBlock);
        if (DigestOf(block_) != g.blocks[index])
          Note(at_ - static_cast<std::int64_t>(block_.size()));
        else
          block_.clear();
      }
    }
  }
  // After the last chunk: a file that ends too soon differs where its block began.
  void End() {
    SkipFilled();
    if (!Found() && region_ < regions_.size()) Note(at_ - static_cast<std::int64_t>(block_.size()));
  }

  bool Found() const { return differs_ >= 0; }
  bool PastTheEnd() const { return region_ == regions_.size(); }
  std::int64_t BlockStart() const { return differs_; }  // in the file
  std::size_t RegionIndex() const { return region_; }
  // Where the block lies in its region, and the bytes the disk holds there.
  std::int64_t BlockInRegion() const { return differs_ - regions_[region_].start; }
  const std::string& DiskBlock() const { return block_; }

 private:
  void SkipFilled() {
    while (region_ < regions_.size() && inRegion_ == regions_[region_].filled && block_.empty()) {
      ++region_;
      inRegion_ = 0;
    }
  }
  void Note(std::int64_t at) { differs_ = at; }

  const std::vector<Region>& regions_;
  std::size_t region_ = 0;
  std::int64_t inRegion_ = 0;
  std::int64_t at_ = 0;
  std::string block_;
  std::int64_t differs_ = -1;
};
}  // namespace

void OutputWriter::Verify(
    const std::function<void(std::string_view, std::int64_t, std::int64_t)>& progress) {
  std::int64_t total = 0;
  for (const auto& file : files_)
    for (const Region& g : file->regions) total += g.filled;
  std::int64_t checked = 0;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const File& f = *files_[i];
    ReadBack readBack(f.regions);
    if (const int error =
            fs_.ReadWholeIn(f.target->folder->Handle(), f.temp, [&](std::string_view chunk) {
              readBack.Feed(chunk);
              checked += static_cast<std::int64_t>(chunk.size());
              if (progress) progress("Checking", checked, total);
            }))
      throw OutputFailure(Utf8Of(f.target->shownName), "cannot read the written file back", error);
    readBack.End();
    if (!readBack.Found()) continue;
    std::int64_t at = readBack.BlockStart();
    if (!readBack.PastTheEnd()) {
      // Only the digests were kept: the bytes meant for that block are produced once more.
      BlockCapture meant(i, readBack.RegionIndex(), readBack.BlockInRegion());
      layout_.produce(meant);
      const std::string& disk = readBack.DiskBlock();
      const std::string& wanted = meant.Captured();
      const auto common = std::min(disk.size(), wanted.size());
      const auto first = std::mismatch(disk.begin(), disk.begin() + common, wanted.begin());
      at += first.first - disk.begin();
    }
    throw OutputFailure(Utf8Of(f.target->shownName), at,
                        std::string("the file as written differs from what the pass meant to "
                                    "write") +
                            kNothingReplaced);
  }
}

const std::string& OutputWriter::TempName(std::size_t file) const { return files_[file]->temp; }
const FileStatus& OutputWriter::Written(std::size_t file) const { return files_[file]->written; }

}  // namespace qel
