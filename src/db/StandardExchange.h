// The ASCII standard exchange file (default standard.dat): every standard of the database
// as a block of seven CR LF lines, the number and quoted name, the quoted description, the
// display-as-oxide flag and element count, then per element the quoted symbols, cation
// counts, oxygen counts and elemental weight percents in 8-character columns. Read back
// with the list-input rules, so a block whose values are spread differently over its
// lines still reads in the same order.
#pragma once

#include <string>

namespace korvant {

struct Context;
struct Sample;
class ListModel;

// Choose and open the exchange file: mode 1 export (a new file), mode 2 import. Opens the
// standard database first when none is open. Cancel fails silently.
bool StandardOpenDATFile(Context& ctx, int mode, ListModel& list);

// Close the exchange file (the menu command does so after the import or export).
void StandardCloseDATFile(Context& ctx);

// Write every standard of the standard index, with Status-window progress and cancel.
bool StandardWriteDATFile(Context& ctx);
// Write one block.
bool StandardWriteDATSample(Context& ctx, const Sample& sample);

// Read every block and store it: a new number is added, an existing one replaced after the
// question. Stops at the first failure; what was stored before stays stored.
bool StandardReadDATFile(Context& ctx);
// Read one block into sample; lineCounter counts the lines read so far (for messages).
bool StandardReadDATSample(Context& ctx, int& lineCounter, Sample& sample);

}  // namespace korvant
