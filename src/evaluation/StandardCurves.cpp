#include "evaluation/StandardCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/AnalysisRecord.h"
#include "core/Context.h"
#include "core/Failure.h"
#include "evaluation/CalculationContext.h"
#include "matrix/CorrectionModels.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafStd.h"
#include "matrix/ZafStdResults.h"

namespace korvant {

namespace {

constexpr int kStandardRow = 1;

// The standard calculation of standard on calc; false after its box (kept in calc's Ui).
bool CalculateStandard(CalculationContext& calc, const Sample& standard) {
  Sample sample = standard;
  Sample working = standard;
  for (int i = 1; i <= working.ChannelCount; ++i) working.StandardAssignments[i] = working.Number;
  auto tables = std::make_unique<StandardResultTables>();
  InitStandardTables(*tables);
  AnalysisRecord results;
  const bool ok = ZAFStd(calc.ctx, kStandardRow, results, *tables, working, sample);
  calc.ctx.app.LogBuffer.clear();
  return ok;
}

bool IsAnalysedLine(const ZafState& zaf, int i) {
  return zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb;
}

std::string LineLabel(const Context& ctx, const ZafState& zaf, int i) {
  return ZafSymbol(ctx, zaf, i) + " " + ZafLineSymbol(zaf.LineIndex[i]);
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

bool StandardDepthCurves(Context& ctx, const Sample& standard, DepthCurves& curves, int points) {
  curves = DepthCurves{};
  curves.Standard = standard.Name;
  curves.KiloVolts = standard.KiloVolts;
  const int option = ctx.matrix.Options.AbsorptionOption;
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
  auto calc = MakeCalculationContext(ctx);
  DepthRecord record;
  calc->ctx.matrix.DepthRecording = &record;
  if (!CalculateStandard(*calc, standard)) {
    ctx.ui.warning("StandardDepthCurves", calc->ui.lastBox());
    return false;
  }
  const ZafState& zaf = calc->ctx.matrix.Zaf;
  double deepest = 0.0;
  for (int i = 1; i <= zaf.ElementCount; ++i) {
    if (!IsAnalysedLine(zaf, i) || !zaf.Refusal[i].empty()) continue;
    const DepthDistribution& d = record.Lines[i][2];
    if (d.Model == DepthModel::None) continue;
    DepthCurve c;
    c.Label = LineLabel(ctx, zaf, i);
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

bool StandardKvScan(Context& ctx, const Sample& standard, float from, float to, float step,
                    std::vector<KvCurve>& curves) {
  curves.clear();
  if (!(from > 0.0f && to >= from && step > 0.0f) || (to - from) / step > 1000.0f) {
    ctx.ui.warning("StandardKvScan",
                   "The beam energies must run from a positive energy up to a higher one in "
                   "at most 1000 positive steps");
    return false;
  }
  auto calc = MakeCalculationContext(ctx);
  const int count = static_cast<int>(std::floor((to - from) / step + 1e-4f)) + 1;
  bool labelled = false;
  for (int n = 0; n < count; ++n) {
    const float kv = from + static_cast<float>(n) * step;
    Sample s = standard;
    s.KiloVolts = kv;
    for (int c = 1; c <= s.ChannelCount; ++c) s.ElementKiloVolts[c] = kv;
    const bool ok = CalculateStandard(*calc, s);
    const ZafState& zaf = calc->ctx.matrix.Zaf;
    if (!labelled && ok) {
      // One curve per analysed line, in channel order.
      for (int i = 1; i <= zaf.AnalyzedCount; ++i)
        if (IsAnalysedLine(zaf, i)) curves.push_back({LineLabel(ctx, zaf, i), {}, {}});
      for (KvCurve& c : curves)
        for (int m = 0; m < n; ++m) {
          c.KiloVolts.push_back(from + static_cast<float>(m) * step);
          c.KRatio.push_back(std::numeric_limits<double>::quiet_NaN());
        }
      labelled = true;
    }
    if (!labelled) continue;
    if (!ok) {
      for (KvCurve& c : curves) {
        c.KiloVolts.push_back(kv);
        c.KRatio.push_back(std::numeric_limits<double>::quiet_NaN());
      }
      continue;
    }
    std::size_t line = 0;
    for (int i = 1; i <= zaf.AnalyzedCount; ++i) {
      if (!IsAnalysedLine(zaf, i) || line >= curves.size()) continue;
      KvCurve& c = curves[line++];
      c.KiloVolts.push_back(kv);
      const bool usable = ok && zaf.Refusal[i].empty() && zaf.Overvoltage[i] > 1.0f;
      c.KRatio.push_back(usable ? static_cast<double>(zaf.KRatio[i])
                                : std::numeric_limits<double>::quiet_NaN());
    }
  }
  if (!labelled) {
    ctx.ui.warning("StandardKvScan", calc->ui.lastBox());
    return false;
  }
  return true;
}

}  // namespace korvant
