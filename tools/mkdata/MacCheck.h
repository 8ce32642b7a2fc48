// Build-time check of the five mass absorption coefficient tables: every entry of a line
// that exists must be positive, and must lie within a factor kMacBand of the median of the
// other four tables at the same entry, unless a documented deviation names it. The spread of
// the published compilations is 5-30 % for most entries; a factor of 3 marks an expression
// used beyond its range or a hole, not a difference of opinion between compilations.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "MacLineEnergy.h"
#include "matrix/MacTableCaptions.h"

namespace korvant {

inline constexpr int kMacTableCount = 5;
inline constexpr int kMacElements = 100;
inline constexpr int kMacValuesPerRecord = kMacElements * kMacLineCount;  // 600
inline constexpr double kMacBand = 3.0;

// File name of table t (0..4, the program's table choice 1..5), from the program's own
// caption table.
inline const char* MacTableFile(int t) {
  return kMacTableCaptions[static_cast<std::size_t>(t)].File.data();
}

// One table as written: record (emitter) after record, 600 values each, absorber outer and
// line inner.
using MacTableValues = std::vector<float>;

// Entries that may stand outside the band, with the reason. table is a file name of
// MacTableFile or nullptr for every table; absorbers first..last (inclusive).
struct MacDocumentedDeviation {
  const char* table;
  int emitter;
  int line;  // 1..6 (Ka, Kb, La, Lb, Ma, Mb)
  int absorberFirst, absorberLast;
  const char* reason;
};

// The deviations of the shipped tables that are understood (MacCheck.cpp).
const std::vector<MacDocumentedDeviation>& MacDocumentedDeviations();

struct MacCheckResult {
  std::vector<std::string> failures;              // empty when the tables pass
  std::array<long, kMacTableCount> zeros{};       // entries of existing lines that are not > 0
  std::array<long, kMacTableCount> outOfBand{};   // outside the band, documented or not
  std::array<long, kMacTableCount> documented{};  // of those, covered by a documented reason
};

// lineEv[emitter - 1][line - 1]: the line's energy (eV) in the program's line table; a line
// exists where it is > 0. tables in the order of MacTableFile. A documented deviation that
// covers no out-of-band entry is a failure as well: the list stays true to the tables.
MacCheckResult CheckMacTables(
    const std::array<MacTableValues, kMacTableCount>& tables,
    const std::array<std::array<double, kMacLineCount>, kMacElements>& lineEv,
    const std::vector<MacDocumentedDeviation>& documented);

// Reads the five tables and XLINE.DAT of a program folder and checks them against the
// shipped list of documented deviations. Throws std::runtime_error when a file cannot be
// read or has the wrong size.
MacCheckResult CheckMacTablesInFolder(const std::string& dir);

}  // namespace korvant
