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

// The stream as a source a pass reads as its bytes arrive; in must outlive it. Nobody else can
// rewrite a pipe, so nothing is checked for change. A read that fails throws ParseFailure naming
// the standard input; an interrupt is looked for after every read.
ByteSource StandardInputSource(std::istream& in);

}  // namespace qel::cli
