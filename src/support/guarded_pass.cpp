// One failure path for every front.
#include "guarded_pass.h"

#include <new>
#include <system_error>

#include "pass_failure.h"
#include "pass_interrupted.h"

namespace qel {

PassOutcome RunGuarded(const std::string& fileName, const std::function<void()>& pass) {
  using Kind = PassOutcome::Kind;
  try {
    pass();
    return {};
  } catch (const PassFailure& failure) {
    return {Kind::kFailed, failure.what(), 0};
  } catch (const PassInterrupted& interrupt) {
    return {Kind::kInterrupted,
            PassFailure::Compose(fileName, std::nullopt,
                                 "the pass was interrupted (" + SignalName(interrupt.Signal()) +
                                     "); nothing was written"),
            interrupt.Signal()};
  } catch (const std::bad_alloc&) {
    return {Kind::kFailed,
            PassFailure::Compose(fileName, std::nullopt, "out of memory; the pass cannot go on"),
            0};
  } catch (const std::system_error& error) {
    return {Kind::kFailed, PassFailure::Compose(fileName, std::nullopt, error.what()), 0};
  }
}

}  // namespace qel
