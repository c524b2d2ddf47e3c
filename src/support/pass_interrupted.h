// A pass stopped by an interrupt (SIGINT, SIGTERM, SIGHUP): not a failure of the file.
#pragma once

#include <exception>

#include "interrupts.h"

namespace qel {

class PassInterrupted : public std::exception {
 public:
  explicit PassInterrupted(int signal) : signal_(signal) {}
  int Signal() const { return signal_; }
  const char* what() const noexcept override { return "the pass was interrupted"; }

 private:
  int signal_;
};

// Called wherever a pass can stop without harm.
inline void StopIfInterrupted() {
  if (const int signal = PendingInterrupt()) throw PassInterrupted(signal);
}

}  // namespace qel
