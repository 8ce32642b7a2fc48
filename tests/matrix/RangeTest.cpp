// Electron range, X-ray transmission table and continuum absorption of the Output menu.
#include <gtest/gtest.h>

#include <cmath>

#include "forms/StanForm.h"
#include "matrix/Ranges.h"
#include "matrix/ZafFixture.h"

namespace korvant::test {
namespace {

TEST(Ranges, KanayaOkayamaOfPureIronAndTheCosecant) {
  EXPECT_NEAR(KanayaOkayamaRange(55.85, 26, 15, 1), 7.81, 0.005);
  EXPECT_NEAR(KanayaOkayamaRange(55.85, 26, 15, 8), 7.81 / 8, 0.001);
  EXPECT_NEAR(Cosecant(40), 1.5557, 5e-5);
}

// A one-channel sample whose line has MAC mu in its own element.
struct OneLine {
  ZafFixture fx;
  Sample s;
  AnalysisRecord analysis;
  ZafPair<float> macs{};
  explicit OneLine(float mu, const std::string& symbol = "Fe") {
    s.ChannelCount = s.AnalyzedChannelCount = 1;
    s.KiloVolts = 15;
    s.DisplaySymbols[1] = symbol;
    s.XrayLines[1] = "ka";
    s.AtomicNumbers[1] = 26;
    s.AtomicWeights[1] = 55.85f;
    analysis.ElementPercents[1] = 100;
    macs[1][1] = mu;
  }
  std::vector<std::string> rows(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : fx.logLines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

// mu for which the transmission through 1 um at density 1 is t (the table's e is 2.71828).
float MuFor(double t) {
  return static_cast<float>(-std::log(t) / std::log(2.71828) / 1e-4);
}

TEST(Ranges, RowAtExactlyOnePercentIsWrittenBelowItEndsTheSeries) {
  {
    OneLine x(MuFor(0.01000001));
    bool stop = true;
    ASSERT_TRUE(ZAFCalculateTransmissionSeries(x.fx.ctx, stop, 1, 8, 1, 1, 1, 1, x.macs, x.analysis, x.s));
    EXPECT_EQ(x.rows("TRAN: ").size(), 1u);
    EXPECT_TRUE(stop);  // a series starting at 1 um never clears the flag
  }
  {
    OneLine x(MuFor(0.0099));
    bool stop = true;
    ASSERT_TRUE(ZAFCalculateTransmissionSeries(x.fx.ctx, stop, 1, 8, 1, 1, 1, 1, x.macs, x.analysis, x.s));
    EXPECT_TRUE(x.rows("TRAN: ").empty());
  }
}

TEST(Ranges, TableStopsAtTheFirstDensityThatAbsorbsEverythingBeyondTenMicrons) {
  // Weakly absorbed: 1000 cm2/g keeps 0.5 % beyond 10 um up to density 5 (exp(-0.1 rho t)).
  OneLine weak(1000);
  ASSERT_TRUE(ZAFCalculateRanges(weak.fx.ctx, weak.macs, weak.analysis, weak.s));
  EXPECT_EQ(weak.rows("Density = ").size(), 8u);
  EXPECT_EQ(weak.rows("Xray Transmission Efficiency").size(), 6u);
  // Strongly absorbed: only the first rows of density 1.
  OneLine strong(20000);
  ASSERT_TRUE(ZAFCalculateRanges(strong.fx.ctx, strong.macs, strong.analysis, strong.s));
  EXPECT_EQ(strong.rows("Xray Transmission Efficiency").size(), 1u);
  EXPECT_EQ(strong.rows("TRAN: ").size(), 2u);  // 1 and 2 um: 13.5 %, 1.8 %
}

TEST(Ranges, ALineWithoutMacRowTakesNoPart) {
  // Fe beside a channel without a MAC row: that channel would transmit 1 at every depth.
  OneLine x(20000);
  x.s.ChannelCount = x.s.AnalyzedChannelCount = 2;
  x.s.DisplaySymbols[2] = "H";
  x.s.XrayLines[2] = "ka";
  x.s.AtomicNumbers[2] = 1;
  x.s.AtomicWeights[2] = 1.008f;
  x.analysis.ElementPercents[1] = 99;
  x.analysis.ElementPercents[2] = 1;
  x.macs[1][2] = 20000;
  ASSERT_TRUE(ZAFCalculateRanges(x.fx.ctx, x.macs, x.analysis, x.s));
  EXPECT_EQ(x.rows("Xray Transmission Efficiency").size(), 1u);
  for (const std::string& l : x.rows("ELEM: ")) EXPECT_EQ(l, "ELEM:       Fe");
}

TEST(Ranges, Refusals) {
  OneLine x(1000);
  x.analysis.ElementPercents[1] = 0;
  EXPECT_FALSE(ZAFCalculateRanges(x.fx.ctx, x.macs, x.analysis, x.s));
  x.s.AnalyzedChannelCount = 0;
  EXPECT_FALSE(ZAFCalculateRanges(x.fx.ctx, x.macs, x.analysis, x.s));
  EXPECT_EQ(x.fx.ui.boxLines(),
            (std::vector<std::string>{
                "ZAFCalculateRanges: No analyzed concentrations, calculate the concentrations "
                "first and try again",
                "ZAFCalculateRanges: No analyzed elements, enter or load at least one analyzed "
                "element"}));
}

TEST(Continuum, AnEdgeAboveTheBeamIsNotExcited) {
  const ContinuumColumn below = ContinuumTerms(1.9373, 70, 70, 6, 7.112, 1.5557, false);
  EXPECT_FALSE(below.Excited);
  const ContinuumColumn above = ContinuumTerms(1.9373, 70, 70, 15, 7.112, 1.5557, false);
  EXPECT_TRUE(above.Excited);
  EXPECT_NEAR(above.Absc, 1.0, 1e-12);  // the reference element in itself
  const double h = 1.2e-6 * (std::pow(15.0, 1.65) - std::pow(7.112, 1.65));
  EXPECT_NEAR(above.Gstd, std::pow(1 + h * 70 * 1.5557, 2), 1e-9);
  const ContinuumColumn cont = ContinuumTerms(2.0, 70, 140, 15, 7.112, 1.5557, true);
  const double gs = std::pow(1 + h * 70 * 1.5557, 2), gm = std::pow(1 + h * 140 * 1.5557, 2);
  EXPECT_NEAR(cont.Absc, (1.15 * gm - 0.15 / gm) / (1.15 * gs - 0.15 / gs), 1e-9);
}

}  // namespace
}  // namespace korvant::test
