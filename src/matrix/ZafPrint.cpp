#include "matrix/ZafPrint.h"

#include <string>

#include "core/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Log.h"
#include "matrix/EmpiricalMac.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafTerms.h"

namespace korvant {

namespace {

bool IsAnalysed(const ZafState& zaf, int i) {
  return zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb;
}

// The general number form without its leading blank, for running text.
std::string Plain(double value) {
  std::string text = NumStr(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string Label(const Context& ctx, const ZafState& zaf, int i) {
  return FormatText(ZafElementLine(ctx, zaf, i), kAlign8);
}

}  // namespace

TermEnv MakeTermEnv(Context& ctx) {
  return {ctx.matrix.Options, ctx.chem.ElementTable, ctx.ui, ctx.matrix.DepthRecording};
}

std::string ZafElementLine(const ElementTableArray& elements, const ZafState& zaf, int i) {
  return ZafSymbol(elements, zaf, i) + " " + ZafLineSymbol(zaf.LineIndex[i]);
}

std::string ZafElementLine(const Context& ctx, const ZafState& zaf, int i) {
  return ZafElementLine(ctx.chem.ElementTable, zaf, i);
}

std::array<float, 6> ZafSixFactors(const ZafState& zaf, int i) {
  const float a = zaf.SampleAbsorption[i] / zaf.PureAbsorption[i];
  const float fluorescence = 1.0f + zaf.FluorescenceRatio[i];
  return {a,
          1.0f / fluorescence,
          zaf.AtomicNumberFactor[i],
          a * zaf.AtomicNumberFactor[i] / fluorescence,
          zaf.SampleStopping[i],
          zaf.SampleBackscatter[i]};
}

bool ZafNonPhysical(Context& ctx, ZafState& zaf, std::string_view procName,
                    std::string_view quantity, int i, int j, double value, ZafList list,
                    int option) {
  return ZafNonPhysical(MakeTermEnv(ctx), zaf, procName, quantity, i, j, value, list, option);
}

bool ZafNonPhysical(const TermEnv& env, ZafState& zaf, std::string_view procName,
                    std::string_view quantity, int i, int j, double value, ZafList list,
                    int option) {
  std::string where = ZafElementLine(env.Elements, zaf, i);
  if (j > 0 && j != i) where += " in pure " + ZafSymbol(env.Elements, zaf, j);
  const std::string what = "The " + std::string(quantity) + " of " + where + " is " +
                           (std::isfinite(value) ? Plain(value) : std::string("not finite")) +
                           " with the model \"" + ZafCaption(list, option) +
                           "\" at an overvoltage of " + Plain(zaf.Overvoltage[i]);
  if (zaf.RefuseByChannel) {
    if (zaf.Refusal[i].empty())
      zaf.Refusal[i] = "WARNING in " + std::string(procName) + "- " + what +
                       ": the expression is outside its range, so this channel is not listed.";
    return true;
  }
  env.ui.warning(std::string(procName),
                 what + ": the expression is outside its range, so no k-ratio can be calculated.");
  return false;
}

bool ZafStoreTerm(const TermEnv& env, ZafState& zaf, float& slot, double value,
                  std::string_view procName, std::string_view quantity, std::string_view faultName,
                  int i, int j, ZafList list, int option, double low, double high,
                  std::optional<double> shown) {
  const float v =
      zaf.RefuseByChannel ? static_cast<float>(value) : ZafChecked(env, zaf, value, faultName, i);
  const bool meaningful =
      zaf.RefuseByChannel ? std::isfinite(v) && v > 0.0f && v >= low && v <= high : v > 0.0f;
  if (meaningful) {
    slot = v;
    return true;
  }
  if (!ZafNonPhysical(env, zaf, procName, quantity, i, j, shown.value_or(v), list, option))
    return false;
  slot = 1.0f;
  return true;
}

void ZafNonFiniteFault(const ElementTableArray& elements, const ZafState& zaf,
                       std::string_view quantity, int i) {
  std::string text = "Arithmetic fault (non-finite value) in " + std::string(quantity);
  if (i > 0) text += " of " + ZafElementLine(elements, zaf, i);
  fault(text);
}

void ZafNonFiniteFault(const Context& ctx, const ZafState& zaf, std::string_view quantity, int i) {
  ZafNonFiniteFault(ctx.chem.ElementTable, zaf, quantity, i);
}

bool ZAFPrintStd(Context& ctx, const ZafState& zaf) {
  if (!ctx.app.DebugMode) return true;
  if (!ZAFPrintMAC2(ctx, zaf)) return false;
  return guard(ctx.ui, "ZAFPrintStd", [&]() -> bool {
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, " ELEMENT  ABSFAC  ZEDFAC  FINFAC STP-POW BKS-COR ");
    for (int i = 1; i <= zaf.ElementCount; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      const float r = zaf.Backscatter[i][i], s = zaf.StoppingPower[i][i];
      const float rOverS = r / s;
      IOWriteLog(ctx, Label(ctx, zaf, i) + FormatColumn(zaf.PureAbsorption[i], kDec4) +
                          FormatColumn(rOverS, kDec4) +
                          FormatColumn(zaf.PureAbsorption[i] * rOverS, kDec4) +
                          FormatColumn(s, kDec4) + FormatColumn(r, kDec4));
    }
    return true;
  });
}

bool ZAFPrintMAC2(Context& ctx, const ZafState& zaf) {
  if (!ctx.app.DebugMode) return true;
  return guard(ctx.ui, "ZAFPrintMAC2", [&]() -> bool {
    const std::string header = FormatText("Z-LINE", kAlign8) + FormatText("X-RAY", kAlign8) +
                               FormatText("Z-ABSOR", kAlign8) + FormatText("MAC", kAlign8);
    auto pair = [&](int i, int j, float mac) {
      return FormatText(ZafSymbol(ctx, zaf, i), kAlign8) +
             FormatText(ZafLineSymbol(zaf.LineIndex[i]), kAlign8) +
             FormatText(ZafSymbol(ctx, zaf, j), kAlign8) + "  " + Format(mac, kSci4);
    };
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Current Mass Absorption Coefficients From:");
    IOWriteLog(ctx, ZafCaption(ZafList::MacType, ctx.matrix.Options.MACTypeFlag));
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, header);
    for (int i = 1; i <= zaf.ElementCount; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      for (int j = 1; j <= zaf.ElementCount; ++j) IOWriteLog(ctx, pair(i, j, zaf.Mac[i][j]));
    }
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Empirical Mass Absorption Coefficients From:");
    IOWriteLog(ctx, ctx.app.ProgramPath + "EMPMAC.DAT");
    IOWriteLog(ctx, header);
    if (!ctx.matrix.MacOverridesActive) return true;
    for (int i = 1; i <= zaf.ElementCount; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      for (int j = 1; j <= zaf.ElementCount; ++j) {
        const EmpiricalMacValue emp =
            EmpLookup(ctx.matrix.EmpiricalMacs, static_cast<int>(zaf.AtomicNumber[i]),
                      zaf.LineIndex[i], static_cast<int>(zaf.AtomicNumber[j]));
        if (emp.Value > 0.0f) IOWriteLog(ctx, pair(i, j, emp.Value) + "    " + emp.Comment);
      }
    }
    return true;
  });
}

bool ZAFPrintSmp(Context& ctx, const ZafState& zaf) {
  if (!ctx.app.DebugMode) return true;
  return guard(ctx.ui, "ZAFPrintSmp", [&]() -> bool {
    const int n = zaf.ElementCount;
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "SAMPLE: " + NumStr(zaf.StandardNumber) +
                        ", ITERATIONS: " + NumStr(zaf.IterationCount));
    IOWriteLog(ctx, " ELEMENT K-VALUE ELEMWT% OXIDWT% ATOMIC% KILOVOL");
    float atomSum = 0.0f;
    for (int j = 1; j <= n; ++j) atomSum += zaf.MassFraction[j] / zaf.AtomicWeight[j];
    for (int i = 1; i <= n; ++i) {
      const float c = zaf.MassFraction[i];
      const float atomic = 100.0f * (c / zaf.AtomicWeight[i]) / atomSum;
      const std::string element = Format(100.0f * c, kDec3);
      const std::string oxide = Format(100.0f * c * (1.0f + zaf.OxygenRatio[i]), kDec3);
      const std::string symbol = FormatText(ZafSymbol(ctx, zaf, i) + "   ", kAlign8);
      std::string row;
      if (IsAnalysed(zaf, i)) {
        row = Label(ctx, zaf, i) + FormatColumn(zaf.KRatio[i], kDec5) +
              FormatText(element, kAlign8) + FormatText(oxide, kAlign8) +
              FormatColumn(atomic, kDec3) + FormatColumn(zaf.BeamEnergy[i], kDec1);
      } else if (zaf.LineIndex[i] == kZafLineAddedOxygen) {
        row = symbol + std::string(kBlank8) + FormatText(element, kAlign8) + std::string(kBlank8) +
              FormatColumn(atomic, kDec3);
      } else {
        const bool oxygen = static_cast<int>(zaf.AtomicNumber[i]) == 8;
        row = symbol + std::string(kBlank8) + FormatText(element, kAlign8) +
              (oxygen ? FormatText("-----", kAlign8) : FormatText(oxide, kAlign8)) +
              FormatColumn(atomic, kDec3);
      }
      IOWriteLog(ctx, row);
    }
    IOWriteLog(ctx, "   TOTAL: " + std::string(kBlank6) + FormatColumn(100.0f * zaf.Total, kDec3) +
                        FormatColumn(100.0f * zaf.Total, kDec3) + FormatColumn(100.0, kDec3));
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, " ELEMENT  ABSCOR  FLUCOR  ZEDCOR  ZAFCOR STP-POW BKS-COR ");
    for (int i = 1; i <= n; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      std::string row = Label(ctx, zaf, i);
      for (float factor : ZafSixFactors(zaf, i)) row += FormatColumn(factor, kDec4);
      IOWriteLog(ctx, row);
    }
    return true;
  });
}

}  // namespace korvant
