#include "chem/Convert.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"

namespace korvant {

namespace {

using Table = Array1<ElementEntry, MaxElm>;

float awOxygen(const Table& table) {
  return table[kOxygenEntry].AtomicWeight;
}

// Atomic weight of a symbol, or nullopt when it is not in the table.
std::optional<float> atomicWeightOf(const ChemState& chem, std::string_view symbol) {
  const int entry = ConvertSymbolEntry(chem.ElementTable, symbol);
  if (entry == 0) return std::nullopt;
  return chem.ElementTable[static_cast<std::size_t>(entry)].AtomicWeight;
}

// Shared body of the two electron-fraction conversions: weights Z^exponent (w/A).
bool weightToElectron(const ChemEnv& env, const char* procName, int n, float exponent, bool powered,
                      const ChannelArray<float>& atomicNumbers,
                      const ChannelArray<float>& atomicWeights, const ChannelArray<float>& weights,
                      ChannelArray<float>& fractions) {
  return guard(env.Out, procName, [&] {
    ChannelArray<float> terms;
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
      const float z = powered ? std::pow(atomicNumbers[idx(i)], exponent) : atomicNumbers[idx(i)];
      terms[idx(i)] = z * ConvertDivide(weights[idx(i)], atomicWeights[idx(i)]);
      sum += terms[idx(i)];
    }
    if (sum == 0.0f) {
      env.Out.warning(procName, "Sum of concentrations is zero");
      return false;
    }
    for (int i = 1; i <= n; ++i) fractions[idx(i)] = checkFinite(terms[idx(i)] / sum, procName);
    return true;
  });
}

}  // namespace

int ConvertSymbolEntry(const Array1<ElementEntry, MaxElm>& table, std::string_view symbol) {
  // Runs for every element of every standard listed: an entry whose first letter differs
  // (case aside) is passed over without the full comparison.
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  const std::size_t first = symbol.find_first_not_of(' ');
  const char letter = first == std::string_view::npos ? ' ' : upper(symbol[first]);
  for (int e = 1; e <= MaxElm; ++e) {
    const std::string& entry = table[static_cast<std::size_t>(e)].Symbol;
    if (!entry.empty() && entry[0] != ' ' && letter != ' ' && upper(entry[0]) != letter) continue;
    if (TextEqualNoCase(entry, symbol)) return e;
  }
  return 0;
}

float ConvertDivide(float numerator, float denominator) {
  if (denominator == 0.0f) fault("Division by zero");
  const float q = numerator / denominator;
  if (!std::isfinite(q)) fault("Overflow");
  return q;
}

namespace {

// Weights per formula unit of an element's oxide: the cations AW(M)c and the whole oxide
// AW(M)c + AW(O)o; nullopt for a symbol that is not in the table.
struct OxideUnit {
  float cationWeight;
  float oxideWeight;
};
std::optional<OxideUnit> oxideUnit(const ChemState& chem, std::string_view symbol, int cations,
                                   int oxygens) {
  const auto aw = atomicWeightOf(chem, symbol);
  if (!aw) return std::nullopt;
  const float cationWeight = *aw * static_cast<float>(cations);
  return OxideUnit{cationWeight,
                   cationWeight + awOxygen(chem.ElementTable) * static_cast<float>(oxygens)};
}

}  // namespace

std::optional<float> ConvertOxdToElm(const ChemEnv& env, float oxidePercent,
                                     std::string_view symbol, int cations, int oxygens) {
  return guard(env.Out, "ConvertOxdToElm", [&]() -> std::optional<float> {
    const auto unit = oxideUnit(env.Chem, symbol, cations, oxygens);
    if (!unit) return 0.0f;
    if (oxygens == 0) return oxidePercent;
    return ConvertDivide(oxidePercent * unit->cationWeight, unit->oxideWeight);
  });
}

std::optional<float> ConvertElmToOxd(const ChemEnv& env, float elementPercent,
                                     std::string_view symbol, int cations, int oxygens) {
  return guard(env.Out, "ConvertElmToOxd", [&]() -> std::optional<float> {
    const auto unit = oxideUnit(env.Chem, symbol, cations, oxygens);
    if (!unit) return 0.0f;
    if (oxygens == 0) return elementPercent;
    return ConvertDivide(elementPercent * unit->oxideWeight, unit->cationWeight);
  });
}

