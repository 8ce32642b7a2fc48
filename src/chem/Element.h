// The element table and the element checks of a sample.
//
// Start-up readers (ELEMENTS.DAT, CHARGES.DAT) and the symbol tables; the per-sample gate
// before every matrix-correction calculation: ElementGetData validates the element
// symbols and X-ray lines of a sample (ElementCheckElement), fills its per-channel element
// data (ElementLoadArrays) and checks line energies and overvoltages (ElementCheckXray).
#pragma once

#include <string>

#include "chem/ChemState.h"

namespace korvant {

class ListInput;
class Ui;
struct ChemState;
struct Sample;

inline constexpr const char* kElementsFileName = "ELEMENTS.DAT";
inline constexpr const char* kChargesFileName = "CHARGES.DAT";

// Fill XraySymbols (ka kb la lb ma mb, blank) and EdgeSymbols (k l1 l2 l3 m1..m5).
void InitXraySymbols(ChemState& chem);

// Reads the 100 records of the opened ELEMENTS.DAT into the element table (all fields but
// the charge), line n into entry n: atomic number, symbol, display symbol, default line,
// default crystal, atomic weight, cations, oxygens. A line is accepted when it holds
// exactly these eight fields, 1 <= Z <= 100, the two symbols are equal ignoring case and
// blanks, the line is one of the six line symbols, the crystal one of the 40 crystal names,
// 1 <= weight <= 254, 1 <= cations <= 9 and 0 <= oxygens <= 9; otherwise "Invalid element
// data in " + path + " on line " + n (warning "InitElements", false). Needs the crystal
// list.
bool InitElements(Ui& ui, ListInput& in, const CrystalList& crystals, ChemState& chem);

// Writes CHARGES.DAT from the element table: per entry the atomic number, the display
// symbol in double quotes and the default charge, 2 x oxygens / cations rounded to the
// nearest integer (halves to even), -1 for an element without oxide, then 0 for the noble
// gases He, Ne, Ar, Kr, Xe, Rn and -2 for oxygen.
bool InitChargesCreate(Ui& ui, const std::string& path, const ChemState& chem);

// Reads the charges of the opened CHARGES.DAT (three fields a line, the first two
// ignored) into entries 1..100; a charge outside -10..10 or a malformed line gives
// "Invalid charge data in " + path + " on line " + n (warning "InitCharges", false).
bool InitCharges(Ui& ui, ListInput& in, ChemState& chem);

// Position 1..100 of a symbol in the element table (case and surrounding blanks
// ignored); 0 when none.
int ElementIndex(const ChemState& chem, const std::string& symbol);

// Table index of the symbol with its oxide formula (fe, 2, 3 -> "Fe2O3") and trimmed
// display symbol; 0 after "Element " + symbol + " is not a legal element symbol" (warning
// "ElementGetSymbols") when the symbol is not in the table.
int ElementGetSymbols(Ui& ui, const ChemState& chem, const std::string& symbol, int cations,
                      int oxygens, std::string& oxideFormula, std::string& displaySymbol);
int ElementGetSymbols(Report& out, const ChemState& chem, const std::string& symbol, int cations,
                      int oxygens, std::string& oxideFormula, std::string& displaySymbol);

// The gate before every calculation: refuses a sample without analysed elements, then
// ElementCheckElement, ElementLoadArrays and ElementCheckXray in message-box mode.
bool ElementGetData(const ChemEnv& env, Sample& sample);

// Every non-blank symbol of channels 1..40 must be an element and every analysed channel
// must have one of the six line symbols; a sample without analysed elements is refused.
bool ElementCheckElement(const ChemEnv& env, Sample& sample);

// Oxide formulas, display symbols, atomic numbers and weights of channels 1..ChannelCount
// (the others cleared), and the default take-off and kilovolts for the sample and its
// channels where they are 0.
bool ElementLoadArrays(const ChemEnv& env, Sample& sample);

// Line indexes and line energies of the analysed channels, and the overvoltage check
// against each line's absorption edge. mode 1 reports problems in warning boxes, any other
// mode in the log. A channel with a problem is not analysed (line index 7, line blank) and
// the check fails; H and He are silently not analysed; an overvoltage above 1 but at most
// 1.1 is accepted with a warning line in the log.
bool ElementCheckXray(const ChemEnv& env, int mode, Sample& sample);

}  // namespace korvant
