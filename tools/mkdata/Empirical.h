// The empirical coefficient files of the program folder (EMPMAC.DAT, EMPAPF.DAT,
// EMPFAC.DAT, EMPPHA.DAT): hand-written in data/tables, checked here and copied.
#pragma once

#include <string>
#include <vector>

#include "Elements.h"

namespace korvant::mkdata {

void WriteEmpiricalFiles(const std::vector<ElementDefaults>& elements, const std::string& tablesDir,
                         const std::string& outDir);

}  // namespace korvant::mkdata
