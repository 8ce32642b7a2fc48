// Evaluation of the matrix corrections against measured k-ratios: for each correction
// selection (a preset or the individual selections, with a MAC table) the k-ratio of every
// measured binary is calculated by the program's own matrix correction, and the ratios
// k_calc / k_meas are summarised. The calculations run on every core, each thread with a
// working record and report sink of its own on the program's data, read-only; the MAC
// tables are read once per table and shared.
#pragma once

#include <string>
#include <vector>

#include "evaluation/MeasuredKRatios.h"
#include "matrix/ZafOptions.h"

namespace korvant {

struct ChemEnv;
struct MatrixEnv;
struct Sample;

// The measured binary of row as a standard record: the emitting element analysed with its
// line, the matrix element an absorber without a line (so a line of it that the beam
// cannot excite never refuses the row), the measured fractions, beam energy and take-off
// angle. The element data are not loaded yet. False after InitSample's box.
bool MeasuredBinary(const ChemEnv& env, const MeasuredKRatio& row, Sample& s);
// The fractions, beam energy and take-off angle of row into the binary s.
void ApplyMeasurement(const MeasuredKRatio& row, Sample& s);

// Which selections an evaluation compares.
enum class EvaluationSet {
  Current,       // the selections of the run
  AllPresets,    // presets 1..10 with the MAC table of the run
  AllMacTables,  // the selections of the run with each of the five MAC tables
  Grid,          // presets 1..10 x MAC tables 1..5
};

struct EvaluationSelection {
  std::string Label;  // "Pouchou and Pichoir - Full / MAC30"
  ZafOptions Options;
};

std::vector<EvaluationSelection> EvaluationSelections(const ZafOptions& current, EvaluationSet set);

// The result of one measured binary under one selection.
struct EvaluationRow {
  float KCalculated = 0.0f;
  float Ratio = 0.0f;        // k_calc / k_meas; 0 when refused
  float Overvoltage = 0.0f;  // E0 / Ec of the emitting line
  bool Refused = false;
  std::string Refusal;  // the text of the refusal
};

// Statistics of the ratios of the rows that were not refused.
struct EvaluationSummary {
  int N = 0;        // rows calculated
  int Refused = 0;  // rows refused
  double Mean = 0.0, StandardDeviation = 0.0, Median = 0.0;
  // Shares of the calculated rows with |ratio - 1| within 2 %, 5 % and 10 %.
  double Within2 = 0.0, Within5 = 0.0, Within10 = 0.0;
};

EvaluationSummary SummariseRatios(const std::vector<EvaluationRow>& rows);

struct EvaluationResult {
  std::vector<EvaluationSelection> Selections;
  std::vector<EvaluationSummary> Summaries;      // per selection
  std::vector<std::vector<EvaluationRow>> Rows;  // [selection][row of the file]
  double Seconds = 0.0;                          // wall time of the calculations
  int Threads = 0;
};

// Evaluate every selection on file. Reports progress with Cancel; false after a
// refusal titled "EvaluateCorrections" (a MAC table that cannot be read, an option
// combination the program refuses) or when cancelled. threads = 0: one per core.
bool EvaluateCorrections(const MatrixEnv& env, const MeasuredKRatioFile& file,
                         const std::vector<EvaluationSelection>& selections,
                         EvaluationResult& result, int threads = 0);

}  // namespace korvant
