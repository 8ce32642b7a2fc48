#include "matrix/Fluorescence.h"

#include <cmath>
#include <string>

#include "core/Failure.h"
#include "core/Format.h"
#include "matrix/MassAbsorption.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafTerms.h"

namespace korvant {

namespace {

// The lines through which an element excites another (in this order), whatever line it is
// analysed on: the alpha line of each shell stands for the shell's emission, as in Reed's
// model.
constexpr int kExcitingLines[] = {kZafLineKa, kZafLineLa, kZafLineMa};

bool IsAnalysedLine(int line) {
  return line >= kZafLineKa && line <= kZafLineMb;
}

// The alpha line of the shell an analysed line comes from (Ka for Kb, La for Lb, Ma for Mb).
// Fluorescence adds ionisations of that shell, which feed its beta line as they feed its
// alpha line, so a beta line takes the alpha line's excitation types, shell factors and
// jump factor; its own edge and its own absorption stay in the ratio.
int ShellAlphaLine(int line) {
  return line == kZafLineKb ? kZafLineKa : line == kZafLineLb ? kZafLineLa
                                         : line == kZafLineMb ? kZafLineMa
                                                              : line;
}

bool FluorescenceSetup(const MatrixEnv& env, ZafState& zaf, FluorescenceState& fl) {
  const ZafOptions& options = env.Options;
  const bool debug = env.Debug;
  const int n = zaf.ElementCount;
  // The MACs of line l of fluorescer k in every element depend on k and l only: they are
  // filled the first time that line excites another, and after that only their outcome (a
  // missing MAC stops the fluorescence) is used again. In debug mode they are filled for
  // every excited line, so that each gets its report lines.
  struct MacFill {
    bool done = false;
    bool missing = false;
  };
  ZafVector<Array1<MacFill, MaxRay>> fills;
  for (int j = 1; j <= n; ++j) {
    if (!IsAnalysedLine(zaf.LineIndex[j])) continue;
    const int lineJ = ShellAlphaLine(zaf.LineIndex[j]);
    const float window = lineJ == kZafLineKa ? 5.0f : 3.5f;
    const float ecJ = zaf.CriticalEnergy[j];
    const float e0J = zaf.BeamEnergy[j];
    for (int k = 1; k <= n; ++k) {
      fl.FluorescenceType[k][j] = 0;
      for (int l : kExcitingLines) {
        if (l == kZafLineMa && options.FluorescenceOption == 2) continue;
        const float energy = zaf.LineEnergies[k][l];
        if (!(energy > ecJ && energy <= ecJ + window)) continue;
        const int edge = ZafEdgeOfLine(l);
        const float edgeEnergy = zaf.EdgeEnergies[k][edge];
        if (!(edgeEnergy < e0J)) continue;
        if (edgeEnergy == 0.0f) {
          env.Out.line("WARNING in ZAFFlu- " + ZafSymbol(env, zaf, k) + " " + ZafEdgeSymbol(edge) +
                       " absorption edge is zero");
          continue;
        }
        if (static_cast<int>(zaf.AtomicNumber[k]) == static_cast<int>(zaf.AtomicNumber[j]))
          continue;
        fl.FluorescenceType[k][j] = static_cast<int16_t>((lineJ - 1) * 6 + l);
        if (debug)
          env.Out.line("WARNING in ZAFFLU- the " + ZafLineSymbol(zaf.LineIndex[j]) + " line of " +
                       ZafSymbol(env, zaf, j) + " is excited by the " + ZafLineSymbol(l) +
                       " line of " + ZafSymbol(env, zaf, k));
        fl.FluorescerOvervoltage[k][j] =
            ZafChecked(env, zaf, e0J / edgeEnergy, "fluorescer overvoltage", j);
        MacFill& fill = fills[k][l];
        if (!fill.done || debug) {
          fill = {true, false};
          // The MACs of k's own analysed line are in the MAC matrix already.
          const bool primary = l == zaf.LineIndex[k];
          const ZafVector<float>& macOfK = zaf.Mac[k];
          ZafVector<Array1<float, MaxRay>>& fluorescerMacOfK = fl.FluorescerMac[k];
          for (int i = 1; i <= n; ++i) {
            float mac = 0.0f;
            if (primary) {
              mac = macOfK[i];
            } else {
              const std::optional<float> loaded = ZAFLoadMac(env, zaf, k, l, i);
              if (!loaded) return false;
              mac = *loaded;
            }
            if (!(mac > 0.0f)) {
              mac = 1.0f;
              fill.missing = true;
              if (debug)
                env.Out.line("WARNING in ZAFFlu- MAC not loaded for " + ZafSymbol(env, zaf, k) +
                             " " + ZafLineSymbol(l) + " in " + ZafSymbol(env, zaf, i) +
                             ", fluorescence contribution will not be calculated for this line.");
            }
            fluorescerMacOfK[i][l] = mac;
          }
        }
        if (fill.missing) fl.FluorescenceType[k][j] = 0;
      }
    }

    // Edge-jump factor (r - 1)/r of the ionised shell of j.
    const float z = zaf.AtomicNumber[j];
    if (lineJ == kZafLineKa)
      fl.JumpFactor[j] = static_cast<float>(1.11728 - 0.07368 * std::log(z));
    else if (lineJ == kZafLineLa)
      fl.JumpFactor[j] = 0.95478f - 0.00259f * z;
    else
      fl.JumpFactor[j] = 0.5f;

    for (int k = 1; k <= n; ++k) {
      const int type = fl.FluorescenceType[k][j];
      if (type == 0) continue;
      int yieldLine = kZafLineKa;
      if (type == 3 || type == 15 || type == 27) yieldLine = kZafLineLa;
      if (type == 5 || type == 17 || type == 29) yieldLine = kZafLineMa;
      fl.FluorescerYield[k][j] = zaf.FluorescentYields[k][yieldLine];
      fl.ShellFactor[k][j] = FluorescenceShellFactor(type);
    }
  }
  return true;
}

bool FluorescenceRatios(const MatrixEnv& env, ZafState& zaf, FluorescenceState& fl) {
  const int option = env.Options.FluorescenceOption;
  const bool debug = env.Debug;
  const int n = zaf.ElementCount;
  for (int j = 1; j <= n; ++j) zaf.FluorescenceRatio[j] = 0.0f;
  // Mass absorption of line l of fluorescer k in the composition, sum c_i mu_i: the same
  // for every line k excites, so summed once per calculation.
  ZafVector<Array1<float, MaxRay>> muSum;
  ZafVector<Array1<bool, MaxRay>> muSummed;
  auto fluorescerMu = [&](int k, int l) {
    if (!muSummed[k][l]) {
      float mu = 0.0f;
      for (int i = 1; i <= n; ++i) mu += zaf.MassFraction[i] * fl.FluorescerMac[k][i][l];
      muSum[k][l] = mu;
      muSummed[k][l] = true;
    }
    return muSum[k][l];
  };
  for (int j = 1; j <= zaf.AnalyzedCount; ++j) {
    if (!IsAnalysedLine(zaf.LineIndex[j]) || !(zaf.MassFraction[j] > 0.0f)) continue;
    const int lineJ = ShellAlphaLine(zaf.LineIndex[j]);
    const float muJ = ZAFSampleMac(zaf, j);
    if (muJ < 0.0f) {
      env.Out.warning("ZAFFlu", "Average MAC for " + ZafSymbol(env, zaf, j) +
                                    " in this matrix is negative for line " +
                                    NumStr(zaf.StandardNumber) +
                                    ", and is probably a bad data point (epoxy, etc.). Delete the "
                                    "analysis line and try again.");
      return false;
    }
    const double e0 = zaf.BeamEnergy[j], ec = zaf.CriticalEnergy[j];
    const double energyTerm = std::pow(e0, 1.65) - std::pow(ec, 1.65);
    const double uj = zaf.Overvoltage[j];
    const double logTermJ = option == 4 ? uj * std::log(uj) - uj + 1.0 : 0.0;
    float ratio = 0.0f;
    for (int k = 1; k <= n; ++k) {
      const int type = fl.FluorescenceType[k][j];
      if (type <= 0) continue;
      const int l = type - (lineJ - 1) * 6;
      const float muK = fluorescerMu(k, l);
      fl.FluorescerMacSum = muK;
      const double v = 333000.0 / energyTerm / muK;
      const double u = zaf.Cosecant[j] * muJ / muK;
      const double q = std::log(1.0 + u) / u + std::log(1.0 + v) / v;
      const double base = zaf.MassFraction[k] * fl.ShellFactor[k][j] * fl.FluorescerYield[k][j] *
                          fl.JumpFactor[j] / 2.0;
      const double uk = fl.FluorescerOvervoltage[k][j];
      const double x = (uk - 1.0) / (uj - 1.0);
      double term = 0.0;
      switch (option) {
        case 1:  // Armstrong's intensity modification
          term = x < 2.0 / 3.0 ? base * std::pow(x, 1.59) : base * 1.87 * std::pow(x, 3.19);
          break;
        case 2:
        case 3:  // Reed (1965)
          term = base * std::pow(x, 1.67);
          break;
        case 4:  // Reed's logarithmic intensity term
          term = base * (uk * std::log(uk) - uk + 1.0) / logTermJ;
          break;
        default:
          fault("Unknown fluorescence option " + std::to_string(option));
      }
      const double contribution =
          term * (zaf.AtomicWeight[j] / zaf.AtomicWeight[k]) * q * fl.FluorescerMac[k][j][l] / muK;
      ratio += ZafChecked(env, zaf, contribution, "fluorescence", j);
      if (debug) fl.Terms.push_back({j, k, type, l, muJ, muK});
    }
    zaf.FluorescenceRatio[j] = ZafChecked(env, zaf, ratio, "fluorescence", j);
  }
  return true;
}

// The debug report of the sample pass: a header, then one line per recorded term.
void PrintFluorescenceTerms(const MatrixEnv& env, const ZafState& zaf,
                            const FluorescenceState& fl) {
  // A "#.00e+00" value fills its eight characters: a blank keeps it apart from the column
  // before.
  env.Out.line(FormatText("", kAlign8) + "    " + FormatText("", kAlign2) +
               FormatText("FluTyp", kAlign8) + FormatText("LinWt", kAlign8) +
               FormatText("FluYld", kAlign8) + FormatText("JmpFac", kAlign8) + " " +
               FormatText("MACSmp", kAlign8) + FormatText("FluRay", kAlign8) + " " +
               FormatText("MACFlu", kAlign8));
  for (const FluorescenceState::Term& t : fl.Terms)
    env.Out.line(FormatText(ZafElementLine(env, zaf, t.J), kAlign8) + " by " +
                 FormatText(ZafSymbol(env, zaf, t.K), kAlign2) +
                 FormatText(std::to_string(t.Type), kAlign8) +
                 FormatColumn(fl.ShellFactor[t.K][t.J], kDec4) +
                 FormatColumn(fl.FluorescerYield[t.K][t.J], kDec4) +
                 FormatColumn(fl.JumpFactor[t.J], kDec4) + " " + FormatColumn(t.MuJ, kSci2) +
                 FormatText(std::to_string(t.Line), kAlign8) + " " + FormatColumn(t.MuK, kSci2));
}

// The sample pass with its debug report, which also shows the terms computed before a term
// stopped the calculation.
bool FluorescenceRatiosReported(const MatrixEnv& env, ZafState& zaf, FluorescenceState& fl) {
  fl.Terms.clear();
  if (!env.Debug) return FluorescenceRatios(env, zaf, fl);
  bool ok = false;
  try {
    ok = FluorescenceRatios(env, zaf, fl);
  } catch (...) {
    PrintFluorescenceTerms(env, zaf, fl);
    throw;
  }
  PrintFluorescenceTerms(env, zaf, fl);
  return ok;
}

}  // namespace

float FluorescenceShellFactor(int type) {
  switch (type) {
    case 3:
      return 4.2f;
    case 5:
      return 3.0f;
    case 13:
      return 0.24f;
    case 17:
      return 18.0f;
    case 25:
    case 27:
      return 0.02f;
    default:  // 1, 15, 29: the same shell
      return 1.0f;
  }
}

bool ZAFFlu(const MatrixEnv& env, ZafState& zaf, int mode) {
  return guard(env.Out, "ZAFFlu", [&]() -> bool {
    FluorescenceState& fl = zaf.Fluorescence;
    return mode == 0 ? FluorescenceSetup(env, zaf, fl) : FluorescenceRatiosReported(env, zaf, fl);
  });
}

std::optional<ZafVector<float>> ZAFGetContinuumAbsorption(const MatrixEnv& env,
                                                          const ZafState& zaf) {
  return guard(env.Out, "ZAFGetContinuumAbsorption", [&]() -> std::optional<ZafVector<float>> {
    ZafVector<float> result;
    for (int i = 1; i <= zaf.ElementCount; ++i) {
      const int line = zaf.LineIndex[i];
      if (line < kZafLineKa || line > kZafLineMb) continue;
      const double e0 = zaf.BeamEnergy[i], el = zaf.LineEnergies[i][line];
      const double gamma = 1.2e-6 * (std::pow(e0, 1.65) - std::pow(el, 1.65));
      const double p = std::pow(1.0 + gamma * zaf.Mac[i][i] * zaf.Cosecant[i], 2);
      const double s = std::pow(1.0 + gamma * ZAFSampleMac(zaf, i) * zaf.Cosecant[i], 2);
      result[i] = ZafChecked(env, zaf, (1.15 * s - 0.15 / s) / (1.15 * p - 0.15 / p),
                             "continuum absorption", i);
    }
    return result;
  });
}

}  // namespace korvant
