// Texts made of one measured part per roster entry, sent on in pieces of about a MiB: a text of
// a huge roster needs no memory of its own size.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "decimal_text.h"
#include "roster_entry.h"

namespace qel {

// length(entry) measures an entry's part; put(cursor, entry) writes exactly that; emit(piece)
// takes each piece of whole parts, in order.
template <typename Length, typename Put, typename Emit>
void InMeasuredPieces(std::span<const RosterEntry> entries, Length length, Put put, Emit emit) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string piece;
  for (std::size_t from = 0; from < entries.size();) {
    std::size_t to = from;
    std::size_t size = 0;
    while (to < entries.size() && (to == from || size + length(entries[to]) <= kPiece))
      size += length(entries[to++]);
    piece.resize(size);
    TextCursor text(piece);
    for (; from < to; ++from) put(text, entries[from]);
    text.Finish();
    emit(std::string_view(piece));
  }
}

}  // namespace qel
