// The reference tables of the Xray menu, written to the log: emission energies (or
// wavelengths) of the six analytical lines, absorption-edge energies (or wavelengths),
// fluorescent yields, and the mass absorption coefficients of one emitter's lines in every
// absorber from the selected MAC table.
#pragma once

#include <string>

namespace korvant {

struct Context;

enum class XrayTable { Emission = 1, Edge = 2, FluorescentYield = 3, Mac = 4 };
enum class XrayTableUnit { KeV = 1, Angstroms = 2 };

// The menu commands: asks "Display the x-ray table values in angstrom units?" for the
// emission and edge tables (Cancel ends the command) and the emitter symbol for the MAC
// table (an empty answer ends it), builds the table and writes it to the log.
bool XrayGetTable(Context& ctx, XrayTable table);

// Table texts (empty after a failure's box, with nothing written).
std::string XrayGetEmissionTable(Context& ctx, XrayTableUnit unit);
std::string XrayGetEdgeTable(Context& ctx, XrayTableUnit unit);
std::string XrayGetFluorescentYieldTable(Context& ctx);
std::string XrayGetMACTable(Context& ctx, const std::string& emitter);

// The building blocks shared with the command line: the same tables without questions.
bool XrayWriteTable(Context& ctx, XrayTable table, XrayTableUnit unit, const std::string& emitter);

}  // namespace korvant
