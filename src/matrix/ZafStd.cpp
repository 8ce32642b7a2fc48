#include "matrix/ZafStd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chem/Convert.h"
#include "chem/Element.h"
#include "chem/Summary.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "matrix/CorrectionModels.h"
#include "matrix/Fluorescence.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"

namespace korvant {

namespace {

bool IsAnalysed(const ZafState& zaf, int i) {
  return zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb;
}

std::string Quoted(ZafList list, int option) {
  return std::to_string(option) + " (\"" + ZafCaption(list, option) + "\")";
}

// The standard's channel holding the same element and X-ray line as channel c of sample,
// or 0.
int MatchingChannel(const Sample& sample, int c, const Sample& standard) {
  return ChannelOfElementLine(sample.ElementSymbols[c], sample.XrayLines[c], standard);
}

}  // namespace

void InitStandardTables(StandardResultTables& tables) {
  tables = StandardResultTables{};
  for (auto& factor : tables.StdFactors) factor.fill(1.0f);
  for (auto& channel : tables.StdChannelFactors)
    for (auto& row : channel) row.fill(1.0f);
  for (auto& channel : tables.StdBetaFactors) channel.fill(1.0f);
}

bool ZAFCheckOptionCombination(const MatrixEnv& env, const std::string& procName) {
  const ZafOptions& o = env.Options;
  const StoppingTraits* stopping = FindStoppingModel(o.StoppingPowerOption);
  if (!stopping || !stopping->UsesPhiIntegral) return true;
  const AbsorptionTraits* absorption = FindAbsorptionModel(o.AbsorptionOption);
  if (!absorption || absorption->Family != ModelFamily::GaussianPhiRhoZ) {
    env.Out.warning(procName, "Stopping power option " +
                                  Quoted(ZafList::StoppingPower, o.StoppingPowerOption) +
                                  " needs the phi(pz) integral of a Gaussian phi(pz) absorption "
                                  "model, which absorption option " +
                                  Quoted(ZafList::Absorption, o.AbsorptionOption) +
                                  " does not compute. Please choose another combination.");
    return false;
  }
  if (absorption->NeedsBackscatterFirst) {
    env.Out.warning(procName, "Absorption option " +
                                  Quoted(ZafList::Absorption, o.AbsorptionOption) +
                                  " needs the backscatter and stopping power terms before it runs, "
                                  "which stopping power option " +
                                  Quoted(ZafList::StoppingPower, o.StoppingPowerOption) +
                                  " computes only after the absorption term. Please choose another "
                                  "combination.");
    return false;
  }
  return true;
}

namespace {

// The factors of channel i in a standard calculation: a channel refused by one of its
// terms keeps neutral factors (it is not listed); a k-ratio that is not positive or not
// finite refuses the channel here.
bool CombineChannel(const MatrixEnv& env, ZafState& zaf, int i, const std::string& procName) {
  auto neutral = [&] {
    zaf.SampleStopping[i] = zaf.SampleBackscatter[i] = zaf.AtomicNumberFactor[i] = 1.0f;
    zaf.PureAbsorption[i] = zaf.SampleAbsorption[i] = 1.0f;
    zaf.FluorescenceRatio[i] = 0.0f;
    zaf.KRatio[i] = zaf.MassFraction[i];
  };
  if (!zaf.Refusal[i].empty()) {
    neutral();
    return true;
  }
  const double stopping = static_cast<double>(zaf.SampleStopping[i]) / zaf.StoppingPower[i][i];
  const double backscatter = static_cast<double>(zaf.Backscatter[i][i]) / zaf.SampleBackscatter[i];
  const double z = static_cast<float>(stopping) * static_cast<float>(backscatter);
  const double k = static_cast<double>(zaf.MassFraction[i]) / static_cast<float>(z) *
                   (1.0 + zaf.FluorescenceRatio[i]) * zaf.PureAbsorption[i] /
                   zaf.SampleAbsorption[i];
  const bool finite = std::isfinite(static_cast<float>(stopping)) &&
                      std::isfinite(static_cast<float>(backscatter)) &&
                      std::isfinite(static_cast<float>(z)) && std::isfinite(static_cast<float>(k));
  if (!finite || (zaf.MassFraction[i] > 0.0f && static_cast<float>(k) <= 0.0f)) {
    ZafNonPhysical(env, zaf, procName, "k-ratio", i, 0, finite ? k : HUGE_VAL, ZafList::Preset,
                   env.Options.ZafSelection);
    neutral();
    return true;
  }
  zaf.SampleStopping[i] = static_cast<float>(stopping);
  zaf.SampleBackscatter[i] = static_cast<float>(backscatter);
  zaf.AtomicNumberFactor[i] = static_cast<float>(z);
  zaf.KRatio[i] = static_cast<float>(k);
  return true;
}

}  // namespace

bool ZAFCombineFactors(const MatrixEnv& env, ZafState& zaf, int i, const std::string& procName) {
  return guard(env.Out, procName, [&]() -> bool {
    if (zaf.RefuseByChannel) return CombineChannel(env, zaf, i, procName);
    zaf.SampleStopping[i] =
        ZafChecked(env, zaf, zaf.SampleStopping[i] / zaf.StoppingPower[i][i], "stopping ratio", i);
    zaf.SampleBackscatter[i] = ZafChecked(
        env, zaf, zaf.Backscatter[i][i] / zaf.SampleBackscatter[i], "backscatter ratio", i);
    zaf.AtomicNumberFactor[i] = ZafChecked(
        env, zaf, zaf.SampleStopping[i] * zaf.SampleBackscatter[i], "atomic number factor", i);
    const double k = static_cast<double>(zaf.MassFraction[i]) / zaf.AtomicNumberFactor[i] *
                     (1.0 + zaf.FluorescenceRatio[i]) * zaf.PureAbsorption[i] /
                     zaf.SampleAbsorption[i];
    zaf.KRatio[i] = ZafChecked(env, zaf, k, "k-ratio", i);
    if (zaf.MassFraction[i] > 0.0f && zaf.KRatio[i] <= 0.0f)
      return ZafNonPhysical(env, zaf, procName, "k-ratio", i, 0, zaf.KRatio[i], ZafList::Preset,
                            env.Options.ZafSelection);
    return true;
  });
}

namespace {

// Steps 3-8: the concentrations of the standard, its total with the stoichiometric oxygen,
// and the normalised mass fractions. False after a box titled "ZAFStd".
bool LoadConcentrations(const MatrixEnv& env, ZafState& zaf, AnalysisRecord& results,
                        const Sample& standard) {
  return guard(env.Out, "ZAFStd", [&]() -> bool {
    // 3-6. Concentrations, total and stoichiometric oxygen.
    zaf.StandardNumber = standard.Number;
    zaf.IterationCount = 0;
    results.ElementPercents = standard.WeightPercents;
    for (int i = 1; i <= standard.ChannelCount; ++i)
      zaf.Concentration[i] = standard.WeightPercents[i] / 100.0f;
    // A negative concentration counts as 0 in the total but is kept (and divided by it).
    zaf.Total = 0.0f;
    for (int i = 1; i <= zaf.AnalyzedCount; ++i)
      zaf.Total += zaf.Concentration[i] < 0.0f ? 0.0f : zaf.Concentration[i];
    const int last = zaf.ElementCount;
    if (last > zaf.AnalyzedCount && zaf.LineIndex[last] == kZafLineAddedOxygen) {
      float oxygen = 0.0f;
      for (int i = 1; i <= zaf.AnalyzedCount; ++i)
        oxygen += zaf.Concentration[i] * zaf.OxygenRatio[i];
      zaf.Concentration[last] = oxygen;
      ChannelArray<float> fractions;
      for (int i = 1; i <= standard.ChannelCount; ++i) fractions[i] = zaf.Concentration[i];
      const std::optional<float> halogens =
          ConvertHalogensToOxygen(env, standard.ChannelCount, standard.ElementSymbols, fractions);
      if (!halogens) return false;
      results.OxygenFromHalogens = 100.0f * *halogens;
      zaf.Total += oxygen;
    }

    // 7. The total.
    if (zaf.Total <= 0.0f) {
      env.Out.warning("ZAFStd", "Sum of standard " + NumStr(zaf.StandardNumber) + " is " +
                                    NumStr(100.0f * zaf.Total));
      return false;
    }
    if (100.0f * zaf.Total < 98.0f)
      env.Out.line("WARNING in ZAFSTD- Std # " + NumStr(zaf.StandardNumber) + " total is " +
                   NumStr(100.0f * zaf.Total));

    // 8. Normalised fractions.
    for (int i = 1; i <= zaf.ElementCount; ++i)
      zaf.MassFraction[i] = zaf.Concentration[i] / zaf.Total;
    return true;
  });
}

// Steps 9-10: the factors and k-ratio of every analysed line, then back to the
// un-normalised analysis. False after a box titled "ZAFStd".
bool CombineAndScaleBack(const MatrixEnv& env, ZafState& zaf) {
  return guard(env.Out, "ZAFStd", [&]() -> bool {
    for (int i = 1; i <= zaf.ElementCount; ++i)
      if (IsAnalysed(zaf, i) && !ZAFCombineFactors(env, zaf, i, "ZAFStd")) return false;
    for (int i = 1; i <= zaf.ElementCount; ++i) {
      zaf.MassFraction[i] *= zaf.Total;
      zaf.KRatio[i] *= zaf.Total;
    }
    return true;
  });
}

// Steps 13-15: the tables of the channels of the analysis that the standard matches.
// False after a box titled "ZAFStd" or when the continuum absorption failed.
bool FillTables(const MatrixEnv& env, const ZafState& zaf, int row, const AnalysisRecord& results,
                StandardResultTables& tables, const Sample& sample, const Sample& standard,
                const std::optional<ZafVector<float>>& continuum) {
  return guard(env.Out, "ZAFStd", [&]() -> bool {
    // The standard's channel of every channel of the analysis, looked up once for both steps.
    Array1<int, MaxChannels> matching;
    const int channels = std::max<int>(sample.AnalyzedChannelCount, sample.ChannelCount);
    for (int c = 1; c <= channels; ++c) matching[c] = MatchingChannel(sample, c, standard);

    // 13. The channels of the analysis assigned to this standard.
    for (int c = 1; c <= sample.AnalyzedChannelCount; ++c) {
      if (sample.StandardAssignments[c] != standard.Number) continue;
      const int j = matching[c];
      if (j == 0) continue;
      tables.StdPercents[c] = 100.0f * zaf.MassFraction[j];
      tables.StdKRatios[c] = zaf.KRatio[j];
      tables.StdRefused[c] = !zaf.Refusal[j].empty();
      tables.StdMacSubstituted[c] = zaf.MacSubstituted[j];
      if (zaf.PureAbsorption[j] != 0.0f) {
        const std::array<float, 6> factors = ZafSixFactors(zaf, j);
        for (int f = 1; f <= ZafFactorCount; ++f) tables.StdFactors[f][c] = factors[f - 1];
      }
    }

    // 14-15. Per channel and standard row.
    for (int c = 1; c <= sample.ChannelCount; ++c) {
      const int j = matching[c];
      if (j == 0) continue;
      tables.StdChannelPercents[c][row] = standard.WeightPercents[j];
      tables.StdChannelZbar[row] = results.Zbar;
      if (c > sample.AnalyzedChannelCount) continue;
      if (zaf.PureAbsorption[j] != 0.0f) {
        tables.StdSymbols[c] = standard.ElementSymbols[j];
        const std::array<float, 6> factors = ZafSixFactors(zaf, j);
        for (int f = 1; f <= ZafFactorCount; ++f)
          tables.StdChannelFactors[c][row][f] = factors[f - 1];
      }
      if (continuum) tables.StdContinuumAbsorption[c][row] = (*continuum)[j];
    }
    return continuum.has_value();
  });
}

}  // namespace

bool ZAFStd(const MatrixEnv& env, ZafState& zaf, int row, AnalysisRecord& results,
            StandardResultTables& tables, const Sample& sample, Sample& standard) {
  if (!ZAFCheckOptionCombination(env, "ZAFStd")) return false;

  // 1-2. Element data, set-up and pure pass.
  if (!ElementGetData(env, standard)) return false;
  const bool started = guard(env.Out, "ZAFStd", [&]() -> bool {
    if (env.Debug) {
      env.Out.line("Entering ZAFStd...");
      env.Out.line("Standard " + NumStr(standard.Number));
      env.Out.line("DisplayAsOxideFlag = " + NumStr(standard.DisplayAsOxide));
    }
    return true;
  });
  if (!started || !ZAFSetupAndPurePass(env, zaf, standard, ZafVariant::Standard)) return false;

  // 3-8. Concentrations, then the sample pass; 9-10. factors and k-ratios.
  if (!LoadConcentrations(env, zaf, results, standard) || !ZAFSamplePass(env, zaf) ||
      !CombineAndScaleBack(env, zaf))
    return false;
  // One WARNING line per refused channel; the others are listed as usual.
  for (int i = 1; i <= zaf.ElementCount; ++i)
    if (!zaf.Refusal[i].empty()) env.Out.line(zaf.Refusal[i]);

  // 11-12. Report and summary quantities.
  if (env.Debug && !ZAFPrintSmp(env, zaf)) return false;
  if (!ZAFCalZbar(env, 0.0f, results, standard)) return false;
  tables.ZafIterations = 0.0f;

  // 13-15. The tables of the channels, with the continuum absorption.
  const std::optional<ZafVector<float>> continuum = ZAFGetContinuumAbsorption(env, zaf);
  return FillTables(env, zaf, row, results, tables, sample, standard, continuum);
}

ZafStdResult ZAFStd(const MatrixEnv& env, Sample standard) {
  ZafStdResult r;
  InitStandardTables(r.Tables);
  for (int c = 1; c <= standard.AnalyzedChannelCount; ++c)
    standard.StandardAssignments[c] = standard.Number;
  const Sample sample = standard;
  r.Ok = ZAFStd(env, r.Zaf, 1, r.Summary, r.Tables, sample, standard);
  return r;
}

}  // namespace korvant
