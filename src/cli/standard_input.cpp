// Reading the database from standard input.
#include "standard_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "byte_buffer.h"
#include "parse_failure.h"
#include "pass_interrupted.h"

namespace qel::cli {

ByteSource ReadWholeInput(std::istream& in) {
  // One block, doubled as it fills: a large block's pages move to the larger one uncopied, so
  // the peak stays near the input's size. Each read asks for one piece at most: a read waits
  // for all it asks for, and an interrupt is looked for between reads.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  ByteBuffer bytes(kPiece);
  std::size_t capacity = kPiece;
  std::size_t total = 0;
  int error = 0;  // what the system said of a read that failed, when it said anything
  while (in.good()) {
    if (total == capacity) {
      bytes.Grow(2 * capacity, total);
      capacity *= 2;
    }
    errno = 0;
    in.read(bytes.Data() + total, static_cast<std::streamsize>(std::min(capacity - total, kPiece)));
    if (in.bad()) error = errno;
    total += static_cast<std::size_t>(in.gcount());
    StopIfInterrupted();
  }
  if (in.bad())
    throw ParseFailure(std::string(kStandardInputName), std::nullopt,
                       error ? std::string("cannot be read: ") + std::strerror(error)
                             : std::string("cannot be read"));
  return ByteSource(std::move(bytes), static_cast<std::int64_t>(total));
}

}  // namespace qel::cli
