// Start-up reading of the program folder's data files in their fixed order: the whole-file
// checks of the binary tables and ABSORB.DAT (xray/DataFileChecks.h), crystals,
// elements, motors and scalers, charges (created first when missing), detectors (created
// first when missing), the three peak-calibration tables. A failure has already shown its
// message; the start-up chain then ends the program.
#pragma once

#include <string>

namespace korvant {

struct Context;

bool InitDataFiles(Context& ctx);

// For the stand-alone engine: the program folder (ProgramPath with a trailing separator),
// its crystal list and element table, and the default correction options. False with a
// message when a file is missing or unreadable.
bool McLoadProgramData(Context& ctx, const std::string& programFolder, std::string& error);

}  // namespace korvant
