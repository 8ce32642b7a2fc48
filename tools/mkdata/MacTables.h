// Generator of the mass absorption coefficient files of the program folder: the five MAC
// tables (LINEMU.DAT, CITZMU.DAT, MCMASTER.DAT, MAC30.DAT, MACJTA.DAT), the McMaster fit
// coefficients ABSORB.DAT and MACTABLES.TXT, which says what each table of this
// installation holds.
#pragma once

#include <string>

namespace korvant {

// Writes the seven files into outDir (same bytes on every run). On failure returns false
// with the reason in error; a file is either written whole or left as it was.
bool WriteMacTables(const std::string& outDir, std::string& error);

}  // namespace korvant
