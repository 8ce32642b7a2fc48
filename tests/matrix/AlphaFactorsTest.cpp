// Alpha factors: the fits of the binary alphas, the beta factor of a standard, its
// agreement with the ZAF calculation the fits come from, the cache by atomic-number pair,
// the status window and the empirical coefficients.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>

#include "matrix/AlphaFactors.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafFixture.h"

namespace korvant::test {
namespace {

const std::vector<float> kC = {0.99f, 0.9f, 0.5f, 0.1f, 0.01f};

// k-ratios of the emitter when alpha(c) = a1 + a2 c + a3 c^2 exactly.
std::vector<float> KFor(float a1, float a2, float a3, const std::vector<float>& c = kC) {
  std::vector<float> k;
  for (float x : c) k.push_back(x / (x + AlphaAt(a1, a2, a3, x) * (1.0f - x)));
  return k;
}

float AlphaOf(float c, float k) {
  return (c / k - c) / (1.0f - c);
}

TEST(AlphaFit, EachMethodReproducesTheBinaryAlphasWithinItsMaxDev) {
  const std::vector<float> k = KFor(1.30f, -0.25f, 0.12f);
  for (int method = 1; method <= 3; ++method) {
    const AlphaFit fit = AlphaFitPoints(kC, k, method);
    ASSERT_EQ(fit.Points, 5) << method;
    float worst = 0.0f;
    for (std::size_t n = 0; n < kC.size(); ++n) {
      const float alpha = AlphaOf(kC[n], k[n]);
      worst = std::max(worst,
                       100.0f * std::fabs(alpha - AlphaAt(fit.A1, fit.A2, fit.A3, kC[n])) / alpha);
    }
    EXPECT_NEAR(fit.MaxDeviation, worst, 1e-3f) << method;
    if (method == 1) {
      EXPECT_EQ(fit.A2, 0.0f);
    }
    if (method <= 2) {
      EXPECT_EQ(fit.A3, 0.0f);
    }
  }
  // The quadratic fit recovers the generating coefficients; the others cannot.
  const AlphaFit quad = AlphaFitPoints(kC, k, 3);
  EXPECT_NEAR(quad.A1, 1.30f, 2e-4f);
  EXPECT_NEAR(quad.A2, -0.25f, 1e-3f);
  EXPECT_NEAR(quad.A3, 0.12f, 1e-3f);
  EXPECT_LT(quad.MaxDeviation, 0.02f);
  EXPECT_GT(AlphaFitPoints(kC, k, 2).MaxDeviation, 0.5f);
  // The constant is the straight line's value at C = 0.5.
  const AlphaFit lin = AlphaFitPoints(kC, k, 2), con = AlphaFitPoints(kC, k, 1);
  EXPECT_NEAR(con.A1, lin.A1 + 0.5f * lin.A2, 1e-5f);
}

TEST(AlphaFit, UnusablePointsAreSkippedAndTwoAreNeeded) {
  std::vector<float> k = KFor(1.1f, 0.2f, 0.0f);
  k[0] = 0.0f;         // not calculated
  k[2] = 0.5f / 0.4f;  // C/K < C: alpha negative
  const AlphaFit fit = AlphaFitPoints(kC, k, 2);
  EXPECT_EQ(fit.Points, 3);
  EXPECT_NEAR(fit.A1, 1.1f, 1e-4f);
  EXPECT_NEAR(fit.A2, 0.2f, 1e-4f);
  k[1] = k[3] = 0.0f;
  const AlphaFit one = AlphaFitPoints(kC, k, 3);
  EXPECT_EQ(one.Points, 1);
  EXPECT_EQ(one.A1, 1.0f);
  EXPECT_EQ(one.A2, 0.0f);
  EXPECT_EQ(one.A3, 0.0f);
}

TEST(AlphaBeta, BinaryBetaByHand) {
  ZafFixture fx;
  fx.ctx.matrix.Options.CorrectionMethod = 3;
  Sample s = MakeStandard(1, 15, 40, false, {{"Fe", "ka", 30}, {"Ni", "ka", 60}});
  AlphaFactorState& a = fx.ctx.matrix.Alpha;
  a.SampleAlpha1[2][1] = 0.9f;  // Fe in Ni
  a.SampleAlpha2[2][1] = 0.1f;
  a.SampleAlpha3[2][1] = -0.05f;
  a.SampleAlpha1[1][2] = 1.3f;  // Ni in Fe
  a.SampleAlpha2[1][2] = 0.0f;
  a.SampleAlpha3[1][2] = 0.0f;
  AnalysisRecord r;
  r.ElementPercents[1] = 30;
  r.ElementPercents[2] = 60;
  r.TotalPercent = 90;
  ChannelArray<float> betas;
  ASSERT_TRUE(AFactorBeta(fx.ctx, r, s, betas));
  const double cfe = 1.0 / 3.0, cni = 2.0 / 3.0;
  EXPECT_NEAR(betas[1], cfe + cni * (0.9 + 0.1 * cfe - 0.05 * cfe * cfe), 1e-6);
  EXPECT_NEAR(betas[2], cni + cfe * 1.3, 1e-6);
  r.TotalPercent = 0;
  EXPECT_FALSE(AFactorBeta(fx.ctx, r, s, betas));
  EXPECT_TRUE(
      fx.ui.hasBox("AFactorBeta", "Total percent equals zero, cannot calculate beta factors"));
}

// Beta of the standard through the whole alpha-factor path, and C/k of the ZAF calculation.
struct BetaVsZaf {
  double worst = 0.0;
  std::string where;
};

void CompareBetaWithZaf(ZafFixture& fx, const StdChannel& a, const StdChannel& b,
                        const std::vector<float>& percents, BetaVsZaf& out) {
  for (float pa : percents) {
    Sample s =
        MakeStandard(1, 15, 40, false, {{a.symbol, a.line, pa}, {b.symbol, b.line, 100 - pa}});
    const StdRun zaf = RunStd(fx, s);
    ASSERT_TRUE(zaf.ok) << a.symbol << b.symbol << pa;
    Sample sample = s, standard = s;
    AnalysisRecord r;
    StandardResultTables t;
    InitStandardTables(t);
    ChannelArray<float> betas;
    ASSERT_TRUE(AFactorStd(fx.ctx, 1, r, t, sample, standard, betas)) << fx.ui.boxLines().size();
    for (int c = 1; c <= 2; ++c) {
      const double ck = s.WeightPercents[c] / 100.0 / zaf.k(c);
      const double dev = std::fabs(betas[c] - ck) / ck;
      EXPECT_EQ(t.StdBetaFactors[c][1], betas[c]);
      if (dev > out.worst) {
        out.worst = dev;
        out.where = s.ElementSymbols[c] + " " + s.XrayLines[c] + " at " +
                    std::to_string(s.WeightPercents[c]) + " % in " + s.ElementSymbols[3 - c];
      }
    }
  }
}

const std::vector<std::pair<StdChannel, StdChannel>> kBinaries = {
    {{"Fe", "ka", 0}, {"Ni", "ka", 0}},
    {{"Al", "ka", 0}, {"Ni", "ka", 0}},
    {{"Mg", "ka", 0}, {"Fe", "ka", 0}},
    {{"Si", "ka", 0}, {"Au", "ma", 0}},
    {{"Cu", "ka", 0}, {"Au", "ma", 0}}};

TEST(AlphaBeta, ReproducesTheZafCalculationOfRealBinaries) {
  for (int preset : {1, 10}) {
    for (int method : {3, 2}) {
      ZafFixture fx;
      fx.preset(preset);
      fx.ctx.matrix.Options.CorrectionMethod = static_cast<int16_t>(method);
      BetaVsZaf worst;
      const std::vector<float> percents = method == 3 ? std::vector<float>{1, 20, 50, 80, 99}
                                                      : std::vector<float>{10, 20, 50, 80, 90};
      for (const auto& [a, b] : kBinaries) CompareBetaWithZaf(fx, a, b, percents, worst);
      std::cout << "preset " << preset << (method == 3 ? " polynomial" : " linear")
                << ": worst |beta - C/k| / (C/k) = " << 100.0 * worst.worst << " % (" << worst.where
                << ")\n";
      EXPECT_LT(worst.worst, method == 3 ? 0.01 : 0.02) << worst.where;
    }
  }
}

TEST(AlphaCache, ReusedAtTheSameConditionsAndRefitWhenThemChange) {
  ZafFixture fx;
  fx.preset(1);
  fx.ctx.matrix.Options.CorrectionMethod = 2;
  AlphaFactorState& a = fx.ctx.matrix.Alpha;
  auto run = [&](Sample s) {
    Sample sample = s;
    AnalysisRecord r;
    StandardResultTables t;
    InitStandardTables(t);
    ChannelArray<float> betas;
    EXPECT_TRUE(AFactorStd(fx.ctx, 1, r, t, sample, s, betas));
    return betas;
  };
  const int fe = 26, ni = 28, cu = 29;
  const ChannelArray<float> b15 =
      run(MakeStandard(1, 15, 40, false, {{"Fe", "ka", 40}, {"Ni", "ka", 60}}));
  EXPECT_EQ(a.BinariesCalculated, 1);
  EXPECT_EQ(a.AlphaKiloVolts, 15.0f);
  EXPECT_EQ(a.AlphaLine[ni][fe], "ka");
  const float alphaFeNi15 = a.Alpha1[ni][fe];

  // Same conditions, another standard with the same pair: nothing is recomputed.
  run(MakeStandard(2, 15, 40, false, {{"Ni", "ka", 20}, {"Fe", "ka", 80}}));
  EXPECT_EQ(a.BinariesCalculated, 1);

  // A new pair at the same conditions: only that one.
  run(MakeStandard(3, 15, 40, false, {{"Cu", "ka", 50}, {"Ni", "ka", 50}}));
  EXPECT_EQ(a.BinariesCalculated, 2);

  // Other kilovolts: every pair of the standard is refit, and pairs of other standards
  // fitted at 15 kV are gone.
  const ChannelArray<float> b20 =
      run(MakeStandard(4, 20, 40, false, {{"Fe", "ka", 40}, {"Ni", "ka", 60}}));
  EXPECT_EQ(a.BinariesCalculated, 3);
  EXPECT_EQ(a.AlphaKiloVolts, 20.0f);
  EXPECT_NE(a.Alpha1[ni][fe], alphaFeNi15);
  EXPECT_NE(b20[1], b15[1]);
  EXPECT_EQ(a.AlphaLine[cu][ni], "");
  EXPECT_EQ(a.Alpha1[cu][ni], 1.0f);

  // An accepted change of selections empties the cache.
  fx.preset(10);
  fx.ctx.matrix.FactorsNeedUpdate = true;
  run(MakeStandard(4, 20, 40, false, {{"Fe", "ka", 40}, {"Ni", "ka", 60}}));
  EXPECT_EQ(a.BinariesCalculated, 4);
  EXPECT_FALSE(fx.ctx.matrix.FactorsNeedUpdate);
}

TEST(AlphaCache, StatusWindowCountsThePairsAndCancelStops) {
  ZafFixture fx;
  fx.preset(1);
  fx.ctx.matrix.Options.CorrectionMethod = 1;
  Sample s = MakeStandard(1, 15, 40, true,
                          {{"Mg", "ka", 20}, {"Si", "ka", 20}, {"Fe", "ka", 20}, {"O", "", 40}});
  ASSERT_TRUE(AFactorLoadFactors(fx.ctx, s));
  ASSERT_EQ(fx.ui.statusTexts.size(), 6u);  // 3 + 2 + 1 pairs
  EXPECT_EQ(fx.ui.statusTexts[0], "Calculating alpha-factor binary     1 of     6...");
  EXPECT_FALSE(fx.ui.statusVisible);
  EXPECT_NE(fx.ctx.matrix.Alpha.AlphaLine[8][12], "");  // Mg ka in O

  ZafFixture cancelled;
  cancelled.preset(1);
  cancelled.ctx.matrix.Options.CorrectionMethod = 1;
  cancelled.ui.cancelAfterPumps = 2;
  EXPECT_FALSE(AFactorLoadFactors(cancelled.ctx, s));
  EXPECT_EQ(cancelled.ui.statusTexts.size(), 2u);
  EXPECT_FALSE(cancelled.ui.statusVisible);
  EXPECT_EQ(cancelled.ctx.matrix.Alpha.AlphaKiloVolts, 0.0f);  // not a finished table
}

TEST(AlphaEmpirical, ReadAndAppliedOnlyAtTheSameConditionsAndFitType) {
  ZafFixture fx;
  fx.preset(1);
  TempDir dir;
  fx.ctx.app.ProgramPath = dir.path() + "/";
  EXPECT_FALSE(AFactorReadEmpirical(fx.ctx));
  EXPECT_TRUE(fx.ui.hasBox(
      "AFactorReadEmpirical",
      "Empirical alpha-factor file " + AFactorEmpiricalPath(fx.ctx) + " was not found"));
  {
    std::ofstream f(dir.file("EMPFAC.DAT"));
    f << "40,15,2,\"Fe\",\"ka\",\"Ni\",1.5,0.25,0.5,\"test record\"\n"
         "40,20,2,\"Fe\",\"ka\",\"Ni\",9,9,9,\"other kV\"\n"
         "40,15,3,\"Fe\",\"ka\",\"Ni\",8,8,8,\"other fit type\"\n";
  }
  ASSERT_TRUE(AFactorReadEmpirical(fx.ctx));
  ASSERT_EQ(fx.ctx.matrix.Alpha.Empirical.size(), 3u);
  EXPECT_EQ(fx.ctx.matrix.Alpha.Empirical[0].Comment, "test record");
  fx.ctx.matrix.Options.CorrectionMethod = 2;
  Sample s = MakeStandard(1, 15, 40, false, {{"Fe", "ka", 50}, {"Ni", "ka", 50}});
  ASSERT_TRUE(AFactorLoadEmpirical(fx.ctx, s));
  const AlphaFactorState& a = fx.ctx.matrix.Alpha;
  EXPECT_EQ(a.SampleAlpha1[2][1], 1.5f);
  EXPECT_EQ(a.SampleAlpha2[2][1], 0.25f);
  EXPECT_EQ(a.SampleAlpha3[2][1], 0.0f);  // a linear record sets no third coefficient
}

// A ten-element oxide (nine analysed elements and oxygen): 45 pairs.
Sample TenElementOxide() {
  return MakeStandard(1, 15, 40, true,
                      {{"Na", "ka", 2},
                       {"Mg", "ka", 5},
                       {"Al", "ka", 8},
                       {"Si", "ka", 22},
                       {"K", "ka", 1},
                       {"Ca", "ka", 6},
                       {"Ti", "ka", 1},
                       {"Mn", "ka", 0.2f},
                       {"Fe", "ka", 8},
                       {"O", "", 46.8f}});
}

// Every pair of the oxide is fitted once, and a second load at the same conditions fits none.
TEST(AlphaCache, TenElementOxideFitsEachPairOnce) {
  ZafFixture fx;
  fx.preset(1);
  fx.ctx.matrix.Options.CorrectionMethod = 3;
  Sample s = TenElementOxide();
  ASSERT_TRUE(AFactorLoadFactors(fx.ctx, s));
  EXPECT_EQ(fx.ctx.matrix.Alpha.BinariesCalculated, 45);
  AnalysisRecord r;
  for (int c = 1; c <= s.ChannelCount; ++c) r.ElementPercents[c] = s.WeightPercents[c];
  r.TotalPercent = 100;
  ChannelArray<float> betas;
  ASSERT_TRUE(AFactorLoadFactors(fx.ctx, s));
  ASSERT_TRUE(AFactorBeta(fx.ctx, r, s, betas));
  EXPECT_EQ(fx.ctx.matrix.Alpha.BinariesCalculated, 45);
  for (int c = 1; c <= 9; ++c) EXPECT_GT(betas[c], 0.0f) << c;
}

// The standard calculation of the listing, then the betas: false (with the box) when
// either refuses the standard.
bool StdThenBetas(ZafFixture& fx, const Sample& s, ChannelArray<float>& betas) {
  StdRun run = RunStd(fx, s);
  if (!run.ok) return false;
  Sample sample = s;
  AnalysisRecord r;
  StandardResultTables t;
  InitStandardTables(t);
  return AFactorStd(fx.ctx, 1, r, t, sample, run.standard, betas);
}

// Hydrogen emits no analysable line: its channel takes no part in the fits, and the
// standard gets its betas (Mg(OH)2, as "mg(oh)2" is entered, with H on channel 3).
TEST(AlphaBeta, AChannelWithoutALineTakesNoPart) {
  for (int method : {1, 3}) {
    ZafFixture fx;
    fx.ctx.matrix.Options.CorrectionMethod = static_cast<int16_t>(method);
    const Sample s = MakeStandard(1, 15, 40, false,
                                  {{"Mg", "ka", 41.68f}, {"O", "ka", 54.87f}, {"H", "ka", 3.46f}});
    ChannelArray<float> betas;
    ASSERT_TRUE(StdThenBetas(fx, s, betas)) << testing::PrintToString(fx.ui.boxLines());
    EXPECT_GT(betas[1], 0.9f);
    EXPECT_GT(betas[2], 0.9f);
  }
}

// Preset 2 refuses the backscatter factor of O ka in pure Mg, Fe and Si: the refused points
// of those binaries are left out (and reported) instead of stopping the standard, the pairs
// without a usable point stay 1, 0, 0, and the betas of the other channels still agree with
// C/k of the ZAF calculation at the same preset (as for the binaries above).
TEST(AlphaBeta, RefusedBinaryPointsAreLeftOutOfTheFit) {
  ZafFixture fx;
  fx.preset(2);
  fx.ctx.matrix.Options.CorrectionMethod = 3;
  const Sample s = MakeStandard(
      1, 15, 40, false,
      {{"Mg", "ka", 32.2587f}, {"Fe", "ka", 7.3355f}, {"Si", "ka", 18.4428f}, {"O", "ka", 41.963f}});
  const StdRun zaf = RunStd(fx, s);
  ASSERT_TRUE(zaf.ok);
  ChannelArray<float> betas;
  ASSERT_TRUE(StdThenBetas(fx, s, betas)) << testing::PrintToString(fx.ui.boxLines());
  EXPECT_TRUE(fx.ui.boxes.empty()) << testing::PrintToString(fx.ui.boxLines());
  for (int c = 1; c <= 3; ++c) {
    const double ck = s.WeightPercents[c] / 100.0 / zaf.k(c);
    EXPECT_NEAR(betas[c], ck, 0.01 * ck) << s.ElementSymbols[c];
  }
  bool reported = false;
  for (const std::string& line : fx.logLines())
    reported = reported || (line.find("O ka in pure Mg") != std::string::npos &&
                            line.find("5 of 5 binary points left out") != std::string::npos);
  EXPECT_TRUE(reported);
  const AlphaFactorState& a = fx.ctx.matrix.Alpha;
  EXPECT_EQ(a.Alpha1[12][8], 1.0f);
  EXPECT_EQ(a.Alpha2[12][8], 0.0f);
  EXPECT_EQ(a.AlphaLine[12][8], "");
}

// A benchmark (ctest label benchmark): the oxide at new conditions, then the betas with the
// cache warm, timed and printed.
TEST(AlphaBenchmark, TenElementOxide) {
  ZafFixture fx;
  fx.preset(1);
  fx.ctx.matrix.Options.CorrectionMethod = 3;
  Sample s = TenElementOxide();
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(AFactorLoadFactors(fx.ctx, s));
  auto t1 = std::chrono::steady_clock::now();
  AnalysisRecord r;
  for (int c = 1; c <= s.ChannelCount; ++c) r.ElementPercents[c] = s.WeightPercents[c];
  r.TotalPercent = 100;
  ChannelArray<float> betas;
  constexpr int kRuns = 1000;
  auto t2 = std::chrono::steady_clock::now();
  for (int n = 0; n < kRuns; ++n) {
    ASSERT_TRUE(AFactorLoadFactors(fx.ctx, s));
    ASSERT_TRUE(AFactorBeta(fx.ctx, r, s, betas));
  }
  auto t3 = std::chrono::steady_clock::now();
  std::cout << "alpha factors of 45 pairs at new conditions: "
            << std::chrono::duration<double, std::milli>(t1 - t0).count() << " ms; warm betas: "
            << std::chrono::duration<double, std::micro>(t3 - t2).count() / kRuns << " us\n";
  EXPECT_EQ(fx.ctx.matrix.Alpha.BinariesCalculated, 45);
  for (int c = 1; c <= 9; ++c) EXPECT_GT(betas[c], 0.0f) << c;
}

}  // namespace
}  // namespace korvant::test