bool ConvertWeightToAtomic(const ChemEnv& env, int n, const ChannelArray<float>& atomicWeights,
                           const ChannelArray<float>& weights, ChannelArray<float>& fractions) {
  return guard(env.Out, "ConvertWeightToAtomic", [&] {
    ChannelArray<float> moles;
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
      moles[idx(i)] = ConvertDivide(weights[idx(i)], atomicWeights[idx(i)]);
      sum += moles[idx(i)];
    }
    ChannelArray<float> result = fractions;
    for (int i = 1; i <= n; ++i)
      result[idx(i)] = sum == 0.0f ? 0.0f : ConvertDivide(moles[idx(i)], sum);
    fractions = result;
    return true;
  });
}

std::optional<float> ConvertWeightToAtom(const ChemEnv& env, int n, int index,
                                         const ChannelArray<float>& weights,
                                         const ChannelArray<std::string>& symbols) {
  return guard(env.Out, "ConvertWeightToAtom", [&]() -> std::optional<float> {
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
      if (const auto aw = atomicWeightOf(env.Chem, symbols[idx(i)]))
        sum += ConvertDivide(weights[idx(i)], *aw);
    }
    if (sum <= 0.0f) {
      env.Out.warning("ConvertWeightToAtom", "Bad atomic sum = " + NumStr(sum));
      return std::nullopt;
    }
    const auto aw = atomicWeightOf(env.Chem, symbols[idx(index)]);
    if (!aw) return 0.0f;
    return ConvertDivide(100.0f * ConvertDivide(weights[idx(index)], *aw), sum);
  });
}

std::optional<float> ConvertAtomToWeight(const ChemEnv& env, int n, int index,
                                         const ChannelArray<float>& atoms,
                                         const ChannelArray<std::string>& symbols) {
  return guard(env.Out, "ConvertAtomToWeight", [&]() -> std::optional<float> {
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
      if (const auto aw = atomicWeightOf(env.Chem, symbols[idx(i)])) sum += atoms[idx(i)] * *aw;
    }
    checkFinite(sum, "ConvertAtomToWeight");
    if (sum <= 0.0f) {
      env.Out.warning("ConvertAtomToWeight", "Bad atomic or formula sum = " + NumStr(sum));
      return std::nullopt;
    }
    const auto aw = atomicWeightOf(env.Chem, symbols[idx(index)]);
    if (!aw) return 0.0f;
    return ConvertDivide(100.0f * atoms[idx(index)] * *aw, sum);
  });
}

bool ConvertWeightToElectron(const ChemEnv& env, int n, const ChannelArray<float>& atomicNumbers,
                             const ChannelArray<float>& atomicWeights,
                             const ChannelArray<float>& weights, ChannelArray<float>& fractions) {
  return weightToElectron(env, "ConvertWeightToElectron", n, 1.0f, false, atomicNumbers,
                          atomicWeights, weights, fractions);
}

bool ConvertWeightToElectronWeighted(const ChemEnv& env, int n, float exponent,
                              const ChannelArray<float>& atomicNumbers,
                              const ChannelArray<float>& atomicWeights,
                              const ChannelArray<float>& weights, ChannelArray<float>& fractions) {
  return weightToElectron(env, "ConvertWeightToElectron2", n, exponent, true, atomicNumbers,
                          atomicWeights, weights, fractions);
}

std::optional<float> ConvertChargeBalance(const ChemEnv& env, int n,
                                          const ChannelArray<float>& atomicWeights,
                                          const ChannelArray<float>& weights,
                                          const ChannelArray<float>& charges) {
  ChannelArray<float> fractions;
  if (!ConvertWeightToAtomic(env, n, atomicWeights, weights, fractions)) return std::nullopt;
  return guard(env.Out, "ConvertChargeBalance", [&]() -> std::optional<float> {
    float balance = 0.0f;
    for (int i = 1; i <= n; ++i) balance += fractions[idx(i)] * charges[idx(i)];
    return balance;
  });
}

std::optional<float> ConvertHalogensToOxygen(const ChemEnv& env, int n,
                                             const ChannelArray<std::string>& symbols,
                                             const ChannelArray<float>& weights) {
  return guard(env.Out, "ConvertHalogensToOxygen", [&]() -> std::optional<float> {
    // F, Cl, Br, I: one oxygen (charge -2) is equivalent to two univalent halogen atoms.
    static constexpr std::array<int, 4> kHalogenEntries{9, 17, 35, 53};
    const Table& table = env.Chem.ElementTable;
    float oxygen = 0.0f;
    for (const int entry : kHalogenEntries) {
      const ElementEntry& halogen = table[idx(entry)];
      for (int i = 1; i <= n; ++i) {
        if (!TextEqualNoCase(symbols[idx(i)], halogen.Symbol)) continue;
        oxygen += ConvertDivide(weights[idx(i)] * awOxygen(table), 2.0f * halogen.AtomicWeight);
        break;
      }
    }
    return oxygen;
  });
}

