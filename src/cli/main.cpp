// qeldb's entry point.
#include <cstring>
#include <iostream>

#include "console_output.h"
#include "interrupts.h"
#include "program_arguments.h"
#include "qeldb.h"
#include "standard_output.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard output must not become the first file opened.
  qel::ReserveStandardStreams();
  // An interrupt stops a pass where it is safe: temporaries removed, old outputs kept.
  qel::InstallInterruptHandlers();
  qel::SetUpConsoleOutput();
  std::ios::sync_with_stdio(false);
  // Standard input is parsed as it arrives, a buffer's worth at a time where the system cannot
  // tell how much has (a pipe on Windows): a large one keeps the reads few.
  static char inputBuffer[std::size_t{1} << 16];
  std::cin.rdbuf()->pubsetbuf(inputBuffer, sizeof inputBuffer);
  qel::cli::StandardOutputBuffer outputBuffer;
  std::ostream out(&outputBuffer);
  const std::vector<std::string> args = qel::ProgramArguments(argc, argv);
  int code = qel::cli::RunQeldb(args, std::cin, out, std::cerr,
                                qel::IsTerminal(qel::StandardStream::kError));
  out.flush();
  if (const int error = outputBuffer.Error()) {
    std::cerr << "qeldb: write error: " << std::strerror(error) << '\n';
    code = qel::cli::kExitFailure;
  }
  return code;
}
