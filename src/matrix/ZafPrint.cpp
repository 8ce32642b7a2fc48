#include "matrix/ZafPrint.h"

#include <string>

#include "core/Failure.h"
#include "core/Format.h"
#include "matrix/EmpiricalMac.h"
#include "matrix/MatrixState.h"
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

std::string Label(const MatrixEnv& env, const ZafState& zaf, int i) {
  return FormatText(ZafElementLine(env, zaf, i), kAlign8);
}

}  // namespace

std::string ZafElementLine(const ElementTableArray& elements, const ZafState& zaf, int i) {
  return ZafSymbol(elements, zaf, i) + " " + ZafLineSymbol(zaf.LineIndex[i]);
}

std::string ZafElementLine(const MatrixEnv& env, const ZafState& zaf, int i) {
  return ZafElementLine(env.Chem.ElementTable, zaf, i);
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

bool ZafNonPhysical(const MatrixEnv& env, ZafState& zaf, std::string_view procName,
                    std::string_view quantity, int i, int j, double value, ZafList list,
                    int option) {
  std::string where = ZafElementLine(env.Chem.ElementTable, zaf, i);
  if (j > 0 && j != i) where += " in pure " + ZafSymbol(env.Chem.ElementTable, zaf, j);
  const std::string what = "The " + std::string(quantity) + " of " + where + " is " +
                           (std::isfinite(value) ? Plain(value) : std::string("not finite")) +
                           " with the model \"" + ZafCaption(list, option) +
                           "\" at an overvoltage of " + Plain(zaf.Overvoltage[i]);
  if (zaf.RefuseByChannel) {
    if (zaf.Refusal[i].empty())
      zaf.Refusal[i] = "WARNING in " + std::string(procName) + "- " + what +
                       (zaf.AlphaBinary ? ": the expression is outside its range, so the binary "
                                          "points of this channel are left out of the "
                                          "alpha-factor fit:"
                                        : ": the expression is outside its range, so this "
                                          "channel is not listed.");
    return true;
  }
  env.Out.warning(std::string(procName),
                  what + ": the expression is outside its range, so no k-ratio can be calculated.");
  return false;
}

bool ZafStoreTerm(const MatrixEnv& env, ZafState& zaf, float& slot, double value,
                  std::string_view procName, std::string_view quantity, std::string_view faultName,
                  int i, int j, ZafList list, int option, double low, double high,
                  std::optional<double> shown) {
  const float v =
      zaf.RefuseByChannel ? static_cast<float>(value) : ZafChecked(env, zaf, value, faultName, i);
  const bool inRange = zaf.AlphaBinary || (v >= low && v <= high);
  const bool meaningful =
      zaf.RefuseByChannel ? std::isfinite(v) && v > 0.0f && inRange : v > 0.0f;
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

void ZafNonFiniteFault(const MatrixEnv& env, const ZafState& zaf, std::string_view quantity,
                       int i) {
  ZafNonFiniteFault(env.Chem.ElementTable, zaf, quantity, i);
}

bool ZAFPrintStd(const MatrixEnv& env, const ZafState& zaf) {
  if (!env.Debug) return true;
  if (!ZAFPrintMacTable(env, zaf)) return false;
  return guard(env.Out, "ZAFPrintStd", [&]() -> bool {
    env.Out.line("");
    env.Out.line(" ELEMENT  ABSFAC  ZEDFAC  FINFAC STP-POW BKS-COR ");
    for (int i = 1; i <= zaf.ElementCount; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      const float r = zaf.Backscatter[i][i], s = zaf.StoppingPower[i][i];
      const float rOverS = r / s;
      env.Out.line(Label(env, zaf, i) + FormatColumn(zaf.PureAbsorption[i], kDec4) +
                   FormatColumn(rOverS, kDec4) +
                   FormatColumn(zaf.PureAbsorption[i] * rOverS, kDec4) + FormatColumn(s, kDec4) +
                   FormatColumn(r, kDec4));
    }
    return true;
  });
}

bool ZAFPrintMacTable(const MatrixEnv& env, const ZafState& zaf) {
  if (!env.Debug) return true;
  return guard(env.Out, "ZAFPrintMAC2", [&]() -> bool {
    const std::string header = FormatText("Z-LINE", kAlign8) + FormatText("X-RAY", kAlign8) +
                               FormatText("Z-ABSOR", kAlign8) + FormatText("MAC", kAlign8);
    auto pair = [&](int i, int j, float mac) {
      return FormatText(ZafSymbol(env, zaf, i), kAlign8) +
             FormatText(ZafLineSymbol(zaf.LineIndex[i]), kAlign8) +
             FormatText(ZafSymbol(env, zaf, j), kAlign8) + "  " + Format(mac, kSci4);
    };
    env.Out.line("");
    env.Out.line("Current Mass Absorption Coefficients From:");
    env.Out.line(ZafCaption(ZafList::MacType, env.Options.MACTypeFlag));
    env.Out.line("");
    env.Out.line(header);
    for (int i = 1; i <= zaf.ElementCount; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      for (int j = 1; j <= zaf.ElementCount; ++j) env.Out.line(pair(i, j, zaf.Mac[i][j]));
    }
    env.Out.line("");
    env.Out.line("Empirical Mass Absorption Coefficients From:");
    env.Out.line(env.ProgramPath + "EMPMAC.DAT");
    env.Out.line(header);
    if (!env.Macs.OverridesActive) return true;
    for (int i = 1; i <= zaf.ElementCount; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      for (int j = 1; j <= zaf.ElementCount; ++j) {
        const EmpiricalMacValue emp =
            EmpLookup(env.Macs.EmpiricalMacs, static_cast<int>(zaf.AtomicNumber[i]),
                      zaf.LineIndex[i], static_cast<int>(zaf.AtomicNumber[j]));
        if (emp.Value > 0.0f) env.Out.line(pair(i, j, emp.Value) + "    " + emp.Comment);
      }
    }
    return true;
  });
}

bool ZAFPrintSmp(const MatrixEnv& env, const ZafState& zaf) {
  if (!env.Debug) return true;
  return guard(env.Out, "ZAFPrintSmp", [&]() -> bool {
    const int n = zaf.ElementCount;
    env.Out.line("");
    env.Out.line("SAMPLE: " + NumStr(zaf.StandardNumber) +
                 ", ITERATIONS: " + NumStr(zaf.IterationCount));
    env.Out.line(" ELEMENT K-VALUE ELEMWT% OXIDWT% ATOMIC% KILOVOL");
    float atomSum = 0.0f;
    for (int j = 1; j <= n; ++j) atomSum += zaf.MassFraction[j] / zaf.AtomicWeight[j];
    for (int i = 1; i <= n; ++i) {
      const float c = zaf.MassFraction[i];
      const float atomic = 100.0f * (c / zaf.AtomicWeight[i]) / atomSum;
      const std::string element = Format(100.0f * c, kDec3);
      const std::string oxide = Format(100.0f * c * (1.0f + zaf.OxygenRatio[i]), kDec3);
      const std::string symbol = FormatText(ZafSymbol(env, zaf, i) + "   ", kAlign8);
      std::string row;
      if (IsAnalysed(zaf, i)) {
        row = Label(env, zaf, i) + FormatColumn(zaf.KRatio[i], kDec5) +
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
      env.Out.line(row);
    }
    env.Out.line("   TOTAL: " + std::string(kBlank6) + FormatColumn(100.0f * zaf.Total, kDec3) +
                 FormatColumn(100.0f * zaf.Total, kDec3) + FormatColumn(100.0, kDec3));
    env.Out.line("");
    env.Out.line(" ELEMENT  ABSCOR  FLUCOR  ZEDCOR  ZAFCOR STP-POW BKS-COR ");
    for (int i = 1; i <= n; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      std::string row = Label(env, zaf, i);
      for (float factor : ZafSixFactors(zaf, i)) row += FormatColumn(factor, kDec4);
      env.Out.line(row);
    }
    return true;
  });
}

}  // namespace korvant
