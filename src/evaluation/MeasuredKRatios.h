// Measured k-ratio files: binary compositions measured against the pure emitting element,
// one measurement a line, for judging the matrix corrections against measurement. The
// example POUCHOU.DAT of the program folder holds Pouchou and Pichoir's compilation of 826
// such measurements. Layout (text, list form, as every data file of the program):
//
//   "title of the file"
//   "Al", "ka", "Fe", 20, 52.5, .241, .124
//
// fields: emitting element, its line (ka kb la lb ma mb), matrix element, beam energy
// (keV), take-off angle (degrees), mass fraction of the emitting element, measured k-ratio
// (relative to the pure emitting element). Blank lines are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvant {

struct ChemEnv;

struct MeasuredKRatio {
  int FileLine = 0;  // line of the file, for messages
  int EmitterZ = 0;
  int XrayLine = 0;  // 1..6 ka..mb
  int MatrixZ = 0;
  float KiloVolts = 0.0f;
  float TakeOff = 0.0f;       // degrees
  float MassFraction = 0.0f;  // of the emitting element
  float KMeasured = 0.0f;
};

struct MeasuredKRatioFile {
  std::string Path;
  std::string Title;
  std::vector<MeasuredKRatio> Rows;
};

// The measured k-ratio file at path. A file that is missing, holds no measurement, or has a
// line that is not a measurement (unknown element or line, a number out of its range) is
// refused with a warning titled "EvaluateReadKRatios" naming the line.
std::optional<MeasuredKRatioFile> EvaluateReadKRatios(const ChemEnv& env, const std::string& path);

// "Fe ka in Al" of row (display symbols).
std::string MeasuredKRatioLabel(const ChemEnv& env, const MeasuredKRatio& row);

}  // namespace korvant
