// Summary quantities of a standard: the oxygen channel, oxide and atomic percents, total,
// calculated and excess oxygen, the oxygen equivalent of halogens, Zbar, mean atomic
// weight, charge balance and the charge of iron, and the six eight-character texts of
// the main window's summary fields.
#pragma once

#include <string>

#include "chem/ChemState.h"
#include "core/AnalysisRecord.h"
#include "core/Sample.h"

namespace korvant {

// OxygenChannel = first channel 1..ChannelCount holding oxygen (ignoring case and
// blanks), or 0.
bool ZAFGetOxygenChannel(const ChemEnv& env, Sample& sample);

// Fill the summary fields of analysis from the sample's loaded element arrays and the
// weights in analysis.ElementPercents. calculatedOxygen (weight %) is used only in oxide
// mode (OxideOrElemental 1): it is added to the oxygen channel, or, without one, to the
// totals and averages as oxygen of Z 8. A channel with atomic weight 0 is a fault.
bool ZAFCalZbar(const ChemEnv& env, float calculatedOxygen, AnalysisRecord& analysis,
                const Sample& sample);

// OxidePercents (only for a standard displayed as oxides) and AtomicPercents of channels
// 1..ChannelCount.
bool StanFormCalculateOxideAtomic(const ChemEnv& env, const Sample& sample,
                                  DisplayedPercents& percents);

// Oxygen quantities of a standard displayed as oxides that holds oxygen as an element:
// ExcessOxygen by ConvertTotalToExcess with modeRecord in oxide mode (modeRecord is left
// in elemental mode afterwards), TotalOxygen = the stored oxygen, CalculatedOxygen =
// TotalOxygen - ExcessOxygen, HalogenCorrectedOxygen 0, and the oxygen row of the oxide
// listing shows the excess. Nothing happens without an oxygen channel or oxide display.
bool StanFormCalculateExcessOxygen(const ChemEnv& env, AnalysisRecord& analysis, Sample& modeRecord,
                                   const Sample& composition, DisplayedPercents& percents);

// The six summary fields of the main window, each "####.000" right-aligned in eight
// characters.
struct SummaryTexts {
  std::string LabelTotalOxygen;  // "Total Oxygen"
  std::string LabelCalculated;   // "Calculated Oxygen"
  std::string LabelExcess;       // "Excess Oxygen"
  std::string LabelTotal;        // "Total Weight %"
  std::string LabelZbar;         // "Z - Bar"
  std::string LabelAtomic;       // "Atomic Weight"
};

bool ZAFCalZbarLoadText(const ChemEnv& env, SummaryTexts& form, const AnalysisRecord& analysis);

}  // namespace korvant
