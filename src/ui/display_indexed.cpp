// Decoding and indexing in two sweeps over pieces of the bytes: the first counts what each piece
// becomes (characters, line breaks), so that the second can write every piece straight to its
// place in the one text and the one index. The player pane of a large campaign runs to tens of
// megabytes, and the window shows nothing until it is ready.
#include "display_indexed.h"

#include <algorithm>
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

// Counted without a branch per byte: a CR LF is one character and one break, a lone CR or LF
// one break.
void Count(Piece& piece) {
  qsizetype crs = 0, lfs = 0, crlfs = 0;
  const auto* const in = reinterpret_cast<const unsigned char*>(piece.begin);
  const qsizetype size = piece.end - piece.begin;
  for (qsizetype i = 0; i < size; ++i) {
    crs += in[i] == '\r';
    lfs += in[i] == '\n';
  }
  for (qsizetype i = 0; i + 1 < size; ++i) crlfs += (in[i] == '\r') & (in[i + 1] == '\n');
  piece.characters = size - crlfs;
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
