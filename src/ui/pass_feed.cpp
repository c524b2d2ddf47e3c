// The pruning phase read from its caption.
#include "pass_feed.h"

#include <charconv>

namespace qel {

// Splits a caption at " of ": "12 of 300" gives done 12 and total 300. Without it, or without
// leading digits, a count stays 0.
PassStep PassFeed::PruningStep(std::string_view caption) {
  PassStep step{"Pruning", 0, 0};
  constexpr std::string_view kOf = " of ";
  const std::size_t of = caption.find(kOf);
  if (of == std::string_view::npos) return step;
  std::from_chars(caption.data(), caption.data() + of, step.done);
  const std::string_view total = caption.substr(of + kOf.size());
  std::from_chars(total.data(), total.data() + total.size(), step.total);
  return step;
}

}  // namespace qel
