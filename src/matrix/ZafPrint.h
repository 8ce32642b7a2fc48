// Reports of a matrix-correction calculation (debug mode) and the element labels and
// result checks that the physical terms share for their messages.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "chem/ChemState.h"
#include "matrix/ZafOptions.h"

namespace korvant {

struct Context;
struct ZafState;
class Ui;

using ElementTableArray = Array1<ElementEntry, MaxElm>;

// What a physical term reads besides its working record: the selections it follows, the
// element table that names the elements in its messages, and the Ui that shows its boxes.
// Built from the Context by the caller of the passes; the terms see nothing else of it.
struct TermEnv {
  const ZafOptions& Options;
  const ElementTableArray& Elements;
  Ui& ui;
};
TermEnv MakeTermEnv(Context& ctx);

// Pure-element MAC report: the MAC of every analysed line in every element of the
// composition, then the empirical MACs in use. Debug mode only; box "ZAFPrintMAC2".
bool ZAFPrintMAC2(Context& ctx, const ZafState& zaf);
// Composition report after a standard calculation: k-ratios, element, oxide and atomic
// percents, then the six factors. Debug mode only; box "ZAFPrintSmp".
bool ZAFPrintSmp(Context& ctx, const ZafState& zaf);

// The six factors of analysed element i after a standard calculation, in report order:
// absorption A = f(chi) pure / f(chi) composition, fluorescence 1/(1 + ratio), atomic
// number, total A Z / (1 + ratio), stopping-power ratio, backscatter ratio.
std::array<float, 6> ZafSixFactors(const ZafState& zaf, int i);

// "Fe ka": symbol of element position i, a space, its line symbol (no alignment).
std::string ZafElementLine(const ElementTableArray& elements, const ZafState& zaf, int i);
std::string ZafElementLine(const Context& ctx, const ZafState& zaf, int i);

// A physically meaningless term (R <= 0, S <= 0, f(chi) <= 0, k <= 0): shows the warning
// titled procName that names the quantity, element and line (in pure element j when
// j > 0), the model (the caption of option in list) and the overvoltage, and returns false.
bool ZafNonPhysical(const TermEnv& env, const ZafState& zaf, std::string_view procName,
                    std::string_view quantity, int i, int j, double value, ZafList list,
                    int option);
bool ZafNonPhysical(Context& ctx, const ZafState& zaf, std::string_view procName,
                    std::string_view quantity, int i, int j, double value, ZafList list,
                    int option);

[[noreturn]] void ZafNonFiniteFault(const ElementTableArray& elements, const ZafState& zaf,
                                    std::string_view quantity, int i);
[[noreturn]] void ZafNonFiniteFault(const Context& ctx, const ZafState& zaf,
                                    std::string_view quantity, int i);

// value as a single-precision field; a non-finite value (division by zero, logarithm of a
// non-positive number, overflow) throws Fault naming the quantity and element i's line.
inline float ZafChecked(const Context& ctx, const ZafState& zaf, double value,
                        std::string_view quantity, int i) {
  const float v = static_cast<float>(value);
  if (!std::isfinite(v)) ZafNonFiniteFault(ctx, zaf, quantity, i);
  return v;
}
inline float ZafChecked(const TermEnv& env, const ZafState& zaf, double value,
                        std::string_view quantity, int i) {
  const float v = static_cast<float>(value);
  if (!std::isfinite(v)) ZafNonFiniteFault(env.Elements, zaf, quantity, i);
  return v;
}

}  // namespace korvant
