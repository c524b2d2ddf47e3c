// Reading the database from standard input.
#include "standard_input.h"

#include "byte_buffer.h"
#include "parse_failure.h"
#include "pass_interrupted.h"

namespace qel::cli {

ByteSource ReadWholeInput(std::istream& in) {
  // One block, doubled as it fills: a large block's pages move to the larger one uncopied, so
  // the peak stays near the input's size.
  constexpr std::size_t kFirst = std::size_t{1} << 20;
  ByteBuffer bytes(kFirst);
  std::size_t capacity = kFirst;
  std::size_t total = 0;
  while (in.good()) {
    if (total == capacity) {
      bytes.Grow(2 * capacity, total);
      capacity *= 2;
    }
    in.read(bytes.Data() + total, static_cast<std::streamsize>(capacity - total));
    total += static_cast<std::size_t>(in.gcount());
    StopIfInterrupted();
  }
  if (in.bad()) throw ParseFailure(std::string(kStandardInputName), std::nullopt, "cannot be read");
  return ByteSource(std::move(bytes), static_cast<std::int64_t>(total));
}

}  // namespace qel::cli
