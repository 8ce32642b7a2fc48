// The element data that mkdata takes from xraylib: symbols, atomic weights, the six
// analytical line energies, the nine edge energies and the fluorescence yields, and the
// writers of XLINE.DAT, XEDGE.DAT and XFLUR.DAT.
#pragma once

#include <string>

#include "xray/XraySymbols.h"

namespace korvant::mkdata {

inline constexpr int kElements = 100;
inline constexpr double kHcEvAngstrom = 12398.54;  // lambda (A) = 12398.54 / E (eV)

// Element symbol as xraylib writes it ("Fe"); throws when xraylib has none.
std::string XraySymbol(int z);
// Atomic weight (g/mol); throws when xraylib has none.
double XrayAtomicWeight(int z);
// Energy in eV of line 1..6, as written to XLINE.DAT (single precision); 0 when none.
float LineEnergyEv(int z, int line);
// Energy in eV of edge 1..9 (K, L1, L2, L3, M1..M5); 0 when none.
float EdgeEnergyEv(int z, int edge);
// Fluorescence yield of the initial shell of line 1..6 (K for Ka and Kb, L3 for La, L2
// for Lb, M5 for Ma, M4 for Mb); 0 when the line or the yield is not tabulated.
float LineYield(int z, int line);

// Write XLINE.DAT, XEDGE.DAT and XFLUR.DAT into outDir.
void WriteElementDataFiles(const std::string& outDir);

}  // namespace korvant::mkdata
