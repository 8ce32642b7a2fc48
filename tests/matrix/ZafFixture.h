// Fixtures of the matrix-correction physics tests: a Context with the element table and a
// captured log, working records built by hand (for hand-checked calculations), and standards
// calculated end to end on the data files of the built program folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/ChemFixture.h"
#include "matrix/MatrixSetupFixture.h"
#include "matrix/ZafOptions.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafStd.h"
#include "support/ScriptedUi.h"

namespace korvant::test {

// The matrix fixture (element table, captured log) on the data files of the built program
// folder instead of a temporary one.
struct ZafFixture : MatrixFixture {
  ZafFixture() { ctx.app.ProgramPath = std::string(KORVANT_TEST_HOME) + "/"; }

  void preset(int selection) {
    ctx.matrix.Options.ZafSelection = static_cast<int16_t>(selection);
    ApplyZafPreset(ctx.matrix.Options, selection);
  }
};

// One element of a hand-built working record (energies in keV).
struct HandElement {
  int z;
  float a;
  int line;    // 1..6, 7 none, 0 added oxygen
  float edge;  // the edge of the analysed line (critical energy); also stored as that edge
  float ka = 0.0f, la = 0.0f, ma = 0.0f;  // line energies
  float yieldKa = 0.0f, yieldLa = 0.0f, yieldMa = 0.0f;
};

// Fill zaf with the elements at beam energy e0 and take-off psi (degrees, pi = 3.14159);
// mac[i][j] of the analysed lines; mass fractions c.
inline void BuildHandState(ZafState& zaf, const std::vector<HandElement>& elements, float e0,
                           float psi, const std::vector<std::vector<float>>& mac,
                           const std::vector<float>& c) {
  zaf = ZafState{};
  const int n = static_cast<int>(elements.size());
  zaf.ElementCount = static_cast<int16_t>(n);
  zaf.AnalyzedCount = static_cast<int16_t>(n);
  zaf.Total = 1.0f;
  for (int i = 1; i <= n; ++i) {
    const HandElement& e = elements[static_cast<std::size_t>(i - 1)];
    zaf.AtomicNumber[i] = static_cast<float>(e.z);
    zaf.AtomicWeight[i] = e.a;
    zaf.LineIndex[i] = static_cast<int16_t>(e.line);
    zaf.BeamEnergy[i] = e0;
    zaf.Cosecant[i] = static_cast<float>(1.0 / std::sin(psi * 3.14159 / 180.0));
    zaf.LineEnergies[i][1] = e.ka;
    zaf.LineEnergies[i][3] = e.la;
    zaf.LineEnergies[i][5] = e.ma;
    zaf.FluorescentYields[i][1] = e.yieldKa;
    zaf.FluorescentYields[i][3] = e.yieldLa;
    zaf.FluorescentYields[i][5] = e.yieldMa;
    const int edge = e.line == 0 || e.line > 6 ? 1 : ZafEdgeOfLine(e.line);
    zaf.EdgeEnergies[i][edge] = e.edge;
    zaf.CriticalEnergy[i] = e.edge;
    zaf.Overvoltage[i] = e0 / e.edge;
    zaf.MassFraction[i] = c[static_cast<std::size_t>(i - 1)];
    zaf.Concentration[i] = zaf.MassFraction[i];
    for (int j = 1; j <= n; ++j)
      zaf.Mac[i][j] = mac[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  }
}

// A standard for ZAFStd: element symbol, line ("" for a specified element), weight %,
// cations and oxygens.
struct StdChannel {
  std::string symbol;
  std::string line;
  float percent;
  int cations = 1;
  int oxygens = 0;
};

inline Sample MakeStandard(int number, float kv, float takeoff, bool oxide,
                           const std::vector<StdChannel>& channels) {
  Sample s;
  s.Number = static_cast<int16_t>(number);
  s.Type = 1;
  s.Name = "Test standard " + std::to_string(number);
  s.KiloVolts = kv;
  s.TakeOff = takeoff;
  s.OxideOrElemental = oxide ? 1 : 2;
  int analysed = 0;
  for (const StdChannel& c : channels)
    if (!c.line.empty()) ++analysed;
  int a = 0, sp = analysed;
  for (const StdChannel& c : channels) {
    const int chan = c.line.empty() ? ++sp : ++a;
    s.ElementSymbols[chan] = c.symbol;
    s.XrayLines[chan] = c.line;
    s.WeightPercents[chan] = c.percent;
    s.NumCations[chan] = static_cast<int16_t>(c.cations);
    s.NumOxygens[chan] = static_cast<int16_t>(c.oxygens);
    s.StandardAssignments[chan] = s.Number;
  }
  s.AnalyzedChannelCount = static_cast<int16_t>(analysed);
  s.ChannelCount = static_cast<int16_t>(channels.size());
  return s;
}

// ZAFStd on a copy of the standard (as the standard-calculation command does).
struct StdRun {
  bool ok = false;
  AnalysisRecord results;
  StandardResultTables tables;
  Sample standard;
  float k(int c) const { return tables.StdKRatios[c]; }
  // factor 1..6: A, F, Z, ZAF, stopping ratio, backscatter ratio
  float factor(int f, int c) const { return tables.StdFactors[f][c]; }
};

inline StdRun RunStd(ZafFixture& fx, const Sample& standard) {
  StdRun run;
  run.standard = standard;
  Sample sample = standard;
  InitStandardTables(run.tables);
  run.ok = ZAFStd(fx.ctx, fx.zaf, 1, run.results, run.tables, sample, run.standard);
  return run;
}

inline double Rel(double a, double b) {
  return std::fabs(a - b) / std::fabs(b);
}

}  // namespace korvant::test