std::optional<float> ConvertOxygenFromCations(const ChemEnv& env, const Sample& sample) {
  return guard(env.Out, "ConvertOxygenFromCations", [&]() -> std::optional<float> {
    float oxygen = 0.0f;
    for (int i = 1; i <= sample.ChannelCount; ++i) {
      if (i == sample.OxygenChannel) continue;
      const auto oxide =
          ConvertElmToOxd(env, sample.WeightPercents[idx(i)], sample.ElementSymbols[idx(i)],
                          sample.NumCations[idx(i)], sample.NumOxygens[idx(i)]);
      if (!oxide) return std::nullopt;
      oxygen += *oxide - sample.WeightPercents[idx(i)];
    }
    return oxygen;
  });
}

std::optional<float> ConvertTotalToExcess(const ChemEnv& env, const Sample& analysis,
                                          const Sample& composition) {
  return guard(env.Out, "ConvertTotalToExcess", [&]() -> std::optional<float> {
    const std::string& oxygenSymbol = env.Chem.ElementTable[kOxygenEntry].Symbol;
    int oxygenChannel = 0;
    for (int i = 1; i <= composition.ChannelCount && oxygenChannel == 0; ++i) {
      if (TextEqualNoCase(composition.ElementSymbols[idx(i)], oxygenSymbol)) oxygenChannel = i;
    }
    if (oxygenChannel == 0) return 0.0f;
    const float totalOxygen = composition.WeightPercents[idx(oxygenChannel)];
    if (analysis.OxideOrElemental == OxideOrElementalMode::Elemental) return totalOxygen;

    float required = 0.0f;
    for (int i = 1; i <= composition.ChannelCount; ++i) {
      const std::string& symbol = composition.ElementSymbols[idx(i)];
      int cations = composition.NumCations[idx(i)];
      int oxygens = composition.NumOxygens[idx(i)];
      // The analysis definition's stoichiometry wins for the elements it names.
      for (int j = 1; j <= analysis.ChannelCount; ++j) {
        if (!TextEqualNoCase(analysis.ElementSymbols[idx(j)], symbol)) continue;
        cations = analysis.NumCations[idx(j)];
        oxygens = analysis.NumOxygens[idx(j)];
        break;
      }
      const float weight = composition.WeightPercents[idx(i)];
      const auto oxide = ConvertElmToOxd(env, weight, symbol, cations, oxygens);
      if (!oxide) return std::nullopt;
      required += *oxide - weight;
    }
    return totalOxygen - required;
  });
}

bool ConvertMinerals(const ChemEnv& env, MineralValueTable& values, const Sample& sample) {
  return guard(env.Out, "ConvertMinerals", [&] {
    // Elements of each group in row order: olivine Fo Fa; feldspar Ab An Or; pyroxene
    // Wo En Fs; garnet Gr Py Alm Sp.
    static const std::array<std::vector<std::string>, 5> kGroups{{
        {},
        {"mg", "fe"},
        {"na", "ca", "k"},
        {"ca", "mg", "fe"},
        {"ca", "mg", "fe", "mn"},
    }};
    const int type = sample.EndMemberNumber;
    if (type < 1 || type > 4) return true;
    const auto& group = kGroups[idx(type)];

    for (int line = 1; line <= sample.LineCount; ++line) {
      if (sample.LineStatus[idx(line)] != -1) continue;
      std::array<int, 4> channels{};
      float sum = 0.0f;
      for (std::size_t k = 0; k < group.size(); ++k) {
        for (int i = 1; i <= sample.ChannelCount; ++i) {
          if (!TextEqualNoCase(sample.ElementSymbols[idx(i)], group[k])) continue;
          channels[k] = i;
          sum += values[idx(i)][idx(line)];
          break;
        }
      }
      if (sum <= 0.0f) {
        // A data line of this record carries no line number of its own, so 0 is shown.
        env.Out.warning("ConvertMinerals", "Zero sum on line " + NumStr(0.0f));
        return false;
      }
      // Read every member before writing: a member's channel may be one of rows 1 to 4.
      std::array<std::optional<float>, 4> members{};
      for (std::size_t k = 0; k < group.size(); ++k) {
        if (channels[k] != 0)
          members[k] = ConvertDivide(100.0f * values[idx(channels[k])][idx(line)], sum);
      }
      for (std::size_t k = 0; k < 4; ++k) {
        if (k >= group.size())
          values[k + 1][idx(line)] = 0.0f;
        else if (members[k])
          values[k + 1][idx(line)] = *members[k];
      }
    }
    return true;
  });
}

}  // namespace korvant
