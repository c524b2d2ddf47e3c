// Standard input, output and error as plain descriptors.
#pragma once

#include <cstddef>

namespace qel {

enum class StandardStream { kInput = 0, kOutput = 1, kError = 2 };

// A standard stream the program was started without is held by a read-only placeholder, so
// that no file opened later takes its number, and writes to it fail instead of landing there.
void ReserveStandardStreams();
bool IsTerminal(StandardStream stream);
// Writes all of data; 0, or the errno of the failure.
int WriteStandard(StandardStream stream, const char* data, std::size_t size);

}  // namespace qel
