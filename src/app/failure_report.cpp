// The start-up failure box's text and title.
#include "failure_report.h"

#include <new>
#include <system_error>

#include "app_version.h"

namespace qel {

std::string FailureReport::Text() const {
  // Number 7 gives "Error:  7 - ..." with two blanks, -7 gives "Error: -7 - ..." with one.
  return "Error: " + std::string(number < 0 ? "" : " ") + std::to_string(number) + " - " +
         description;
}

FailureReport DescribeFailure(std::exception_ptr failure) {
  try {
    // Rethrown so the handlers can sort it by type; failure must not be null.
    std::rethrow_exception(failure);
  } catch (const StartupError& e) {
    return {e.Number(), e.what(), e.Source()};
  } catch (const std::bad_alloc&) {
    return {kOutOfMemoryError, "Out of memory", kAppTitle};
  } catch (const std::system_error& e) {
    return {e.code().value(), e.what(), kAppTitle};
  } catch (const std::exception& e) {
    // Has to follow the handlers above: their types derive from std::exception and would lose
    // their own numbers here.
    return {kInternalError, e.what(), kAppTitle};
  } catch (...) {
    return {kInternalError, "Internal error", kAppTitle};
  }
}

}  // namespace qel
