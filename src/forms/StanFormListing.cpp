// The composition listing and the small listing routines shared with the other subsystems.
#include <algorithm>

#include "app/Context.h"
#include "app/Log.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "forms/StanForm.h"
#include "matrix/ZafOptions.h"

namespace korvant {

namespace {

// Every listing number: its numeric pattern, then right-aligned in eight characters.
std::string Column(float value, std::string_view pattern) {
  return FormatColumn(value, pattern);
}

bool AlphaFactorMethod(const Context& ctx) {
  return IsAlphaFactorMethod(ctx.matrix.Options.CorrectionMethod);
}

// One line of a column group: the six-character label and one column per channel.
template <class F>
std::string GroupLine(const char* label, const ChannelRange& range, F&& column) {
  std::string line = label;
  for (int i = range.First; i <= range.Last; ++i) line += column(i);
  return line;
}

}  // namespace

bool TypeZbar(Context& ctx, int mode, const AnalysisRecord& a, float zafIterations,
              float manIterations) {
  return guard(ctx.ui, "TypeZbar", [&] {
    auto v = [](float value) { return Column(value, kDec3); };
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Average Total Oxygen:     " + v(a.TotalOxygen) + "     " +
                        "Average Total Weight%: " + v(a.TotalPercent));
    IOWriteLog(ctx, "Average Calculated Oxygen:" + v(a.CalculatedOxygen) + "     " +
                        "Average Atomic Number: " + v(a.Zbar));
    IOWriteLog(ctx, "Average Excess Oxygen:    " + v(a.ExcessOxygen) + "     " +
                        "Average Atomic Weight: " + v(a.AverageAtomicWeight));
    if (a.OxygenFromHalogens > 0.0f) {
      std::string line =
          "Oxygen Equiv. from Halogen:" + FormatText(Format(a.OxygenFromHalogens, kDec3), kAlign7);
      if (mode == 1) line += "  Halogen Corrected Oxygen: " + v(a.HalogenCorrectedOxygen);
      IOWriteLog(ctx, line);
    }
    if (ctx.app.CalculateChargeBalance) {
      IOWriteLog(ctx, "Average Charge Balance:   " + v(a.ChargeBalance) + "     " +
                          (a.FeCharge == 0.0f ? std::string("Fe+ Atomic Charge:         ----")
                                              : "Fe+ Atomic Charge:     " + v(a.FeCharge)));
    }
    if (mode == 1 && ctx.matrix.Options.CorrectionMethod != ZafMethod::CalibrationCurve) {
      const char* label =
          AlphaFactorMethod(ctx) ? "Average BET Iteration:    " : "Average ZAF Iteration:    ";
      IOWriteLog(ctx, label + Column(zafIterations, kDec2) + "     " +
                          "Average MAN Iteration: " + Column(manIterations, kDec2));
    }
    return true;
  });
}

ChannelRange TypeGetRange(const Context& ctx, int mode, int group, const Sample& sample) {
  const int w = sample.Type == 3 ? 4 : 8;
  const int analysed = sample.AnalyzedChannelCount;
  const int all = sample.ChannelCount;
  if (ctx.app.ExtendedFormat) {
    if (group > 1) return {all + 1, all};
    switch (mode) {
      case 1:
        return {1, analysed};
      case 3:
        return {analysed + 1, all};
      default:
        return {1, all};
    }
  }
  switch (mode) {
    case 1:
      return {w * group - w + 1, std::min(w * group, analysed)};
    case 3: {
      // Groups of the specified channels follow one another from the first one on.
      int first = analysed + 1;
      int last = std::min(first + w - 1, all);
      for (int g = 2; g <= group; ++g) {
        first = last + 1;
        last = std::min(first + w - 1, all);
      }
      return {first, last};
    }
    default:
      return {w * group - w + 1, std::min(w * group, all)};
  }
}

std::string TypeWeight(int mode, const Sample& sample) {
  std::string text = sample.Name + kCrLf;
  float sum = 0.0f;
  for (int i = 1; i <= sample.ChannelCount; ++i) {
    text += FormatText(sample.ElementSymbols[i], kAlign2);
    if (mode == 2) text += " " + FormatText(sample.XrayLines[i], kAlign2);
    text += " = " + Column(sample.WeightPercents[i], kDec2) + kCrLf;
    sum += sample.WeightPercents[i];
  }
  text += mode == 2 ? "sum:    " : "sum: ";
  text += Column(sum, kDec2) + kCrLf + kCrLf;
  return text;
}

bool StanformTypeStandard(Context& ctx, MainWindowState& form, int row,
                          const AnalysisRecord& analysis, const Sample& sample) {
  if (!ZAFCalZbarLoadText(ctx, form.Summary, analysis)) return false;
  return guard(ctx.ui, "StanformTypeStandard", [&] {
    const StandardResultTables& t = form.Display.Tables;
    const DisplayedPercents& p = form.Display.Percents;
    const bool oxide = sample.DisplayAsOxide != 0;

    IOWriteLog(ctx, "");
    IOWriteLog(ctx, TypeLoadDescription(sample));
    IOWriteLog(ctx, oxide ? "Oxide and Elemental Composition" : "Elemental Composition");
    if (!TypeZbar(ctx, 2, analysis)) return false;

    for (int group = 1;; ++group) {
      const ChannelRange r = TypeGetRange(ctx, 2, group, sample);
      if (r.First > sample.ChannelCount) break;
      IOWriteLog(ctx, "");
      IOWriteLog(ctx, GroupLine("ELEM: ", r, [&](int i) {
                   return FormatText(oxide ? sample.OxideFormulas[i] : sample.DisplaySymbols[i],
                                     kAlign8);
                 }));
      IOWriteLog(ctx, GroupLine("XRAY: ", r, [&](int i) {
                   return FormatText(sample.XrayLines[i] + " ", kAlign8);
                 }));
      if (oxide)
        IOWriteLog(
            ctx, GroupLine("OXWT: ", r, [&](int i) { return Column(p.OxidePercents[i], kDec3); }));
      IOWriteLog(ctx, GroupLine("ELWT: ", r,
                                [&](int i) { return Column(sample.WeightPercents[i], kDec3); }));
      // A refused channel (its WARNING line says why) shows "--" in its factor cells.
      auto factor = [&](int i, float value) {
        return t.StdRefused[i] ? FormatText("--", kAlign8) : Column(value, kDec4);
      };
      IOWriteLog(ctx, GroupLine("KFAC: ", r, [&](int i) { return factor(i, t.StdKRatios[i]); }));
      IOWriteLog(ctx, GroupLine("ZCOR: ", r,
                                [&](int i) { return factor(i, t.StdChannelFactors[i][row][4]); }));
      if (AlphaFactorMethod(ctx) && form.Display.BetaFactorsCalculated)
        IOWriteLog(ctx, GroupLine("BETA: ", r,
                                  [&](int i) { return factor(i, t.StdBetaFactors[i][row]); }));
      IOWriteLog(ctx,
                 GroupLine("ATWT: ", r, [&](int i) { return Column(p.AtomicPercents[i], kDec3); }));
    }
    return true;
  });
}

}  // namespace korvant
