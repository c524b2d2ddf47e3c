// "-" on qeldb's command line: the database read from standard input, or the export written to
// standard output.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "byte_source.h"

namespace qel::cli {

// The operand that stands for a standard stream.
inline constexpr std::string_view kStandardStreamOperand = "-";
// The input's name in messages ("(standard input): byte N: REASON").
inline constexpr std::string_view kStandardInputName = "(standard input)";

inline bool IsStandardStream(std::string_view operand) { return operand == kStandardStreamOperand; }

// Reads the stream to its end into one block of memory, the source a pass reads whole. Nobody
// else can rewrite a pipe, so nothing is checked for change. Throws ParseFailure naming the
// standard input when it cannot be read, std::bad_alloc when memory runs out.
ByteSource ReadWholeInput(std::istream& in);

}  // namespace qel::cli
