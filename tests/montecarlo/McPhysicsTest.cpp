// The engine against published measurements and the program's own models: backscatter
// coefficients of pure elements, depth distributions of X-ray generation against Pouchou and
// Pichoir's phi(rho z), and generated-intensity k-ratios of binaries against the atomic-number
// correction of the ZAF calculation. Small trajectory counts with fixed seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "evaluation/StandardCurves.h"
#include "matrix/PouchouPichoir.h"
#include "matrix/ZafFixture.h"
#include "montecarlo/McFixture.h"

namespace korvant::test {
namespace {

struct Pure {
  int z;
  const char* density;
};
const Pure kC{6, "2.26"}, kAl{13, "2.70"}, kCu{29, "8.96"}, kAg{47, "10.5"}, kAu{79, "19.3"};

// Backscatter coefficients of bulk pure elements at normal incidence: Hunger and Kuchler
// (1979), Phys. Status Solidi A 56, K45, eta = E^m C(Z), their fit of the measured
// coefficients (the values agree with the measurements of Heinrich (1966) and Bishop (1966)
// within a few per cent). Table in docs/montecarlo.md.
struct EtaCase {
  Pure element;
  double eta10, eta20, eta30;
};
const EtaCase kEta[] = {{kC, 0.0687, 0.0583, 0.0529},
                        {kAl, 0.1643, 0.1515, 0.1445},
                        {kCu, 0.3089, 0.3019, 0.2979},
                        {kAg, 0.3973, 0.3983, 0.3989},
                        {kAu, 0.4724, 0.4839, 0.4907}};

void CheckBackscatter(const char* kv, double EtaCase::*measured) {
  McFixture fx;
  double previous = 0.0;
  for (const EtaCase& c : kEta) {
    const auto run = fx.run(
        McInputText({{c.element.z, "1"}}, kv, 1000, "1", "10000", c.element.density), 8000, 42);
    const double eta = run.eta();
    // 10 % of the measured value, plus three standard errors of this small run (carbon at
    // 30 kV sits at +11 % with 1.2 million trajectories: docs/montecarlo.md).
    const double error = std::sqrt(eta * (1.0 - eta) / run.tally.Trajectories);
    EXPECT_NEAR(eta, c.*measured, 0.10 * c.*measured + 3.0 * error)
        << "Z " << c.element.z << " at " << kv;
    EXPECT_GT(eta, previous) << "Z " << c.element.z << " at " << kv;
    previous = eta;
  }
}

TEST(McBackscatter, PureElementsAt10kV) {
  CheckBackscatter("10", &EtaCase::eta10);
}
TEST(McBackscatter, PureElementsAt20kV) {
  CheckBackscatter("20", &EtaCase::eta20);
}
TEST(McBackscatter, PureElementsAt30kV) {
  CheckBackscatter("30", &EtaCase::eta30);
}

// The depth of the maximum of phi(rho z) (a parabola through the highest bins of the
// smoothed histogram) and the depth by which 99 % of the generation has taken place, in
// g/cm2, from values per bin of width w (mass depth).
struct Shape {
  double peak, range;
};
Shape ShapeOf(const std::vector<double>& phi, double w) {
  const int n = static_cast<int>(phi.size());
  std::vector<double> s(n);
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    int count = 0;
    for (int k = std::max(0, i - 2); k <= std::min(n - 1, i + 2); ++k, ++count) sum += phi[k];
    s[i] = sum / count;
  }
  int m = 1;
  for (int i = 1; i < n - 1; ++i)
    if (s[i] > s[m]) m = i;
  // Vertex of the parabola through the bins m-1, m, m+1.
  const double a = s[m - 1], b = s[m], c = s[m + 1];
  const double offset = (a - c) / (2.0 * (a - 2.0 * b + c));
  double total = 0;
  for (double v : phi) total += v;
  double cumulative = 0, range = 0;
  for (int i = 0; i < n; ++i) {
    cumulative += phi[i];
    if (cumulative >= 0.99 * total) {
      range = (i + 1) * w;
      break;
    }
  }
  return {(m + 0.5 + offset) * w, range};
}

// PAP's phi(rho z) of a pure element: the two parabolas from the model's quantities.
std::vector<double> PapCurve(const PapFullResult& r, double w, int n) {
  std::vector<double> phi(n, 0.0);
  for (int i = 0; i < n; ++i) {
    const double x = (i + 0.5) * w;
    if (x <= r.Rc)
      phi[i] = r.A1 * (x - r.Rm) * (x - r.Rm) + r.B1;
    else if (x <= r.Rx)
      phi[i] = r.A2 * (x - r.Rx) * (x - r.Rx);
  }
  return phi;
}

// Depth of the maximum (g/cm2) of phi(rho z) of the line of a pure element under one of the
// program's phi(rho z) presets, from the curve the absorption model integrates.
double ModelPeak(int preset, int z, const char* line, float kv) {
  ZafFixture zx;
  zx.preset(preset);
  const Sample s = MakeStandard(1, kv, 40, false, {{ZafSymbolOfZ(zx.ctx, z), line, 100.0f}});
  DepthCurves curves;
  EXPECT_TRUE(StandardDepthCurves(zx.ctx, s, curves)) << "preset " << preset;
  if (curves.Lines.empty()) return 0.0;
  const DepthDistribution& d = curves.Lines[0].Distribution;
  const double range = PhiRhoZRange(d);
  double best = 0.0, at = 0.0;
  for (int k = 0; k <= 4000; ++k) {
    const double x = range * k / 4000;
    const double phi = PhiRhoZ(d, x);
    if (phi > best) {
      best = phi;
      at = x;
    }
  }
  return at;
}

// peakTolerance: relative tolerance of the depth of the maximum against PAP's Rm, or 0
// where only the plateau criterion applies (see below).
void CheckDepthDistribution(const Pure& element, const char* kv, const char* range, double density,
                            double peakTolerance) {
  McFixture fx;
  const auto run = fx.run(
      McInputText({{element.z, "1"}}, kv, 1000, range, "10000", element.density), 40000, 9, 2);
  const McRowData& row = run.setup.Rows[0];
  const McModel& m = run.model;
  std::vector<double> phi(m.Bins);
  for (int b = 0; b < m.Bins; ++b)
    phi[b] = run.tally.HistGenerated[b] / (m.ThinLayer[0] * m.BinWidth * run.tally.Trajectories);
  const double w = m.BinWidth * density;  // g/cm2
  const Shape mc = ShapeOf(phi, w);

  const double e0 = std::stod(kv);
  PapInputs in{};
  in.E0 = e0;
  in.Ec = row.EdgeEnergy;
  in.U0 = e0 / row.EdgeEnergy;
  in.A = row.AtomicWeight;
  in.m = 0.86 + 0.12 * std::exp(-std::pow(element.z / 5.0, 2));
  in.Q = 1;
  in.Zbar = in.ZbarB = element.z;
  in.Zb = element.z;
  in.RoverS = 1;
  in.J = row.MeanIonization;
  in.Eta = run.eta();
  in.Chi = 1e-3;
  in.M = element.z / row.AtomicWeight;
  const PapFullResult pap = PapFullModel(in);
  const std::vector<double> papPhi = PapCurve(pap, w, m.Bins);
  const Shape model = ShapeOf(papPhi, w);

  // PAP's depth of the maximum lies on the plateau of the simulated distribution (within
  // 5 % of its peak value).
  auto at = [&](const std::vector<double>& curve, double depth) {
    return curve[std::min<std::size_t>(curve.size() - 1, static_cast<std::size_t>(depth / w))];
  };
  const double mcMax = *std::max_element(phi.begin(), phi.end());
  const double papMax = *std::max_element(papPhi.begin(), papPhi.end());
  EXPECT_GT(at(phi, pap.Rm) / mcMax, 0.95) << "MC phi at PAP's depth of the maximum";
  if (peakTolerance > 0) {
    EXPECT_NEAR(mc.peak, pap.Rm, peakTolerance * pap.Rm) << "depth of the maximum, g/cm2";
  }
  EXPECT_NEAR(mc.range, model.range, 0.15 * model.range) << "99 % depth, g/cm2";
  // The surface value phi(0) of the first bin against PAP's.
  EXPECT_NEAR(phi[0], pap.Phi0, 0.15 * pap.Phi0);
  // The program's phi(rho z) models (Packwood EPQ-91, Bastin 1984, PROZA, PAP, XPP) do not
  // agree on the depth of the maximum either (Cu Ka 20 kV: 0.084 to 0.128 mg/cm2): the
  // simulated one lies within their spread, widened by the same 15 %.
  double shallowest = 1.0, deepest = 0.0;
  for (int preset : {6, 7, 8, 9, 10}) {
    const double peak = ModelPeak(preset, element.z, "ka", std::stof(kv));
    std::printf("preset %d: depth of the maximum %.4e g/cm2\n", preset, peak);
    shallowest = std::min(shallowest, peak);
    deepest = std::max(deepest, peak);
  }
  EXPECT_GT(mc.peak, 0.85 * shallowest);
  EXPECT_LT(mc.peak, 1.15 * deepest);
  std::printf(
      "peak %.3e (PAP %.3e)  99%% %.3e (PAP %.3e, Rx %.3e) phi0 %.3f (PAP %.3f) "
      "MC(Rm)/max %.3f PAP(MC peak)/max %.3f\n",
      mc.peak, pap.Rm, mc.range, model.range, pap.Rx, phi[0], pap.Phi0, at(phi, pap.Rm) / mcMax,
      at(papPhi, mc.peak) / papMax);
}

// Copper at 20 kV: the simulated maximum is broad and lies deeper than PAP's Rm (0.128
// against 0.084 mg/cm2; PAP's phi there is 92 % of its maximum, the simulated phi at Rm 98 %
// of its own), as deep as Packwood's EPQ-91 model puts it and 7 % below PROZA's. That
// disagreement of the models is documented in docs/montecarlo.md; against PAP the depth of
// the maximum is checked by the plateau criterion only.
TEST(McDepthDistribution, CopperKaAt20kVFollowsPouchouPichoir) {
  CheckDepthDistribution(kCu, "20", "1.5", 8.96, 0.0);
}
TEST(McDepthDistribution, SiliconKaAt15kVFollowsPouchouPichoir) {
  CheckDepthDistribution({14, "2.33"}, "15", "4", 2.33, 0.15);
}

// Generated-intensity k-ratio of element 1 (and 2) of a binary: the compound's generated
// intensity over the pure element's, against C / Z of the ZAF calculation (Pouchou and
// Pichoir's atomic-number correction, preset 9).
struct Binary {
  McElement a, b;
  const char* lineA;
  const char* lineB;
  const char* density;
};

void CheckBinary(const Binary& bin) {
  ZafFixture zx;
  zx.preset(9);
  McFixture fx;
  fx.ctx.matrix.Options = zx.ctx.matrix.Options;
  const double ca = std::stod(bin.a.fraction), cb = std::stod(bin.b.fraction);
  const Sample s =
      MakeStandard(1, 20, 40, false,
                   {{ZafSymbolOfZ(zx.ctx, bin.a.z), bin.lineA, static_cast<float>(100 * ca)},
                    {ZafSymbolOfZ(zx.ctx, bin.b.z), bin.lineB, static_cast<float>(100 * cb)}});
  const StdRun zaf = RunStd(zx, s);
  ASSERT_TRUE(zaf.ok) << (zx.ui.boxes.empty() ? "" : zx.ui.boxes.front().text);

  const int n = 6000;
  const auto compound =
      fx.run(McInputText({bin.a, bin.b}, "20", 1000, "2", "10000", bin.density), n, 3);
  const McElement pureA{bin.a.z, "1", bin.a.line}, pureB{bin.b.z, "1", bin.b.line};
  const auto a = fx.run(McInputText({pureA}, "20", 1000, "2", "10000", bin.density), n, 4);
  const auto b = fx.run(McInputText({pureB}, "20", 1000, "2", "10000", bin.density), n, 5);
  const double kA = compound.generated(0) / a.generated(0);
  const double kB = compound.generated(1) / b.generated(0);
  const double zafA = ca / zaf.factor(3, 1), zafB = cb / zaf.factor(3, 2);
  EXPECT_NEAR(kA, zafA, 0.05 * zafA) << bin.a.z << " in binary with " << bin.b.z;
  EXPECT_NEAR(kB, zafB, 0.05 * zafB) << bin.b.z << " in binary with " << bin.a.z;
  std::printf("k(%d) %.4f (ZAF %.4f)  k(%d) %.4f (ZAF %.4f)\n", bin.a.z, kA, zafA, bin.b.z, kB,
              zafB);
}

// The generation is tallied in depth cells during the trajectories and the totals, the
// emitted intensity and the histogram are made from them. The same seed gives the same
// trajectories whatever the histogram range, so: the totals do not depend on the range; a
// histogram of half the range has bins that add up in pairs to the bins of the whole one;
// a histogram beyond the electron range holds all the generation; and the emitted intensity
// is the histogram weighted by the attenuation to within the width of a bin.
TEST(McTally, DepthCellsGiveTotalsEmissionAndHistogram) {
  McFixture fx;
  const std::vector<McElement> film = {{13, ".5", 'K'}, {29, ".5", 'K'}};  // Al Ka absorbed by Cu
  const auto whole = fx.run(McInputText(film, "15", 1000, "2", "10000", "5"), 3000, 11);
  const auto half = fx.run(McInputText(film, "15", 1000, "1", "10000", "5"), 3000, 11);
  const int bins = whole.model.Bins;
  ASSERT_EQ(bins % 2, 0);
  for (int row = 0; row < 2; ++row) {
    const double* w = &whole.tally.HistGenerated[static_cast<std::size_t>(row) * bins];
    const double* h = &half.tally.HistGenerated[static_cast<std::size_t>(row) * bins];
    EXPECT_NEAR(half.generated(row), whole.generated(row), 1e-12 * whole.generated(row));
    EXPECT_NEAR(half.emitted(row), whole.emitted(row), 1e-4 * whole.emitted(row));
    for (int b = 0; b < bins / 2; ++b)
      ASSERT_NEAR(h[2 * b] + h[2 * b + 1], w[b], 1e-12 * whole.tally.Generated[row])
          << "row " << row << " bin " << b;
    double sum = 0.0, weighted = 0.0;
    const double chi = whole.model.ChiFilm[row];
    for (int b = 0; b < bins; ++b) {
      sum += w[b];
      weighted += w[b] * std::exp(-chi * (b + 0.5) * whole.model.BinWidth);
    }
    EXPECT_NEAR(sum, whole.tally.Generated[row], 1e-12 * sum) << "row " << row;
    const double ratio = whole.emitted(row) / whole.generated(row);
    EXPECT_LT(ratio, row == 0 ? 0.9 : 1.0);  // Al Ka is strongly absorbed here
    EXPECT_NEAR(weighted / sum, ratio, 0.01 * ratio) << "row " << row;
    // The mean depth of generation comes from the cells: the same for either range, and the
    // histogram's mean within half a bin where the histogram holds everything.
    const double mean = whole.tally.GeneratedDepth[row] / whole.tally.Generated[row];
    EXPECT_NEAR(half.tally.GeneratedDepth[row] / half.tally.Generated[row], mean,
                whole.model.CellWidthA);
    double histogramMean = 0.0;
    for (int b = 0; b < bins; ++b) histogramMean += w[b] * (b + 0.5) * whole.model.BinWidth;
    EXPECT_NEAR(histogramMean / sum, mean, 0.5 * whole.model.BinWidth) << "row " << row;
  }
}

TEST(McKRatios, FeNiAt20kV) {
  CheckBinary({{26, ".5", 'K'}, {28, ".5", 'K'}, "ka", "ka", "8.4"});
}
TEST(McKRatios, CuAuAt20kV) {
  CheckBinary({{29, ".4", 'K'}, {79, ".6", 'L'}, "ka", "la", "14"});
}
TEST(McKRatios, AlNiAt20kV) {
  CheckBinary({{13, ".3", 'K'}, {28, ".7", 'K'}, "ka", "ka", "5.5"});
}

}  // namespace
}  // namespace korvant::test
