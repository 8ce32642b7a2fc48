// Which element pairs fluoresce (window ends, shells, lines that take no part), the
// refusal of a negative composition MAC, and the continuum-absorption ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "matrix/Fluorescence.h"
#include "matrix/ZafFixture.h"
#include "matrix/ZafTerms.h"

namespace korvant::test {
namespace {

// Two elements at 20 kV: j analysed with its line and critical energy, k with the given
// line energies and edges. MACs of the analysed lines all 100.
struct Pair {
  HandElement j{26, 55.845f, 1, 4.0f};
  HandElement k{30, 65.38f, 1, 9.5f, 0, 0, 0, 0.47f};
  std::array<float, 9> kEdges{};  // K, L1, L2, L3, M1..M5 of k

  int16_t type(ZafFixture& fx) {
    BuildHandState(fx.zaf, {j, k}, 20.0f, 40.0f, {{100, 100}, {100, 100}}, {0.5f, 0.5f});
    for (int e = 1; e <= 9; ++e)
      if (kEdges[static_cast<std::size_t>(e - 1)] != 0.0f)
        fx.zaf.EdgeEnergies[2][e] = kEdges[static_cast<std::size_t>(e - 1)];
    EXPECT_TRUE(ZAFFlu(fx.ctx, fx.zaf, 0)) << (fx.ui.boxLines().empty() ? "" : fx.ui.boxLines()[0]);
    return fx.zaf.Fluorescence.FluorescenceType[2][1];
  }
};

TEST(FluorescenceSetup, WindowEnds) {
  struct Case {
    int lineJ;
    float ecJ, kaK, laK;
    int16_t expected;
  } cases[] = {
      {1, 4.0f, 4.0f, 0, 0},                             // exactly at the critical energy: no
      {1, 4.0f, 4.0001f, 0, 1},                          // just above
      {1, 4.0f, 9.0f, 0, 1},                             // exactly Ec + 5 keV for a K line: yes
      {1, 4.0f, 9.001f, 0, 0},                           // beyond the window
      {3, 2.0f, 0, 5.5f, 15},                            // La by La exactly Ec + 3.5 keV
      {3, 2.0f, 0, 5.501f, 0},  {3, 2.0f, 5.5f, 0, 13},  // La by Ka
      {1, 4.0f, 8.0f, 5.0f, 3},  // both Ka and La qualify: the later line (La) is kept
  };
  for (const Case& c : cases) {
    ZafFixture fx;
    Pair p;
    p.j.line = c.lineJ;
    p.j.edge = c.ecJ;
    p.k.ka = c.kaK;
    p.k.la = c.laK;
    p.kEdges = {9.5f, 0, 0, 5.6f};
    EXPECT_EQ(p.type(fx), c.expected) << c.lineJ << " " << c.kaK << " " << c.laK;
  }
}

TEST(FluorescenceSetup, EdgeBelowBeamEnergySameElementAndBetaLines) {
  {  // the exciting edge must lie below the beam energy of j
    ZafFixture fx;
    Pair p;
    p.k.ka = 8.0f;
    p.kEdges = {20.0f};
    EXPECT_EQ(p.type(fx), 0);
  }
  {  // an element never excites itself, even through another line
    ZafFixture fx;
    Pair p;
    p.k = {26, 55.845f, 3, 0.7f, 8.0f, 0.7f};
    p.kEdges = {9.5f};
    EXPECT_EQ(p.type(fx), 0);
  }
  // An element excites through its Ka whatever line it is analysed on, and a Kb (Lb)
  // channel is excited as the Ka (La) of its shell.
  for (const auto& [lineJ, lineK, expected] :
       {std::tuple{1, 2, 1}, std::tuple{2, 1, 1}, std::tuple{2, 2, 1}, std::tuple{4, 1, 13}}) {
    ZafFixture fx;
    Pair p;
    p.j.line = lineJ;
    p.j.edge = lineJ == 4 ? 2.0f : 4.0f;
    p.k.line = lineK;
    p.k.ka = lineJ == 4 ? 5.0f : 8.0f;
    p.kEdges = {9.5f};
    EXPECT_EQ(p.type(fx), expected) << lineJ << " " << lineK;
  }
  {  // a zero edge is skipped with a log line
    ZafFixture fx;
    Pair p;
    p.k = {30, 65.38f, 7, 9.5f, 0, 5.0f};  // specified element, La qualifies, L3 edge 0
    p.kEdges = {9.5f, 0, 0, 0};
    EXPECT_EQ(p.type(fx), 0);
    EXPECT_TRUE(fx.logHas("WARNING in ZAFFlu- Zn l3 absorption edge is zero"));
  }
}

TEST(FluorescenceSetup, MaLinesAndOptionTwo) {
  for (int option : {1, 2, 3, 4}) {
    ZafFixture fx;
    fx.ctx.matrix.Options.FluorescenceOption = static_cast<int16_t>(option);
    Pair p;
    p.j.edge = 2.0f;
    p.k = {82, 207.2f, 7, 0, 0, 0, 2.5f};  // Pb Ma 2.5 keV, M5 edge 2.6
    p.kEdges = {0, 0, 0, 0, 0, 0, 0, 0, 2.6f};
    EXPECT_EQ(p.type(fx), option == 2 ? 0 : 5) << option;
  }
}

TEST(FluorescenceSetup, ShellFactorsYieldsAndJumpFactors) {
  EXPECT_EQ(FluorescenceShellFactor(1), 1.0f);
  EXPECT_EQ(FluorescenceShellFactor(3), 4.2f);
  EXPECT_EQ(FluorescenceShellFactor(5), 3.0f);
  EXPECT_EQ(FluorescenceShellFactor(13), 0.24f);
  EXPECT_EQ(FluorescenceShellFactor(15), 1.0f);
  EXPECT_EQ(FluorescenceShellFactor(17), 18.0f);
  EXPECT_EQ(FluorescenceShellFactor(25), 0.02f);
  EXPECT_EQ(FluorescenceShellFactor(27), 0.02f);
  EXPECT_EQ(FluorescenceShellFactor(29), 1.0f);

  ZafFixture fx;
  Pair p;
  p.j.line = 3;  // La of j, excited by La of k: type 15, yield of k's La
  p.j.edge = 2.0f;
  p.k.la = 4.0f;
  p.k.yieldLa = 0.123f;
  p.kEdges = {9.5f, 0, 0, 4.1f};
  ASSERT_EQ(p.type(fx), 15);
  const FluorescenceState& fl = fx.zaf.Fluorescence;
  EXPECT_EQ(fl.FluorescerYield[2][1], 0.123f);
  EXPECT_EQ(fl.ShellFactor[2][1], 1.0f);
  EXPECT_FLOAT_EQ(fl.JumpFactor[1], 0.95478f - 0.00259f * 26);
  EXPECT_FLOAT_EQ(fl.FluorescerOvervoltage[2][1], 20.0f / 4.1f);
}

TEST(FluorescenceSetup, AMissingMacStopsEveryLineTheFluorescerExcites) {
  // Zn Ka excites both Fe Ka and Cr Ka; its MAC in Cr is missing (0) or present. The MACs of
  // Zn Ka are the same for both excited lines, and so is the outcome, in and out of debug
  // mode; the report line stands under each excited line.
  const std::string missing =
      "WARNING in ZAFFlu- MAC not loaded for Zn ka in Cr, fluorescence contribution will not be "
      "calculated for this line.";
  for (bool debug : {false, true}) {
    for (float zincInChromium : {0.0f, 100.0f}) {
      ZafFixture fx;
      fx.ctx.app.DebugMode = debug;
      const HandElement fe{26, 55.845f, 1, 7.112f, 6.4f};
      const HandElement cr{24, 51.996f, 1, 5.989f, 5.41f};
      const HandElement zn{30, 65.38f, 1, 9.659f, 8.631f, 0, 0, 0.47f};
      BuildHandState(fx.zaf, {fe, cr, zn}, 20.0f, 40.0f,
                     {{71, 490, 60}, {80, 90, 110}, {50, zincInChromium, 60}}, {0.4f, 0.3f, 0.3f});
      ASSERT_TRUE(ZAFFlu(fx.ctx, fx.zaf, 0));
      const FluorescenceState& fl = fx.zaf.Fluorescence;
      const int16_t expected = zincInChromium > 0.0f ? 1 : 0;
      EXPECT_EQ(fl.FluorescenceType[3][1], expected) << debug << " " << zincInChromium;
      EXPECT_EQ(fl.FluorescenceType[3][2], expected) << debug << " " << zincInChromium;
      EXPECT_EQ(fl.FluorescerMac[3][2][1], zincInChromium > 0.0f ? zincInChromium : 1.0f);
      EXPECT_EQ(fl.FluorescerMac[3][1][1], 50.0f);
      EXPECT_EQ(fl.FluorescenceType[1][2], 1);  // Fe Ka excites Cr Ka all the same
      int reported = 0;
      for (const std::string& line : fx.logLines()) reported += line == missing;
      EXPECT_EQ(reported, debug && zincInChromium == 0.0f ? 2 : 0) << debug;
    }
  }
}

TEST(FluorescenceRatio, BetaLineAndZeroFractionGetNone) {
  ZafFixture fx;
  Pair p;
  p.k.ka = 8.0f;
  p.kEdges = {9.5f};
  ASSERT_EQ(p.type(fx), 1);
  ASSERT_TRUE(ZAFFlu(fx.ctx, fx.zaf, 1));
  EXPECT_GT(fx.zaf.FluorescenceRatio[1], 0.0f);
  // Stale ratios are cleared: a zero fraction gets 0.
  fx.zaf.MassFraction[1] = 0.0f;
  ASSERT_TRUE(ZAFFlu(fx.ctx, fx.zaf, 1));
  EXPECT_EQ(fx.zaf.FluorescenceRatio[1], 0.0f);
  // A Kb channel gets the ratio of its shell: with the same edge and absorption, the same
  // as a Ka channel's.
  fx.zaf.MassFraction[1] = 0.5f;
  ASSERT_TRUE(ZAFFlu(fx.ctx, fx.zaf, 1));
  const float ka = fx.zaf.FluorescenceRatio[1];
  ZafFixture kb;
  Pair q;
  q.j.line = 2;
  q.k.ka = 8.0f;
  q.kEdges = {9.5f};
  ASSERT_EQ(q.type(kb), 1);
  ASSERT_TRUE(ZAFFlu(kb.ctx, kb.zaf, 1));
  EXPECT_GT(ka, 0.0f);
  EXPECT_FLOAT_EQ(kb.zaf.FluorescenceRatio[1], ka);
}

// Nickel fluoresces iron through its K shell whatever line the spectrometer measures it on,
// and iron measured on Kb is fluoresced like iron measured on Ka (Fe30Ni70, 20 kV).
TEST(FluorescenceRatio, BetaLinesInAStandardFeNi) {
  ZafFixture fx;
  fx.preset(10);
  auto run = [&](const char* fe, const char* ni) {
    const StdRun r =
        RunStd(fx, MakeStandard(1, 20, 40, false, {{"Fe", fe, 30}, {"Ni", ni, 70}}));
    EXPECT_TRUE(r.ok) << fe << " " << ni;
    return r;
  };
  const StdRun kaka = run("ka", "ka"), kakb = run("ka", "kb"), kbka = run("kb", "ka");
  EXPECT_LT(kaka.factor(2, 1), 0.9f);  // F of Fe ka: Ni fluoresces it
  EXPECT_FLOAT_EQ(kakb.k(1), kaka.k(1));
  EXPECT_FLOAT_EQ(kakb.factor(2, 1), kaka.factor(2, 1));
  // Fe kb: the same ionisations of the K shell, absorbed as Fe kb is.
  EXPECT_LT(kbka.factor(2, 1), 0.9f);
  EXPECT_NEAR(kbka.factor(2, 1), kaka.factor(2, 1), 0.05f);
}

TEST(FluorescenceRatio, NegativeCompositionMacIsRefused) {
  ZafFixture fx;
  Pair p;
  p.k.ka = 8.0f;
  p.kEdges = {9.5f};
  p.type(fx);
  fx.zaf.StandardNumber = 12;
  fx.zaf.MassFraction[2] = -1.5f;  // an epoxy-like bad point
  EXPECT_FALSE(ZAFFlu(fx.ctx, fx.zaf, 1));
  ASSERT_EQ(fx.ui.boxes.size(), 1u);
  EXPECT_EQ(fx.ui.boxes[0].kind, BoxKind::Warning);
  EXPECT_EQ(fx.ui.boxLines()[0],
            "ZAFFlu: Average MAC for Fe in this matrix is negative for line  12, and is probably a "
            "bad data point (epoxy, etc.). Delete the analysis line and try again.");
}

TEST(ContinuumAbsorption, RatioOfTheHeinrichQuadraticForms) {
  ZafFixture fx;
  BuildHandState(fx.zaf, {{26, 55.845f, 1, 7.112f, 6.404f}, {14, 28.085f, 1, 1.839f, 1.740f}},
                 15.0f, 40.0f, {{71.4f, 118.7f}, {2311.0f, 353.0f}}, {0.3f, 0.7f});
  const std::optional<ZafVector<float>> r = ZAFGetContinuumAbsorption(fx.ctx, fx.zaf);
  ASSERT_TRUE(r.has_value());
  const double csc = 1 / std::sin(40 * 3.14159 / 180);
  auto form = [&](double mac, double el) {
    const double g = 1.2e-6 * (std::pow(15.0, 1.65) - std::pow(el, 1.65));
    const double p = std::pow(1 + g * mac * csc, 2);
    return 1.15 * p - 0.15 / p;
  };
  EXPECT_NEAR((*r)[1], form(0.3 * 71.4 + 0.7 * 118.7, 6.404) / form(71.4, 6.404), 1e-5);
  EXPECT_NEAR((*r)[2], form(0.3 * 2311 + 0.7 * 353, 1.740) / form(353, 1.740), 1e-5);
  EXPECT_GT((*r)[2], 1.0f);
}

}  // namespace
}  // namespace korvant::test
