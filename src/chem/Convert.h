// Stateless conversions between the views of a composition: oxide and element weight
// percent, weight to atomic and electron fractions, stoichiometric and excess oxygen, the
// oxygen equivalent of halogens, the charge balance and mineral end members.
//
// Symbols are matched against the element table's Symbol ignoring case and surrounding
// blanks; AW(x) is the table's atomic weight of x and oxygen is always entry 8. Lists are
// 1-based channel arrays; n entries are used. Every procedure shows its refusals in a
// warning box and an unexpected fault (a division by zero, a subscript out of range) in
// an error box, both titled with its own name, and then returns nullopt / false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chem/ChemState.h"
#include "core/Sample.h"

namespace korvant {

inline constexpr int kOxygenEntry = 8;  // ElementTable entry of oxygen
inline constexpr int kIronEntry = 26;   // ElementTable entry of iron

// Table entry 1..100 of a symbol (ignoring case and surrounding blanks), 0 when absent.
int ConvertSymbolEntry(const Array1<ElementEntry, MaxElm>& table, std::string_view symbol);

// a / b for the conversions: a zero denominator is the fault "Division by zero", a
// non-finite quotient the fault "Overflow" (shown by the calling procedure's guard).
float ConvertDivide(float numerator, float denominator);

// element % = oxide % x AW(M)c / (AW(M)c + AW(O)o); 0 for an unknown symbol; the input
// unchanged when oxygens is 0.
std::optional<float> ConvertOxdToElm(const ChemEnv& env, float oxidePercent,
                                     std::string_view symbol, int cations, int oxygens);
// oxide % = element % x (AW(M)c + AW(O)o) / (AW(M)c); 0 for an unknown symbol; the input
// unchanged when oxygens is 0. A cation count of 0 (with oxygens) is a division by zero.
std::optional<float> ConvertElmToOxd(const ChemEnv& env, float elementPercent,
                                     std::string_view symbol, int cations, int oxygens);

// Atomic fractions (w/A normalised); all 0 when every weight is 0. An atomic weight of 0
// is a division by zero. fractions is written only on success.
bool ConvertWeightToAtomic(const ChemEnv& env, int n, const ChannelArray<float>& atomicWeights,
                           const ChannelArray<float>& weights, ChannelArray<float>& fractions);

// Atomic percent of entry index; unknown symbols are left out of the sum and give 0.
// A sum <= 0 is refused with "Bad atomic sum = <S>".
std::optional<float> ConvertWeightToAtom(const ChemEnv& env, int n, int index,
                                         const ChannelArray<float>& weights,
                                         const ChannelArray<std::string>& symbols);

// Weight percent of entry index from atom counts or formula coefficients. A sum <= 0 is
// refused with "Bad atomic or formula sum = <S>".
std::optional<float> ConvertAtomToWeight(const ChemEnv& env, int n, int index,
                                         const ChannelArray<float>& atoms,
                                         const ChannelArray<std::string>& symbols);

// Electron fractions Z(w/A) / sum Z(w/A); ConvertWeightToElectronWeighted weights with Z^exponent.
// A zero sum is refused with "Sum of concentrations is zero", fractions left untouched.
bool ConvertWeightToElectron(const ChemEnv& env, int n, const ChannelArray<float>& atomicNumbers,
                             const ChannelArray<float>& atomicWeights,
                             const ChannelArray<float>& weights, ChannelArray<float>& fractions);
bool ConvertWeightToElectronWeighted(const ChemEnv& env, int n, float exponent,
                              const ChannelArray<float>& atomicNumbers,
                              const ChannelArray<float>& atomicWeights,
                              const ChannelArray<float>& weights, ChannelArray<float>& fractions);

// Net charge per atom: sum of atomic fraction x charge. 0 for a neutral composition with
// correct valences; positive when the cation charge exceeds the anion charge.
std::optional<float> ConvertChargeBalance(const ChemEnv& env, int n,
                                          const ChannelArray<float>& atomicWeights,
                                          const ChannelArray<float>& weights,
                                          const ChannelArray<float>& charges);

// Weight % of oxygen charge-equivalent to the F, Cl, Br and I of the composition (one
// oxygen replaces two univalent halogen atoms): sum w x AW(O) / (2 AW(X)), the first entry
// of each halogen only.
std::optional<float> ConvertHalogensToOxygen(const ChemEnv& env, int n,
                                             const ChannelArray<std::string>& symbols,
                                             const ChannelArray<float>& weights);

// Oxygen carried by the cations by stoichiometry, weight %: sum over the channels other
// than the sample's OxygenChannel of (oxide % - element %).
std::optional<float> ConvertOxygenFromCations(const ChemEnv& env, const Sample& sample);

// Oxygen in excess of what the cations require, weight % (negative when deficient).
// analysis supplies the mode (OxideOrElemental 2: the total oxygen is returned) and,
// for its symbols, the cations and oxygens; composition supplies symbols and weights.
// 0 when the composition has no oxygen.
std::optional<float> ConvertTotalToExcess(const ChemEnv& env, const Sample& analysis,
                                          const Sample& composition);

// Value table of modal analysis: values[channel][line], the atomic percent of each of the
// sample's elements per data line.
using MineralValueTable = Array1<LineArray<float>, MaxChannels>;

// End-member proportions (olivine Fo/Fa, feldspar Ab/An/Or, pyroxene Wo/En/Fs, garnet
// Gr/Py/Alm/Sp by the sample's EndMemberNumber) written in place over the first four rows
// of every data line in use. A line without any of the group's elements stops with
// "Zero sum on line  0" (no line number is stored with a data line).
bool ConvertMinerals(const ChemEnv& env, MineralValueTable& values, const Sample& sample);

}  // namespace korvant
