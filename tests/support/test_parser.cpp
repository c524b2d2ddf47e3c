// Temporary folders and file helpers for the tests.
#include "test_parser.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace qel::test {

// Gives a test a folder of its own and moves bytes in and out of it unchanged. Construction tries
// up to 100 random names and throws if none was free; destruction removes the folder with its
// contents.
TempDir::TempDir() {
  // A new name each try: create_directory says whether it was there already.
  static std::mt19937_64 names(std::random_device{}());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "qeltest-%012llx",
                  static_cast<unsigned long long>(names() & 0xFFFFFFFFFFFFULL));
    if (std::filesystem::create_directory(base / name)) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form reports a failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(const std::string& name, std::string_view bytes) const {
  const auto file = path_ / name;
  // Binary mode keeps line feeds from becoming CR LF on Windows, so byte counts and offsets in the
  // tests hold.
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace qel::test
