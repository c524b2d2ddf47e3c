// Loading the input database file whole into memory, read-only.
#pragma once

#include <string>

#include "byte_source.h"

namespace qel {

// Opens the file read-only, checks that it is a regular file and reads it whole. The file is
// not mapped: the server may truncate its autosave while the tool runs. Throws ParseFailure
// naming the file and the reason when it cannot.
ByteSource LoadInputFile(const std::string& path);

// The same checks, then the file is read as the pass goes, through a window of its own.
ByteSource OpenStreamingInput(const std::string& path);

}  // namespace qel
