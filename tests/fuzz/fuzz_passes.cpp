// Fuzzing the full parse and the filter pass over any bytes, in memory, and the full parse of
// the same bytes as a stream.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "byte_stream.h"
#include "db_cleaner.h"
#include "memory_file_system.h"
#include "null_surface.h"
#include "parse_failure.h"
#include "pass_failure.h"
#include "recording_surface.h"

namespace {

// The input handed out in pieces of irregular sizes, as a pipe does.
class PiecedStream final : public qel::ByteStream {
 public:
  explicit PiecedStream(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* data, std::size_t size) override {
    static constexpr std::size_t kPieces[] = {1, 5, 2, 300, 13, 4099, 3};
    const std::size_t piece =
        std::min({size, kPieces[next_++ % std::size(kPieces)], bytes_.size()});
    std::memcpy(data, bytes_.data(), piece);
    bytes_.remove_prefix(piece);
    return piece;
  }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

// What a full parse showed, and the failure that stopped it.
struct FullParse {
  qel::test::RecordingSurface surface;
  std::string failure;
};

void ParseFull(FullParse& out, std::string_view input, bool stream) {
  qel::CDBParser parser;
  parser.Init(&out.surface, &out.surface, "fuzz.sds");
  try {
    if (stream)
      parser.ParseSource("Full", qel::ByteSource::Stream(std::make_unique<PiecedStream>(input)));
    else
      parser.ParseBytes("Full", input);
  } catch (const qel::ParseFailure& failure) {
    out.failure = failure.what();
  }
}

// Every byte of the input, counted.
std::array<std::size_t, 256> Histogram(std::string_view bytes) {
  std::array<std::size_t, 256> counts{};
  for (const char c : bytes) ++counts[static_cast<unsigned char>(c)];
  return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  {
    // A stream shows what the bytes held whole show.
    FullParse whole, streamed;
    ParseFull(whole, input, false);
    ParseFull(streamed, input, true);
    if (streamed.failure != whole.failure || streamed.surface.panes != whole.surface.panes ||
        streamed.surface.warnings != whole.surface.warnings ||
        streamed.surface.messages != whole.surface.messages ||
        streamed.surface.yields != whole.surface.yields)
      std::abort();
  }

  auto fs = std::make_shared<qel::test::MemoryFileSystem>();
  qel::NullSurface surface;
  qel::CDBCleaner cleaner(&surface, fs);
  cleaner.Init(&surface, &surface, "fuzz.sds");
  bool completed = true;
  try {
    cleaner.ParseBytes("FilterDB", input);
  } catch (const qel::PassFailure&) {
    completed = false;
  }
  if (!completed) {
    if (!fs->files.empty()) std::abort();  // a failed pass writes nothing
    return 0;
  }
  // A completed pass ends at the end of the input: the two outputs hold every byte once, and the
  // manifest lists one line per dropped record after its header.
  if (fs->files.size() != 3) std::abort();
  const std::string& manifest = fs->files.at(qel::AbsolutePath(qel::kManifestName));
  if (std::count(manifest.begin(), manifest.end(), '\n') !=
      static_cast<std::ptrdiff_t>(cleaner.Preview().DeductCount()) + 1)
    std::abort();
  // Outputs are swapped in under their absolute names.
  const std::string& dbout = fs->files.at(qel::AbsolutePath("dbout.sds"));
  const std::string& deleted = fs->files.at(qel::AbsolutePath("deleted_objects.sds"));
  if (dbout.size() + deleted.size() != size) std::abort();
  auto counts = Histogram(dbout);
  const auto removed = Histogram(deleted);
  for (std::size_t b = 0; b < 256; ++b) counts[b] += removed[b];
  if (counts != Histogram(input)) std::abort();
  return 0;
}
