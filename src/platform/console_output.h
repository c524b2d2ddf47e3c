// Setting up the terminal for a command-line program's output.
#pragma once

namespace qel {

// Standard input, output and error carry the program's bytes unchanged (on Windows: binary mode, so
// LF stays LF and CR LF is never doubled), and a console shows them as UTF-8 (its code page is
// put back when the program ends). Nothing to do on POSIX.
void SetUpConsoleOutput();

}  // namespace qel
