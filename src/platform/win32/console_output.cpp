// A Windows console set to UTF-8, the C runtime's standard streams to binary mode.
#include "console_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace qel {

namespace {
UINT originalCodePage = 0;
void PutCodePageBack() { ::SetConsoleOutputCP(originalCodePage); }
}  // namespace

void SetUpConsoleOutput() {
  // std::cout and std::cerr write through the C runtime, which in text mode makes LF CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A database piped in ("-") is read byte for byte: no CR LF folded, no Ctrl+Z taken as its end.
  _setmode(_fileno(stdin), _O_BINARY);
  originalCodePage = ::GetConsoleOutputCP();
  if (originalCodePage != 0 && originalCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
    std::atexit(PutCodePageBack);
}

}  // namespace qel
