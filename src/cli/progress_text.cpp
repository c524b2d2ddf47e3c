// The progress line's text.
#include "progress_text.h"

#include <cstdio>

namespace qel::cli {

namespace {
// Less than this and the rate says little.
constexpr auto kEstimateAfter = std::chrono::milliseconds(500);

// Units are decimal: 999999 stays "999999 bytes", while 1000000 becomes "1.0 MB".
std::string SizeText(std::int64_t bytes) {
  char text[32];
  if (bytes < 1000000)
    std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
  else if (bytes < 1000000000)
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  else
    std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(bytes) / 1e9);
  return text;
}

// Rounds to whole seconds before choosing the form, so 59.6 becomes 60 and reads "about 1 min 0 s
// left", not "about 60 s left".
std::string TimeLeftText(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  if (whole < 1) return "less than a second left";
  if (whole < 60) return "about " + std::to_string(whole) + " s left";
  return "about " + std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s left";
}
}  // namespace

std::string ProgressText(std::string_view phase, std::int64_t done, std::int64_t total,
                         std::chrono::steady_clock::duration elapsed) {
  std::string text(phase);
  if (total < 0) return text + ": " + SizeText(done) + " read";
  // With a total of zero there is no share to show, so the phase stands alone.
  if (total == 0) return text;
  // The division truncates, so 999 of 1000 shows 99%; 100% appears only once done reaches total.
  const auto percent = done >= total ? 100 : static_cast<int>(done * 100 / total);
  text += ": " + std::to_string(percent) + "% of " + SizeText(total);
  // A done of zero would divide by zero below. With 40 of 100 bytes done after 2 s, the rest takes
  // 2 * 60 / 40 = 3 s.
  if (done > 0 && done < total && elapsed >= kEstimateAfter) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    text += ", " +
            TimeLeftText(seconds * static_cast<double>(total - done) / static_cast<double>(done));
  }
  return text;
}

}  // namespace qel::cli
