// The start-up failure box: its number, description and reporting component, from a failure.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace qel {

// A start-up failure that names its own number and reporting component.
class StartupError : public std::runtime_error {
 public:
  StartupError(int number, std::string source, const std::string& description)
      : std::runtime_error(description), number_(number), source_(std::move(source)) {}
  int Number() const { return number_; }
  const std::string& Source() const { return source_; }

 private:
  int number_;
  std::string source_;
};

// The numbers the start-up box has always used for failures that carry none of their own.
inline constexpr int kOutOfMemoryError = 7;
inline constexpr int kInternalError = 51;

struct FailureReport {
  int number = kInternalError;
  std::string description;
  std::string source;  // the reporting component; the program's own code names the application

  // "Error: " + number (a blank before it when not negative) + " - " + description.
  std::string Text() const;
  // The component's name followed at once by "Error".
  std::string Title() const { return source + "Error"; }
};

// Describes the failure in flight (an exception pointer from a catch-all).
FailureReport DescribeFailure(std::exception_ptr failure);

}  // namespace qel
