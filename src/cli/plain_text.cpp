// qeldb's plain output.
#include "plain_text.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "windows1252_text.h"

namespace qel::cli {

namespace {
constexpr std::size_t kSlice = std::size_t{1} << 16;
// A Windows-1252 byte takes at most three bytes of UTF-8.
constexpr std::size_t kConvertedMax = 3 * kSlice + 1;

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Whether any of the 8 bytes is a CR or over 0x7F: those are the bytes that change.
bool AnyChanges(std::uint64_t word) {
  const std::uint64_t cr = word ^ (kOnes * '\r');
  return ((word | ((cr - kOnes) & ~cr)) & kHighBits) != 0;
}
}  // namespace

void PlainTextWriter::Write(std::string_view bytes) {
  for (std::size_t from = 0; from < bytes.size(); from += kSlice)
    WriteSlice(bytes.substr(from, kSlice));
}

void PlainTextWriter::WriteSlice(std::string_view bytes) {
  if (!converted_) converted_ = std::make_unique<char[]>(kConvertedMax);
  char* out = converted_.get();
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  if (pendingCr_ && at < end) {
    pendingCr_ = false;
    if (*at != '\n') *out++ = '\r';
  }
  while (at < end) {
    // Runs of plain ASCII, the most of any pane, are copied 16 bytes or a word at a time.
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi8('\r');
    while (end - at >= 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      // The room after out is three times the bytes left, so 16 may always be stored.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
      const int changes = _mm_movemask_epi8(_mm_or_si128(chunk, _mm_cmpeq_epi8(chunk, crs)));
      if (changes == 0) {
        at += 16;
        out += 16;
        continue;
      }
      const int unchanged = __builtin_ctz(static_cast<unsigned>(changes));
      at += unchanged;
      out += unchanged;
      break;
    }
#endif
    for (std::uint64_t word; end - at >= 8; at += 8, out += 8) {
      std::memcpy(&word, at, 8);
      if (AnyChanges(word)) break;
      std::memcpy(out, at, 8);
    }
    if (at == end) break;
    const auto byte = static_cast<unsigned char>(*at++);
    if (byte == '\r') {
      // A CR LF becomes its LF; a CR at the end waits for the next piece.
      if (at == end)
        pendingCr_ = true;
      else if (*at != '\n')
        *out++ = '\r';
    } else if (byte >= 0x80) {
      out = PutWindows1252HighAsUtf8(out, byte);
    } else {
      *out++ = static_cast<char>(byte);
    }
  }
  out_.write(converted_.get(), static_cast<std::streamsize>(out - converted_.get()));
}

void PlainTextWriter::Finish() {
  if (!pendingCr_) return;
  pendingCr_ = false;
  out_.put('\r');
}

std::string PlainText(std::string_view bytes) {
  std::ostringstream out;
  {
    PlainTextWriter writer(out);
    writer.Write(bytes);
  }
  return out.str();
}

}  // namespace qel::cli
