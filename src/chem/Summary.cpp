#include "chem/Summary.h"

#include "chem/Convert.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"

namespace korvant {

namespace {

// Oxygen in the oxide-mode sums has Z = 8.
constexpr float kOxygenZ = 8.0f;

}  // namespace

bool ZAFGetOxygenChannel(const ChemEnv& env, Sample& sample) {
  return guard(env.Out, "ZAFGetOxygenChannel", [&] {
    const std::string& oxygen = env.Chem.ElementTable[kOxygenEntry].Symbol;
    sample.OxygenChannel = 0;
    for (int i = 1; i <= sample.ChannelCount; ++i) {
      if (TextEqualNoCase(sample.ElementSymbols[idx(i)], oxygen)) {
        sample.OxygenChannel = static_cast<int16_t>(i);
        break;
      }
    }
    return true;
  });
}

bool ZAFCalZbar(const ChemEnv& env, float calculatedOxygen, AnalysisRecord& analysis,
                const Sample& sample) {
  return guard(env.Out, "ZAFCalZbar", [&] {
    AnalysisRecord& a = analysis;
    a.TotalPercent = a.TotalOxygen = a.CalculatedOxygen = a.ExcessOxygen = 0.0f;
    a.Zbar = a.AverageAtomicWeight = a.OxygenFromHalogens = a.HalogenCorrectedOxygen = 0.0f;

    const int n = sample.ChannelCount;
    const float awOxygen = env.Chem.ElementTable[kOxygenEntry].AtomicWeight;
    ChannelArray<float> moles;  // w / A per channel
    float atomSum = 0.0f;
    for (int i = 1; i <= n; ++i) {
      const float w = a.ElementPercents[idx(i)];
      a.TotalPercent += w;
      moles[idx(i)] = ConvertDivide(w, sample.AtomicWeights[idx(i)]);
      atomSum += moles[idx(i)];
      a.ElementZ[idx(i)] = sample.AtomicNumbers[idx(i)];
      a.ElementA[idx(i)] = sample.AtomicWeights[idx(i)];
    }

    // Oxide mode: the stoichiometric oxygen joins the oxygen channel when there is one,
    // and the totals in every case.
    const bool oxideMode = sample.OxideOrElemental == OxideOrElementalMode::Oxide;
    const int k = sample.OxygenChannel;
    if (oxideMode) {
      const float c = calculatedOxygen;
      a.CalculatedOxygen = a.TotalOxygen = c;
      if (k > 0) {
        a.ElementPercents[idx(k)] += c;
        moles[idx(k)] += ConvertDivide(c, awOxygen);
        a.TotalOxygen = a.ElementPercents[idx(k)];
      }
      a.TotalPercent += c;
      atomSum += ConvertDivide(c, awOxygen);
    }

    if (a.TotalPercent != 0.0f && atomSum != 0.0f) {
      float zSum = 0.0f, aSum = 0.0f;
      for (int i = 1; i <= n; ++i) {
        zSum += a.ElementZ[idx(i)] * a.ElementPercents[idx(i)];
        aSum += a.ElementA[idx(i)] * moles[idx(i)];
      }
      a.Zbar = zSum / a.TotalPercent;
      a.AverageAtomicWeight = aSum / atomSum;
      if (oxideMode && k == 0) {
        const float c = calculatedOxygen;
        a.Zbar += kOxygenZ * c / a.TotalPercent;
        a.AverageAtomicWeight += awOxygen * (c / awOxygen) / atomSum;
      }
      checkFinite(a.Zbar, "ZAFCalZbar");
      checkFinite(a.AverageAtomicWeight, "ZAFCalZbar");
    }
    a.ExcessOxygen = a.TotalOxygen - a.CalculatedOxygen;

    const auto halogenOxygen =
        ConvertHalogensToOxygen(env, n, sample.ElementSymbols, a.ElementPercents);
    if (!halogenOxygen) return false;
    a.OxygenFromHalogens = *halogenOxygen;
    a.HalogenCorrectedOxygen = a.TotalOxygen - a.OxygenFromHalogens;

    const auto balance =
        ConvertChargeBalance(env, n, sample.AtomicWeights, a.ElementPercents, sample.Charges);
    if (!balance) return false;
    a.ChargeBalance = *balance;

    const std::string& iron = env.Chem.ElementTable[kIronEntry].Symbol;
    a.FeCharge = 0.0f;
    for (int i = 1; i <= n; ++i) {
      if (TextEqualNoCase(sample.ElementSymbols[idx(i)], iron)) {
        a.FeCharge = sample.Charges[idx(i)];
        break;
      }
    }
    return true;
  });
}

bool StanFormCalculateOxideAtomic(const ChemEnv& env, const Sample& sample,
                                  DisplayedPercents& percents) {
  return guard(env.Out, "StanFormCalculateOxideAtomic", [&] {
    for (int i = 1; i <= sample.ChannelCount; ++i) {
      if (sample.DisplayAsOxide != 0) {
        const auto oxide =
            ConvertElmToOxd(env, sample.WeightPercents[idx(i)], sample.ElementSymbols[idx(i)],
                            sample.NumCations[idx(i)], sample.NumOxygens[idx(i)]);
        if (!oxide) return false;
        percents.OxidePercents[idx(i)] = *oxide;
      }
      const auto atomic = ConvertWeightToAtom(env, sample.ChannelCount, i, sample.WeightPercents,
                                              sample.ElementSymbols);
      if (!atomic) return false;
      percents.AtomicPercents[idx(i)] = *atomic;
    }
    return true;
  });
}

bool StanFormCalculateExcessOxygen(const ChemEnv& env, AnalysisRecord& analysis, Sample& modeRecord,
                                   const Sample& composition, DisplayedPercents& percents) {
  return guard(env.Out, "StanFormCalculateExcessOxygen", [&] {
    const int k = composition.OxygenChannel;
    if (k == 0 || composition.DisplayAsOxide == 0) return true;
    // The conversion reports the excess only for an oxide-mode definition; the record is
    // returned to elemental mode, the state of every standard loaded from the database.
    modeRecord.OxideOrElemental = OxideOrElementalMode::Oxide;
    const auto excess = ConvertTotalToExcess(env, modeRecord, composition);
    modeRecord.OxideOrElemental = OxideOrElementalMode::Elemental;
    if (!excess) return false;
    analysis.ExcessOxygen = *excess;
    analysis.TotalOxygen = composition.WeightPercents[idx(k)];
    analysis.CalculatedOxygen = analysis.TotalOxygen - analysis.ExcessOxygen;
    analysis.HalogenCorrectedOxygen = 0.0f;
    percents.OxidePercents[idx(k)] = analysis.ExcessOxygen;
    return true;
  });
}

bool ZAFCalZbarLoadText(const ChemEnv& env, SummaryTexts& form, const AnalysisRecord& analysis) {
  return guard(env.Out, "ZAFCalZbarLoadText", [&] {
    SummaryTexts texts;
    texts.LabelTotalOxygen = FormatColumn(analysis.TotalOxygen, kDec3);
    texts.LabelCalculated = FormatColumn(analysis.CalculatedOxygen, kDec3);
    texts.LabelExcess = FormatColumn(analysis.ExcessOxygen, kDec3);
    texts.LabelTotal = FormatColumn(analysis.TotalPercent, kDec3);
    texts.LabelZbar = FormatColumn(analysis.Zbar, kDec3);
    texts.LabelAtomic = FormatColumn(analysis.AverageAtomicWeight, kDec3);
    form = texts;
    return true;
  });
}

}  // namespace korvant
