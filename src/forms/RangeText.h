// The allowed range of a number box, said in a refusal after its message: "Must be between 1
// and 50." (both ends allowed), "Must be above 0 and below 50." (neither), "Must be above 0.1
// and at most 100." (the upper only).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace korvant {

// Whole numbers in full (10000000), others to seven digits, so that a limit kept as a float
// (0.005f) reads as typed.
inline std::string RangeNumberText(double v) {
  char buffer[48];
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
  else
    std::snprintf(buffer, sizeof buffer, "%.7g", v);
  return buffer;
}

inline std::string AllowedRange(double low, double high, bool lowAllowed = true,
                                bool highAllowed = true) {
  if (lowAllowed && highAllowed)
    return " Must be between " + RangeNumberText(low) + " and " + RangeNumberText(high) + ".";
  return std::string(" Must be ") + (lowAllowed ? "at least " : "above ") + RangeNumberText(low) +
         " and " + (highAllowed ? "at most " : "below ") + RangeNumberText(high) + ".";
}

}  // namespace korvant
