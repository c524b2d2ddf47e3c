// qeldb's entry point.
#include <unistd.h>

#include <iostream>

#include "qeldb.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return qel::cli::RunQeldb(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
