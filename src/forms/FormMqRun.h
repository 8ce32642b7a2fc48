// "Run Monte Carlo on this batch" of the MQ options window: the project's Monte Carlo engine
// on every input file of a batch file of the MQData folder, with the Status window and
// Cancel, resuming where outputs exist.
#pragma once

namespace korvant {

struct Context;

// Asks for the batch file (starting in the MQData folder), runs it and writes one line per
// failed input and a summary line to the log. False when nothing was chosen, the batch could
// not be read, an input failed or the run was cancelled.
bool MqOptionsRunMonteCarlo(Context& ctx);

}  // namespace korvant
