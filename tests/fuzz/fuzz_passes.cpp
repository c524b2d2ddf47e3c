// Fuzzing the full parse and the filter pass over any bytes, in memory.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "db_cleaner.h"
#include "memory_file_system.h"
#include "null_surface.h"
#include "parse_failure.h"
#include "pass_failure.h"

namespace {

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
    qel::NullSurface surface;
    qel::CDBParser parser;
    parser.Init(&surface, &surface, "fuzz.sds");
    try {
      parser.ParseBytes("Full", input);
    } catch (const qel::ParseFailure&) {
    }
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
