// Reading the database from standard input.
#include "standard_input.h"

#include <cstring>
#include <memory>
#include <vector>

#include "byte_buffer.h"
#include "parse_failure.h"
#include "pass_interrupted.h"

namespace qel::cli {

ByteSource ReadWholeInput(std::istream& in) {
  // Pieces first, then one block of the exact size: at most twice the input at the peak.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> pieces;
  std::size_t lastFill = kPiece;
  std::size_t total = 0;
  while (in.good()) {
    if (lastFill == kPiece) {
      pieces.push_back(std::make_unique_for_overwrite<char[]>(kPiece));
      lastFill = 0;
    }
    in.read(pieces.back().get() + lastFill, static_cast<std::streamsize>(kPiece - lastFill));
    const auto got = static_cast<std::size_t>(in.gcount());
    lastFill += got;
    total += got;
    StopIfInterrupted();
  }
  if (in.bad()) throw ParseFailure(std::string(kStandardInputName), std::nullopt, "cannot be read");
  ByteBuffer bytes(total);
  std::size_t at = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t size = i + 1 < pieces.size() ? kPiece : lastFill;
    if (size) std::memcpy(bytes.Data() + at, pieces[i].get(), size);
    at += size;
    pieces[i].reset();
  }
  return ByteSource(std::move(bytes), static_cast<std::int64_t>(total));
}

}  // namespace qel::cli
