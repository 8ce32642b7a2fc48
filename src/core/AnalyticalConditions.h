// The default operating conditions of the run.
#pragma once

#include <cstdint>
#include <string>

namespace korvant {

struct AnalyticalConditions {
  float KiloVolts = 15.0f;    // beam energy, keV
  float Takeoff = 40.0f;      // X-ray take-off angle, degrees
  float BeamCurrent = 30.0f;  // nA
  float BeamSize = 2.0f;      // micrometres
  bool ForceBeamSize = false;
  int16_t ColumnConditionMethod = 0;  // 0 analytical conditions, 1 column-condition string
  std::string ColumnConditionString;  // at most 64 characters
  std::string SX50PreAcquireString;   // at most 256 characters
  std::string SX50PostAcquireString;  // at most 256 characters

  bool operator==(const AnalyticalConditions&) const = default;
};

// Conditions with nothing read yet: the four numbers 0 (the configuration reader fills
// what the file gives; InitConditions supplies the defaults of the rest).
inline AnalyticalConditions UnreadConditions() {
  AnalyticalConditions c;
  c.KiloVolts = c.Takeoff = c.BeamCurrent = c.BeamSize = 0.0f;
  return c;
}

}  // namespace korvant
