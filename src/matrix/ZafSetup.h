// Set-up of a matrix-correction calculation: the composition is copied from a Sample into
// the working record (oxygen appended for an oxide composition), line, edge and yield data
// are read, the MAC matrix is filled, and the physical terms run in their fixed order for
// the pure elements and for the composition. Also the small numerical helpers the terms
// share.
#pragma once

#include <string>

#include "chem/ChemState.h"

namespace korvant {

struct MatrixEnv;

struct Sample;
struct ZafState;

// Standard of known composition, or binary composition built for alpha factors: they differ
// in the checks of the set-up, the take-off fall-back and the messages' title.
enum class ZafVariant { Standard, Binary };

// Set-up steps up to the MAC matrix: copy the composition, append oxygen for an oxide
// composition, oxygen ratios, ZAFReadLn, ZAFReadMu. The binary variant expects the sample
// after ZAFGetOxygenChannel with its take-off already defaulted. Refusals are warnings
// titled "ZAFStd" (standard) or "ZAFSetZAF" (binary).
bool ZAFSetupComposition(const MatrixEnv& env, ZafState& zaf, Sample& sample, ZafVariant variant);

// The pure pass (mode 0): backscatter coefficients, mean ionisation, then absorption,
// stopping power, backscatter for stopping-power option 6 (it needs the phi(rho z) integral
// of the absorption term) or stopping power, backscatter, absorption otherwise, then
// fluorescence.
bool ZAFPurePass(const MatrixEnv& env, ZafState& zaf);
// The sample pass (mode 1): mean ionisation, backscatter coefficients, the same three-term
// order as the pure pass, fluorescence.
bool ZAFSamplePass(const MatrixEnv& env, ZafState& zaf);

// The whole set-up through the pure-element report, on a cleared working record and
// fluorescence record, for either variant (binary: the debug
// lines, the take-off default and ZAFGetOxygenChannel first, the f(x) warnings after the
// pure pass).
bool ZAFSetupAndPurePass(const MatrixEnv& env, ZafState& zaf, Sample& sample, ZafVariant variant);
// Binary variant (alpha-factor binaries) on the working record zaf.
bool ZAFSetZAF(const MatrixEnv& env, ZafState& zaf, Sample& binary);

// Line, edge and yield data of positions 1..ElementCount (added oxygen included) from
// XEDGE.DAT, XLINE.DAT and XFLUR.DAT; critical energy and overvoltage.
bool ZAFReadLn(const MatrixEnv& env, ZafState& zaf);

// Fluorescent yield of line 1..6 (Ka..Mb) of element z from the fits (may be negative).
float ZAFCalculateFlurYield(int z, int line);
// Logarithmic integral li(x) = Ei(ln x) by its series. Throws Fault when not finite.
float ZAFFNLint(float x);
// exp(x^2) erfc(x), Abramowitz and Stegun 7.1.26. Throws Fault when not finite.
float ZAFErrorFunction(float x);
// MAC of element i's line in the composition: sum over j of MassFraction[j] Mac[i][j].
float ZAFSampleMac(const ZafState& zaf, int i);

// Symbol of element position i as written in messages and reports (from the element table
// by the integer part of AtomicNumber), and the line symbols "ka" .. "mb" (1..6).
std::string ZafSymbol(const MatrixEnv& env, const ZafState& zaf, int i);
std::string ZafSymbol(const Array1<ElementEntry, MaxElm>& elements, const ZafState& zaf, int i);
std::string ZafSymbolOfZ(const MatrixEnv& env, int z);
std::string ZafSymbolOfZ(const Array1<ElementEntry, MaxElm>& elements, int z);
std::string ZafLineSymbol(int line);
// Position 1..6 of a line symbol (case and surrounding blanks ignored), 0 when unknown.
int ZafLineIndexOf(const std::string& symbol);
// Edge symbols "k", "l1", "l2", "l3", "m1" .. "m5" (1..9).
std::string ZafEdgeSymbol(int edge);
// Edge 1..9 ionised by line 1..6: Ka, Kb -> K; La -> L3; Lb -> L2; Ma -> M5; Mb -> M4.
int ZafEdgeOfLine(int line);

}  // namespace korvant
