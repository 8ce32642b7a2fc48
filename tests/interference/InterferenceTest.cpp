#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cmath>

#include "chem/Formula.h"
#include "chem/SampleDefaults.h"
#include "core/TextUtil.h"
#include "forms/MainFixture.h"
#include "interference/Interference.h"
#include "xray/Crystals.h"

namespace korvant {
namespace {

using test::MainProgram;

TEST(Interf2GetOverlap, GaussianInPeakWidths) {
  EXPECT_FLOAT_EQ(Interf2GetOverlap(5.0f, 5.0f, 0.02f), 1.0f);
  EXPECT_NEAR(Interf2GetOverlap(5.02f, 5.0f, 0.02f), std::exp(-0.5), 1e-4);
  EXPECT_NEAR(Interf2GetOverlap(4.96f, 5.0f, 0.02f), std::exp(-2.0), 1e-4);
}

class Interferences : public ::testing::Test {
 protected:
  void SetUp() override { p.start(std::nullopt); }

  // A composition from a formula or a weight string, prepared as Calculate prepares it.
  Sample Composition(const std::string& text, bool weight = false) {
    Sample s;
    const bool ok =
        weight ? FormulaWeightToSample(p.ctx, text, s) : FormulaFormulaToSample(p.ctx, text, s);
    EXPECT_TRUE(ok) << testing::PrintToString(p.ui.boxLines());
    SampleLoadDefaults(p.ctx, s);
    EXPECT_TRUE(InterfPrepareSample(p.ctx, s)) << testing::PrintToString(p.ui.boxLines());
    return s;
  }
  std::vector<InterfChannel> Run(Sample& s, PositionMode mode, float pha = 4.0f,
                                 std::string* text = nullptr) {
    std::vector<InterfChannel> channels;
    const auto report = Interf2Calculate(p.ctx, p.ctx.xray.Window,
                                         {.Mode = mode, .PhaDiscrimination = pha}, s, &channels);
    EXPECT_TRUE(report) << testing::PrintToString(p.ui.boxLines());
    if (text && report) *text = *report;
    return channels;
  }
  // Sum of the percentages of one element's line family (e.g. "Kb") on a channel.
  static float Percent(const std::vector<InterfChannel>& channels, const std::string& analysed,
                       const std::string& by, const std::string& lines, int order = 1) {
    float sum = 0.0f;
    for (const InterfChannel& c : channels)
      if (c.Symbol == analysed)
        for (const InterfHit& h : c.Hits)
          if (h.Symbol == by && h.Line.rfind(lines, 0) == 0 && h.Order == order) sum += h.Percent;
    return sum;
  }

