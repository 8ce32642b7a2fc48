#include "evaluation/StandardCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "chem/Element.h"
#include "core/AnalysisRecord.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "matrix/CorrectionModels.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafStd.h"
#include "matrix/ZafStdResults.h"
#include "xray/ElementFiles.h"
#include "xray/XraySymbols.h"

namespace korvant {

namespace {

constexpr int kStandardRow = 1;

// The standard calculation of standard into zaf, on env (a calculation of its own, whose
// sink keeps the refusal); false after its failure.
bool CalculateStandard(const MatrixEnv& env, const Sample& standard, ZafState& zaf) {
  Sample sample = standard;
  Sample working = standard;
  for (int i = 1; i <= working.ChannelCount; ++i) working.StandardAssignments[i] = working.Number;
  auto tables = std::make_unique<StandardResultTables>();
  InitStandardTables(*tables);
  AnalysisRecord results;
  return ZAFStd(env, zaf, kStandardRow, results, *tables, working, sample);
}

bool IsAnalysedLine(const ZafState& zaf, int i) {
  return zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb;
}

std::string LineLabel(const MatrixEnv& env, const ZafState& zaf, int i) {
  return ZafSymbol(env, zaf, i) + " " + ZafLineSymbol(zaf.LineIndex[i]);
}

}  // namespace

double IntegratePhiRhoZ(const DepthDistribution& d, bool absorption, int intervals) {
  intervals += intervals % 2;
  const double range = PhiRhoZRange(d);
  if (!(range > 0.0)) return 0.0;
  const double h = range / intervals;
  auto f = [&](double x) {
    const double phi = PhiRhoZ(d, x);
    return absorption ? phi * std::exp(-d.Chi * x) : phi;
  };
  double sum = f(0.0) + f(range);
  for (int k = 1; k < intervals; ++k) sum += (k % 2 ? 4.0 : 2.0) * f(k * h);
  return sum * h / 3.0;
}

bool StandardDepthCurves(const MatrixEnv& env, const Sample& standard, DepthCurves& curves,
                         int points) {
  curves = DepthCurves{};
  curves.Standard = standard.Name;
  curves.KiloVolts = standard.KiloVolts;
  const int option = env.Options.AbsorptionOption;
  const AbsorptionTraits* model = FindAbsorptionModel(option);
  curves.Model = model ? std::string(model->Caption) : "";
  if (!model || !IsPhiRhoZModel(*model)) {
    curves.Note = "The absorption model " + curves.Model +
                  " is a closed-form expression in chi: it has no depth distribution "
                  "phi(rho z) to draw. Choose a phi(rho z) model (a Gaussian or a Pouchou and "
                  "Pichoir model) to see the curves.";
    return true;
  }
  curves.HasDistribution = true;
  // A calculation of its own: the depth record asked for, no debug report, the refusal kept.
  DepthRecord record;
  FailureReport out;
  MatrixEnv calc = CalculationEnv(env, env.Options, env.Macs, out, false);
  calc.Depth = &record;
  auto working = std::make_unique<ZafState>();
  const ZafState& zaf = *working;
  if (!CalculateStandard(calc, standard, *working)) {
    env.Out.warning("StandardDepthCurves", out.Last);
    return false;
  }
  double deepest = 0.0;
  for (int i = 1; i <= zaf.ElementCount; ++i) {
    if (!IsAnalysedLine(zaf, i) || !zaf.Refusal[i].empty()) continue;
    const DepthDistribution& d = record.Lines[i][2];
    if (d.Model == DepthModel::None) continue;
    DepthCurve c;
    c.Label = LineLabel(env, zaf, i);
    c.Distribution = d;
    deepest = std::max(deepest, PhiRhoZRange(d));
    curves.Lines.push_back(std::move(c));
  }
  points = std::max(points, 2);
  for (DepthCurve& c : curves.Lines) {
    for (int k = 0; k < points; ++k) {
      const double x = deepest * k / (points - 1);  // g/cm2
      const double phi = PhiRhoZ(c.Distribution, x);
      c.MassDepth.push_back(1e6 * x);
      c.Generated.push_back(phi);
      c.Emitted.push_back(phi * std::exp(-c.Distribution.Chi * x));
    }
  }
  return true;
}

namespace {

// The analysed channels of standard that a beam of kv excites (overvoltage above 1, as the
// line check demands) stay analysed; the others become absorbers without a line after them,
// so one line below its edge never refuses the lines that are excited. Sets the labels
// ("Fe ka") of the analysed channels of the result in order.
Sample ExcitedLines(const ChemEnv& env, const Sample& standard, float kv,
                    std::vector<std::string>& labels) {
  Sample s = standard;
  s.KiloVolts = kv;
  labels.clear();
  std::vector<int> excited, absorbers;
  for (int c = 1; c <= standard.ChannelCount; ++c) {
    const int line = XrayLineIndex(standard.XrayLines[c]);
    const int z = ElementIndex(env.Chem, standard.ElementSymbols[c]);
    bool analysed = c <= standard.AnalyzedChannelCount && line > 0 && z > 0;
    if (analysed) {
      const auto edges =
          ReadElementRecord(env.Xray.ElementFiles, env.ProgramPath, ElementFile::Edge, z);
      const float edge = edges[static_cast<std::size_t>(kLineEdge[line - 1] - 1)] / 1000.0f;
      analysed = edge > 0.0f && kv / edge > 1.0f;
    }
    (analysed ? excited : absorbers).push_back(c);
  }
  int to = 0;
  for (int from : excited) {
    ++to;
    s.ElementSymbols[to] = standard.ElementSymbols[from];
    s.XrayLines[to] = standard.XrayLines[from];
    s.WeightPercents[to] = standard.WeightPercents[from];
    s.NumCations[to] = standard.NumCations[from];
    s.NumOxygens[to] = standard.NumOxygens[from];
    s.ElementTakeOff[to] = standard.ElementTakeOff[from];
    labels.push_back(
        ZafSymbolOfZ(env.Chem.ElementTable, ElementIndex(env.Chem, standard.ElementSymbols[from])) +
        " " + ToLower(Trim(standard.XrayLines[from])));
  }
  s.AnalyzedChannelCount = static_cast<int16_t>(to);
  for (int from : absorbers) {
    ++to;
    s.ElementSymbols[to] = standard.ElementSymbols[from];
    s.XrayLines[to].clear();
    s.WeightPercents[to] = standard.WeightPercents[from];
    s.NumCations[to] = standard.NumCations[from];
    s.NumOxygens[to] = standard.NumOxygens[from];
    s.ElementTakeOff[to] = standard.ElementTakeOff[from];
  }
  for (int c = 1; c <= s.ChannelCount; ++c) s.ElementKiloVolts[c] = kv;
  return s;
}

}  // namespace

bool StandardKvScan(const MatrixEnv& env, const Sample& standard, float from, float to, float step,
                    std::vector<KvCurve>& curves) {
  curves.clear();
  if (!(from > 0.0f && to >= from && step > 0.0f) || (to - from) / step > 1000.0f) {
    env.Out.warning("StandardKvScan",
                    "The beam energies must run from a positive energy up to a higher one in "
                    "at most 1000 positive steps");
    return false;
  }
  // One curve per analysed line of the standard, in channel order.
  for (int c = 1; c <= standard.AnalyzedChannelCount; ++c) {
    const int z = ElementIndex(env.Chem, standard.ElementSymbols[c]);
    if (z == 0 || XrayLineIndex(standard.XrayLines[c]) == 0) continue;
    curves.push_back({ZafSymbolOfZ(env, z) + " " + ToLower(Trim(standard.XrayLines[c])), {}, {}});
  }
  FailureReport out;
  const MatrixEnv calc = CalculationEnv(env, env.Options, env.Macs, out, false);
  auto working = std::make_unique<ZafState>();
  const ZafState& zaf = *working;
  const int count = static_cast<int>(std::floor((to - from) / step + 1e-4f)) + 1;
  std::string refusal;
  const bool read = guard(env.Out, "StandardKvScan", [&] {
    for (int n = 0; n < count; ++n) {
      const float kv = from + static_cast<float>(n) * step;
      std::vector<std::string> labels;
      const Sample s = ExcitedLines(env, standard, kv, labels);
      const bool ok = !labels.empty() && CalculateStandard(calc, s, *working);
      if (!ok && !labels.empty()) refusal = out.Last;
      for (KvCurve& c : curves) {
        double k = std::numeric_limits<double>::quiet_NaN();
        for (std::size_t l = 0; ok && l < labels.size(); ++l)
          if (labels[l] == c.Label && zaf.Refusal[static_cast<int>(l) + 1].empty())
            k = zaf.KRatio[static_cast<int>(l) + 1];
        c.KiloVolts.push_back(kv);
        c.KRatio.push_back(k);
      }
    }
    return true;
  });
  if (!read) return false;
  bool any = false;
  for (const KvCurve& c : curves)
    for (double k : c.KRatio) any = any || std::isfinite(k);
  if (!any) {
    env.Out.warning("StandardKvScan", refusal.empty()
                                          ? "No analysed line is excited between " + NumStr(from) +
                                                " and " + NumStr(to) + " kV"
                                          : refusal);
    return false;
  }
  return true;
}

}  // namespace korvant
