// Reports of a matrix-correction calculation (debug mode) and the element labels and
// result checks that the physical terms share for their messages.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "chem/ChemState.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafOptions.h"

namespace korvant {

struct MatrixEnv;

struct ZafState;
class Ui;

using ElementTableArray = Array1<ElementEntry, MaxElm>;

// Pure-element MAC report: the MAC of every analysed line in every element of the
// composition, then the empirical MACs in use. Debug mode only; box "ZAFPrintMAC2".
bool ZAFPrintMacTable(const MatrixEnv& env, const ZafState& zaf);
// Composition report after a standard calculation: k-ratios, element, oxide and atomic
// percents, then the six factors. Debug mode only; box "ZAFPrintSmp".
bool ZAFPrintSmp(const MatrixEnv& env, const ZafState& zaf);

// The six factors of analysed element i after a standard calculation, in report order:
// absorption A = f(chi) pure / f(chi) composition, fluorescence 1/(1 + ratio), atomic
// number, total A Z / (1 + ratio), stopping-power ratio, backscatter ratio.
std::array<float, 6> ZafSixFactors(const ZafState& zaf, int i);

// "Fe ka": symbol of element position i, a space, its line symbol (no alignment).
std::string ZafElementLine(const ElementTableArray& elements, const ZafState& zaf, int i);
std::string ZafElementLine(const MatrixEnv& env, const ZafState& zaf, int i);

// A physically meaningless term (R, S, f(chi) or k not positive or not finite, R outside
// 0.3..1.05, f(chi) above 1.01). The text names the quantity, element and line (in pure
// element j when j > 0), the model (the caption of option in list) and the overvoltage.
// In a standard calculation (zaf.RefuseByChannel) only channel i is refused: its first
// refusal is kept in zaf.Refusal[i] and true is returned, so the caller stores a neutral 1
// in the slot and goes on. Otherwise the warning box titled procName is shown and false
// returned.
bool ZafNonPhysical(const MatrixEnv& env, ZafState& zaf, std::string_view procName,
                    std::string_view quantity, int i, int j, double value, ZafList list,
                    int option);

// Stores a term of channel i in slot: value when it has a physical meaning, otherwise
// (after ZafNonPhysical, which names shown, by default the value) a neutral 1 for a refused
// channel (faultName names the value in the Fault of a non-finite value). Refused: a value not
// positive and, in a standard calculation, one that is not finite or lies outside [low, high]; in
// other calculations a non-finite value throws the Fault of ZafChecked and the range is not
// applied. False when the calculation stops.
bool ZafStoreTerm(const MatrixEnv& env, ZafState& zaf, float& slot, double value,
                  std::string_view procName, std::string_view quantity, std::string_view faultName,
                  int i, int j, ZafList list, int option, double low = 0.0, double high = HUGE_VAL,
                  std::optional<double> shown = std::nullopt);

[[noreturn]] void ZafNonFiniteFault(const ElementTableArray& elements, const ZafState& zaf,
                                    std::string_view quantity, int i);
[[noreturn]] void ZafNonFiniteFault(const MatrixEnv& env, const ZafState& zaf,
                                    std::string_view quantity, int i);

// value as a single-precision field; a non-finite value (division by zero, logarithm of a
// non-positive number, overflow) throws Fault naming the quantity and element i's line.
inline float ZafChecked(const MatrixEnv& env, const ZafState& zaf, double value,
                        std::string_view quantity, int i) {
  const float v = static_cast<float>(value);
  if (!std::isfinite(v)) ZafNonFiniteFault(env.Chem.ElementTable, zaf, quantity, i);
  return v;
}

}  // namespace korvant
