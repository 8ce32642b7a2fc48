// Data initialisation of the start-up chain (after InitFiles and InitINI) and the welcome
// banner of the log.
#pragma once

#include <string>

namespace korvant {

struct Context;

// Process-wide defaults, the Debug Mode disk log, the required-file check and the data
// files, the default operating conditions, and the welcome banner once per run. false
// after its message when a step fails (the program then ends).
bool InitData(Context& ctx);

// "KORVANT v. 6.09": the program name and version.
std::string ProgramNameAndVersion(const Context& ctx);

}  // namespace korvant