  MainProgram p;
};

TEST_F(Interferences, ClassicKOverlapsInATitaniumVanadiumChromiumAlloy) {
  Sample s = Composition("ti30v40cr30", true);
  std::string text;
  const auto on = Run(s, PositionMode::OnPeak, 4.0f, &text);
  const float tiOnV = Percent(on, "V", "Ti", "Kb");
  const float vOnCr = Percent(on, "Cr", "V", "Kb");
  EXPECT_GT(tiOnV, 1.0f);
  EXPECT_LT(tiOnV, 15.0f);
  EXPECT_GT(vOnCr, 1.0f);
  EXPECT_LT(vOnCr, 25.0f);
  EXPECT_NE(text.find("For Cr ka      LIF at "), std::string::npos) << text;
  EXPECT_NE(text.find("  Interference by V  Kb1           at "), std::string::npos) << text;
  std::cout << text;
}

TEST_F(Interferences, MolybdenumLOnSulfurInMolybdenite) {
  Sample s = Composition("MoS2");
  const float moOnS = Percent(Run(s, PositionMode::OnPeak), "S", "Mo", "La");
  EXPECT_GT(moOnS, 10.0f);
  EXPECT_LT(moOnS, 90.0f);
}

TEST_F(Interferences, GalenaSeparatesOnPeakButNotOnTheBackgrounds) {
  Sample s = Composition("PbS");
  EXPECT_EQ(Percent(Run(s, PositionMode::OnPeak), "S", "Pb", "Ma"), 0.0f);
  EXPECT_EQ(Percent(Run(s, PositionMode::OnPeak), "Pb", "S", "Ka"), 0.0f);
  EXPECT_GT(Percent(Run(s, PositionMode::LowOffPeak), "S", "Pb", "Ma"), 10.0f);
  EXPECT_GT(Percent(Run(s, PositionMode::HighOffPeak), "Pb", "S", "Ka"), 1.0f);
}

TEST_F(Interferences, HigherOrdersAreSuppressedByPhaDiscrimination) {
  Sample s = Composition("Ca5(PO4)3F");
  // Ca Kb in second order on P Ka: 1/D.
  const float d4 = Percent(Run(s, PositionMode::OnPeak, 4.0f), "P", "Ca", "Kb1", 2);
  const float d2 = Percent(Run(s, PositionMode::OnPeak, 2.0f), "P", "Ca", "Kb1", 2);
  ASSERT_GT(d4, 0.0f);
  EXPECT_NEAR(d2 / d4, 2.0f, 1e-4f);
  // P Ka1 in third order on F Ka: 1/(2D) of its first-order figure, never more.
  const auto channels = Run(s, PositionMode::OnPeak, 4.0f);
  for (const InterfChannel& c : channels) {
    if (c.Symbol != "F") continue;
    const auto hit = std::find_if(c.Hits.begin(), c.Hits.end(), [](const InterfHit& h) {
      return h.Symbol == "P" && h.Line == "Ka1" && h.Order == 3;
    });
    ASSERT_NE(hit, c.Hits.end());
    const double width = 0.08 / 10.0 * std::pow(25.757 / 4.0267, 1.1);  // TAP
    const double overlap = std::exp(-0.5 * std::pow((hit->Lambda - c.Lambda) / width, 2));
    const double firstOrder =
        100.0 * 100.0 * (s.WeightPercents[2] / 100.0) * overlap / (150.0 * c.WeightPercent / 100.0);
    ASSERT_TRUE(TextEqualNoCase(s.ElementSymbols[2], "p"));
    EXPECT_NEAR(hit->Percent, firstOrder / (4.0 * 2.0), 1e-3 * firstOrder);
  }
}

TEST_F(Interferences, OneElementAndZeroPercentCases) {
  Sample pure = Composition("Pb");
  std::string text;
  EXPECT_TRUE(Run(pure, PositionMode::OnPeak, 4.0f, &text).front().Hits.empty());
  EXPECT_EQ(text, "\r\nFor Pb ma      PET at  5.28185 wt. %:  100.000\r\n");
  // Off peak its own lines may be reported: Pb Ma2 and Ma beside the low background.
  EXPECT_FALSE(Run(pure, PositionMode::LowOffPeak).front().Hits.empty());

  // An analysed line at 0 wt% is compared with the signal 0.1.
  Sample s = Composition("mo60s40", true);
  s.WeightPercents[2] = 0.0f;
  const float withZero = Percent(Run(s, PositionMode::OnPeak), "S", "Mo", "La1");
  Sample t = Composition("mo60s40", true);
  const float normal = Percent(Run(t, PositionMode::OnPeak), "S", "Mo", "La1");
  // The normal signal is 150 x 0.40 = 60: the zero case is 600 times larger.
  EXPECT_NEAR(withZero / normal, 600.0f, 0.5f);
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A benchmark (ctest label benchmark): the ten-element report in the three modes, timed and
// printed; every timed run gives the report of the first.
class InterferenceBenchmark : public Interferences {};

TEST_F(InterferenceBenchmark, TenElementStandardInAllThreeModes) {
  Sample s = Composition("si20al8fe6mg5ca7na2k2ti1mn1o48", true);
  ASSERT_EQ(s.AnalyzedChannelCount, 10);
  const PositionMode modes[] = {PositionMode::OnPeak, PositionMode::HighOffPeak,
                                PositionMode::LowOffPeak};
  std::string first[3], text[3];
  for (int m = 0; m < 3; ++m) {  // also puts the files in the page cache
    EXPECT_EQ(Run(s, modes[m], 4.0f, &first[m]).size(), 10u);
    EXPECT_FALSE(first[m].empty());
  }
  // The best of ten: other processes of a shared machine only ever add time.
  double cpu = 1e9, wall = 1e9;
  for (int k = 0; k < 10; ++k) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    for (int m = 0; m < 3; ++m) Run(s, modes[m], 4.0f, &text[m]);
    cpu = std::min(cpu, ThreadCpuMs() - cpuStart);
    wall = std::min(
        wall, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
    for (int m = 0; m < 3; ++m) EXPECT_EQ(text[m], first[m]) << "mode " << m << ", run " << k;
  }
  std::cout << "[ benchmark ] ten-element interference report, three modes (best of 10): " << cpu
            << " ms CPU, " << wall << " ms wall\n";
}

}  // namespace
}  // namespace korvant
