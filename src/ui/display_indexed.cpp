// Decoding and indexing in two sweeps over pieces of the bytes: the first counts what each piece
// becomes (characters, line breaks), so that the second can write every piece straight to its
// place in the one text and the one index. The player pane of a large campaign runs to tens of
// megabytes, and the window shows nothing until it is ready.
#include "display_indexed.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "windows1252.h"

namespace qel {

namespace {

// Below this a piece is not worth a thread.
constexpr std::size_t kMinPiece = 1 << 20;
constexpr int kMaxPieces = 8;

struct Piece {
  const char* begin = nullptr;
  const char* end = nullptr;
  qsizetype characters = 0;  // once decoded
  qsizetype breaks = 0;      // line breaks in it
  qsizetype textAt = 0;      // where its characters go in the text
  qsizetype startsAt = 0;    // where the starts of the lines after its breaks go in the index
};

// A CR LF is one character and one break, a lone CR or LF one break. Breaks come every few
// dozen bytes: memchr finds each faster than a loop over the bytes counts them.
void Count(Piece& piece) {
  const char* const end = piece.end;
  if (piece.begin == end) return;  // memchr wants a pointer, which an empty text may not have
  qsizetype crs = 0, lfs = 0, crlfs = 0;
  auto next = [end](const char* from, char byte) {
    return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
  };
  for (const char* at = next(piece.begin, '\n'); at; at = next(at + 1, '\n')) ++lfs;
  for (const char* at = next(piece.begin, '\r'); at; at = next(at + 1, '\r')) {
    ++crs;
    if (at + 1 != end && at[1] == '\n') ++crlfs;
  }
  piece.characters = (end - piece.begin) - crlfs;
  piece.breaks = crs + lfs - crlfs;
}

void Decode(const Piece& piece, char16_t* text, qsizetype* starts) {
  const std::array<char16_t, 256>& characters = Windows1252Characters();
  char16_t* out = text + piece.textAt;
  qsizetype* start = starts + piece.startsAt;
  for (const char* in = piece.begin; in != piece.end;) {
    const auto byte = static_cast<unsigned char>(*in++);
    if (byte == '\r') {
      *out++ = u'\n';
      *start++ = out - text;
      if (in != piece.end && *in == '\n') ++in;
      continue;
    }
    *out++ = characters[byte];
    if (byte == '\n') *start++ = out - text;
  }
}

// Runs work on every piece, the first on this thread.
template <typename Work>
void InParallel(std::vector<Piece>& parts, const Work& work) {
  std::vector<std::jthread> helpers;
  for (std::size_t i = 1; i < parts.size(); ++i) helpers.emplace_back([&, i] { work(parts[i]); });
  work(parts[0]);
}

}  // namespace

LineIndexedText DisplayIndexed(std::string_view bytes, int pieces) {
  if (pieces <= 0) {
    const auto threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    pieces =
        std::clamp(static_cast<int>(bytes.size() / kMinPiece), 1, std::min(threads, kMaxPieces));
  }
  // Cut anywhere but inside a CR LF, so that each piece reads its breaks alone.
  std::vector<Piece> parts(static_cast<std::size_t>(pieces));
  const char* cut = bytes.data();
  const char* const end = bytes.data() + bytes.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const char* next =
        i + 1 == parts.size() ? end : bytes.data() + bytes.size() * (i + 1) / parts.size();
    next = std::max(next, cut);
    if (next != end && next != bytes.data() && next[-1] == '\r' && *next == '\n') ++next;
    parts[i].begin = cut;
    parts[i].end = cut = next;
  }

  InParallel(parts, Count);
  // Where each piece goes, and room for all: the pages are touched by the pieces' threads as
  // they write.
  qsizetype characters = 0, breaks = 0;
  for (Piece& piece : parts) {
    piece.textAt = characters;
    piece.startsAt = 1 + breaks;
    characters += piece.characters;
    breaks += piece.breaks;
  }
  QString text(characters, Qt::Uninitialized);
  std::vector<qsizetype> starts(static_cast<std::size_t>(1 + breaks));
  starts[0] = 0;
  auto* const characterData = reinterpret_cast<char16_t*>(text.data());
  InParallel(parts, [&](Piece& piece) { Decode(piece, characterData, starts.data()); });
  return LineIndexedText::OfIndexedText(std::move(text), std::move(starts));
}

}  // namespace qel
