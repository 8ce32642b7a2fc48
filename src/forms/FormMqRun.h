// "Run Monte Carlo on this batch" of the MQ options window: the project's Monte Carlo engine
// on every input file of a batch file of the MQData folder, with the Status window and
// Cancel, resuming where outputs exist.
#pragma once

#include <string>

namespace korvant {

struct Context;

// Asks for the batch file (starting in the MQData folder) and runs it as
// MqOptionsRunMonteCarloBatch does. False when nothing was chosen or the run was not a
// success.
bool MqOptionsRunMonteCarlo(Context& ctx);

// Runs every input of the batch file (resuming where outputs exist), with the Status window
// and Cancel, and writes one line per failed input and a summary line to the log. False when
// the batch could not be read, an input failed or the run was cancelled.
bool MqOptionsRunMonteCarloBatch(Context& ctx, const std::string& batch);

}  // namespace korvant
