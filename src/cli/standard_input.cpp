// Reading the database from standard input.
#include "standard_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "byte_stream.h"
#include "parse_failure.h"
#include "pass_interrupted.h"

namespace qel::cli {

namespace {

// Hands out what has arrived: a read that asked for a whole piece would wait for all of it, and
// a header that is broken could not fail before the piece was in.
class IstreamByteStream final : public ByteStream {
 public:
  explicit IstreamByteStream(std::istream& in) : in_(in) {}

  std::size_t Read(char* data, std::size_t size) override {
    errno = 0;
    const auto most = static_cast<std::streamsize>(std::min<std::size_t>(size, kMostAtOnce));
    std::streamsize n = in_.good() ? in_.readsome(data, most) : 0;
    // Nothing buffered: wait for one byte, then take what came with it.
    if (n == 0 && in_.good() && in_.peek() != std::istream::traits_type::eof()) {
      n = in_.readsome(data, most);
      if (n == 0) {
        in_.read(data, 1);
        n = in_.gcount();
      }
    }
    if (in_.bad()) Fail();
    StopIfInterrupted();
    return static_cast<std::size_t>(n);
  }

 private:
  // A read asks for no more than this: the window it fills is a few times as large.
  static constexpr std::size_t kMostAtOnce = std::size_t{1} << 20;

  [[noreturn]] void Fail() const {
    const int error = errno;  // what the system said of the read, when it said anything
    throw ParseFailure(std::string(kStandardInputName), std::nullopt,
                       error ? std::string("cannot be read: ") + std::strerror(error)
                             : std::string("cannot be read"));
  }

  std::istream& in_;
};

}  // namespace

ByteSource StandardInputSource(std::istream& in) {
  return ByteSource::Stream(std::make_unique<IstreamByteStream>(in));
}

}  // namespace qel::cli
