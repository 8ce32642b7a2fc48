// The 1:1 (atom) binaries of every pair of elements: their alternative Zbars and their MQ
// input files, from the MQ options window.
#include "app/Context.h"
#include "app/Log.h"
#include "chem/Convert.h"
#include "chem/Element.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "forms/StanForm.h"
#include "mq/MqInput.h"

namespace korvant {

bool StanFormCalculateBinary(Context& ctx, StanFormDisplay& display) {
  constexpr const char* kTitle = "StanFormCalculateBinary";
  bool statusShown = false;
  const bool done = guard(ctx.ui, kTitle, [&]() -> bool {
    Sample& binary = display.WorkingCopy;
    if (!InitSample(ctx.ui, binary)) return false;
    const int total = MaxElm * (MaxElm - 1) / 2;
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Number of binaries to be calculated = " + NumStr(total));
    ctx.ui.statusShow();
    statusShown = true;

    const AnalyticalConditions& conditions = ctx.matrix.Conditions;
    const std::string batch = MqBatchPath(ctx, MqBatch::Binary, conditions.KiloVolts);
    ChannelArray<float> oneAtomEach{};
    oneAtomEach[1] = oneAtomEach[2] = 1.0f;
    int number = 0;
    for (int i = 1; i <= MaxElm; ++i) {
      for (int j = i + 1; j <= MaxElm; ++j) {
        ++number;
        ctx.ui.statusSetText("Calculating binary " + Format(number, kAlign5) + " of " +
                             Format(total, kAlign5) + "...");
        ctx.ui.pumpEvents();
        if (ctx.ui.statusCancelled()) return false;

        const ElementEntry& first = ctx.chem.ElementTable[i];
        const ElementEntry& second = ctx.chem.ElementTable[j];
        if (!InitSample(ctx.ui, binary)) return false;
        binary.Name = Trim(first.DisplaySymbol) + "-" + Trim(second.DisplaySymbol);
        binary.ChannelCount = 2;
        binary.AnalyzedChannelCount = 2;
        binary.ElementSymbols[1] = first.Symbol;
        binary.XrayLines[1] = first.DefaultXray;
        binary.ElementSymbols[2] = second.Symbol;
        binary.XrayLines[2] = second.DefaultXray;
        binary.KiloVolts = conditions.KiloVolts;
        binary.TakeOff = conditions.Takeoff;
        if (!ElementLoadArrays(ctx, binary)) return false;
        if (!ElementCheckXray(ctx, 0, binary)) {
          IOWriteLog(ctx, "Skipping binary " + Format(number, kAlign5) + "(" + first.Symbol + "-" +
                              second.Symbol + ")...");
          continue;
        }
        for (int c = 1; c <= 2; ++c) {
          const auto weight = ConvertAtomToWeight(ctx, 2, c, oneAtomEach, binary.ElementSymbols);
          if (!weight) return false;
          binary.WeightPercents[c] = *weight;
          display.Percents.AtomicPercents[c] = 50.0f;
        }
        float massZbar = 0.0f, electronZbar = 0.0f;
        if (!StanFormCalculateZbars(ctx, display, binary, massZbar, electronZbar) ||
            !MqOptionsSendCompToFile(ctx, massZbar, electronZbar, batch, binary))
          return false;
      }
    }
    ctx.ui.statusHide();
    statusShown = false;
    ctx.ui.information(kTitle, "Binary (1:1 atom) composition files created and saved to " +
                                   MqDataHome(ctx) + kMqDataFolderName + " folder. " + kCrLf +
                                   "Batch file saved to " + batch +
                                   ". Run this batch file to calculate all " +
                                   "binary composition calculations (this will take a while "
                                   "depending on the number of trajectories specified).");
    return true;
  });
  if (statusShown) ctx.ui.statusHide();
  return done;
}

}  // namespace korvant
