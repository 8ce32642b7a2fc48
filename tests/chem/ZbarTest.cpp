// Alternative Zbars: the weighted fractions, the table of a standard and the four data
// files of the exponent curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <tuple>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/Zbars.h"
#include "forms/StanForm.h"
#include "support/ScriptedUi.h"

namespace korvant::test {
namespace {

// Collects the log in memory so a test can search everything written so far. Text arrives only
// when the log is dumped, which ZbarRun::value does before it searches.
class Sink : public LogSink {
 public:
  std::string text;
  void append(const std::string& b) override { text += b; }
  std::size_t length() const override { return text.size(); }
  void trimFront(std::size_t n) override { text.erase(0, n); }
};

// One scratch program folder, context and form display for each test. ui is declared before ctx
// because ctx is constructed from it, and display carries state from one calculation to the next.
struct ZbarRun {
  TempDir dir;
  ScriptedUi ui;
  Context ctx{ui};
  Sink sink;
  StanFormDisplay display;
  ZbarRun() {
    ctx.app.ProgramPath = dir.path() + "/";
    ctx.app.LogWindowBufferSize = 10000000;
    ctx.logSink = &sink;
  }
  // Channels: symbol, Z, A, weight %, atomic %.
  Sample sample(const std::vector<std::tuple<std::string, int, float, float, float>>& ch) {
    // Fills channels from index 1, as i is raised before its first use. The atomic percents go
    // into display and not into the returned Sample, so a calculation must follow the sample call
    // whose composition it uses.
    Sample s;
    s.KiloVolts = 15;
    s.ChannelCount = static_cast<int16_t>(ch.size());
    s.AnalyzedChannelCount = s.ChannelCount;
    int i = 0;
    for (const auto& [sym, z, a, wt, at] : ch) {
      ++i;
      s.DisplaySymbols[i] = sym;
      s.AtomicNumbers[i] = static_cast<int16_t>(z);
      s.AtomicWeights[i] = a;
      s.WeightPercents[i] = wt;
      display.Percents.AtomicPercents[i] = at;
    }
    return s;
  }
  // The value of the log line starting with label.
  double value(const std::string& label) {
    // Pending log text has to reach the sink before the search. rfind then picks the latest
    // calculation when several have been logged, and stod skips the padding before the number.
    IODumpLog(ctx);
    const std::size_t p = sink.text.rfind(label);
    EXPECT_NE(p, std::string::npos) << label;
    return std::stod(sink.text.substr(p + label.size()));
  }
  // A file that cannot be opened gives an empty list, so the callers' size checks fail.
  std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(dir.file(file));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

// With a single element every normalised fraction is 1, so each averaging rule must return Z
// itself, here 26.
TEST(Zbars, PureElementGivesItsZEverywhere) {
  ZbarRun r;
  const Sample s = r.sample({{"Fe", 26, 55.845f, 100, 100}});
  float mass = 0, electron = 0;
  ASSERT_TRUE(StanFormCalculateZbars(r.ctx, r.display, s, mass, electron));
  EXPECT_FLOAT_EQ(mass, 26);
  EXPECT_FLOAT_EQ(electron, 26);
  for (const char* label :
       {"Zbar (Elastic fraction) = ", "Zbar (Atomic fraction) = ", "Zbar (Saldick and Allen) = ",
        "Zbar (Joyet et al.) = ", "Zbar (Everhart) = ", "Zbar (Tessaly Z^0.5 for continuum) = ",
        "Zbar (Bocker and Hehenkamp for continuum) = ",
        "Zbar (Duncumb Log(Mass) for continuum) = "})
    EXPECT_NEAR(r.value(label), 26.0, 1e-3) << label;
  EXPECT_NEAR(r.value("Zbar (Mass/Electron fraction Zbar % difference) = "), 0.0, 1e-6);
  // Searches the sink directly, which works because the value calls above have already dumped the
  // log.
  EXPECT_NE(r.sink.text.find("%DIF:    .0000"), std::string::npos);
}

TEST(Zbars, ExponentOneIsTheMassFractionZbarAndZeroTheAtomicOne) {
  ZbarRun r;
  // MgO: Mg 60.304 wt %, O 39.696 wt %, 50/50 atomic.
  const Sample s = r.sample({{"Mg", 12, 24.305f, 60.304f, 50}, {"O", 8, 15.999f, 39.696f, 50}});
  float mass = 0, electron = 0;
  ASSERT_TRUE(StanFormCalculateZbars(r.ctx, r.display, s, mass, electron));
  // 7.236 + 3.176 = 10.412, clearly apart from the atomic mean (12 + 8) / 2 = 10 expected below.
  EXPECT_NEAR(mass, 0.60304 * 12 + 0.39696 * 8, 1e-3);
  EXPECT_NEAR(r.value("Zbar (Atomic fraction) = "), 10.0, 1e-4);
  const std::vector<std::string> bars = r.lines("MASZBAR.DAT");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].substr(0, 10), "n=.000000\t");
  EXPECT_NEAR(std::stod(bars[1].substr(0, bars[1].find('\t'))), 10.0, 1e-4);  // e = 0
}

TEST(Zbars, DuncumbUsesNormalisedMassFractions) {
  // The fraction sum is divided out: without that, 26^0.98 would give about 24.36.
  EXPECT_NEAR(DuncumbZbar({0.98}, {26}), 26.0, 1e-9);
  // Equal fractions give the geometric mean, about 26.98, where a linear mean would give 27.
  EXPECT_NEAR(DuncumbZbar({0.5, 0.5}, {26, 28}), std::sqrt(26.0 * 28.0), 1e-9);
}

TEST(Zbars, BadSumIsRefused) {
  ZbarRun r;
  std::vector<double> f;
  double zbar = 0;
  // Two zero fractions sum to 0 and cannot be normalised.
  EXPECT_FALSE(StanFormCalculateZbarFrac(r.ctx, 1, 2, {0, 0}, {26, 28}, {55.8, 58.7}, 1, f, zbar));
  EXPECT_TRUE(r.ui.hasBox("StanFormCalculateZbarFrac", "Bad sum in fraction calculation"));
}

TEST(Zbars, ThreeStandardsOneHeaderAndARestartReplacesTheFiles) {
  ZbarRun r;
  const Sample s = r.sample({{"Mg", 12, 24.305f, 60.304f, 50}, {"O", 8, 15.999f, 39.696f, 50}});
  float mass = 0, electron = 0;
  for (int n = 0; n < 3; ++n)
    ASSERT_TRUE(StanFormCalculateZbars(r.ctx, r.display, s, mass, electron));
  // One header plus a row for each of the three calculations.
  for (const char* f : {"MASAFRAC.DAT", "ZEDZFRAC.DAT", "MASZBAR.DAT", "ZEDZBAR.DAT"})
    EXPECT_EQ(r.lines(f).size(), 4u) << f;
  // One field per exponent (and element) each followed by a tab.
  const std::string bars = r.lines("MASZBAR.DAT")[1], fracs = r.lines("ZEDZFRAC.DAT")[0];
  EXPECT_EQ(std::count(bars.begin(), bars.end(), '\t'), 30);
  // 30 exponents for each of the two elements.
  EXPECT_EQ(std::count(fracs.begin(), fracs.end(), '\t'), 60);
  // A new run (fresh flags) starts the files again.
  r.display.ZbarFiles = {};
  ASSERT_TRUE(StanFormCalculateZbars(r.ctx, r.display, s, mass, electron));
  // Header plus one row; appending to the old file would leave at least five lines.
  EXPECT_EQ(r.lines("MASZBAR.DAT").size(), 2u);
}

}  // namespace
}  // namespace korvant::test
