// XRAY.MDB: the X-ray line database of the program folder, an SQLite file with the one
// table Xray (every characteristic emission line of Z = 3..100 in diffraction orders 1 to
// 10 up to 200 angstroms, and every absorption edge flagged "ABS"). The recipe of the
// relative intensities is in docs/data-sources.md.
#pragma once

#include <string>

namespace korvant::mkdata {

inline constexpr const char* kXrayDatabaseName = "XRAY.MDB";

// Writes outDir/XRAY.MDB afresh; throws GenError on a failed check.
void WriteXrayDatabase(const std::string& outDir);

}  // namespace korvant::mkdata
