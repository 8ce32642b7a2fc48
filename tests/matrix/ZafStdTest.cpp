// Standard k-factors end to end on the data files of the built program folder: pure
// elements, physical sanity across real standards, the refusals and the reports.
#include <gtest/gtest.h>

#include <cmath>

#include "matrix/ZafFixture.h"

namespace korvant::test {
namespace {

struct PureCase {
  const char* symbol;
  const char* line;
};
constexpr PureCase kPureCases[] = {{"Fe", "ka"}, {"Si", "ka"}, {"Ag", "la"},
                                   {"W", "la"},  {"Au", "ma"}, {"Pb", "ma"}};

void ExpectPureElementIsUnity(ZafFixture& fx, const std::string& what) {
  for (const PureCase& p : kPureCases) {
    const StdRun run = RunStd(fx, MakeStandard(1, 20, 40, false, {{p.symbol, p.line, 100}}));
    ASSERT_TRUE(run.ok) << what << " " << p.symbol << " "
                        << (fx.ui.boxLines().empty() ? "" : fx.ui.boxLines().back());
    EXPECT_NEAR(run.k(1), 1.0f, 2e-6) << what << " " << p.symbol << " " << p.line;
    for (int f = 1; f <= 6; ++f)
      EXPECT_NEAR(run.factor(f, 1), 1.0f, 2e-6) << what << " " << p.symbol << " factor " << f;
  }
}

TEST(ZafStdPure, EveryPresetGivesUnity) {
  for (int preset = 1; preset <= 10; ++preset) {
    ZafFixture fx;
    fx.preset(preset);
    ExpectPureElementIsUnity(fx, "preset " + std::to_string(preset));
  }
}

TEST(ZafStdPure, EveryAbsorptionOptionGivesUnity) {
  for (int option = 1; option <= 15; ++option) {
    ZafFixture fx;
    fx.ctx.matrix.Options.ZafSelection = 0;
    fx.ctx.matrix.Options.AbsorptionOption = static_cast<int16_t>(option);
    ExpectPureElementIsUnity(fx, "absorption " + std::to_string(option));
  }
}

}  // namespace
}  // namespace korvant::test

namespace korvant::test {
namespace {

struct RealStandard {
  const char* name;
  bool oxide;
  std::vector<StdChannel> channels;
};

// Silicates, oxides, alloys and sulfides (weight % from the formulas); K, L and M lines.
const std::vector<RealStandard>& RealStandards() {
  static const std::vector<RealStandard> list = {
      {"diopside",
       true,
       {{"Si", "ka", 25.94f, 1, 2}, {"Mg", "ka", 11.22f, 1, 1}, {"Ca", "ka", 18.51f, 1, 1}}},
      {"albite",
       true,
       {{"Na", "ka", 8.77f, 2, 1}, {"Al", "ka", 10.29f, 2, 3}, {"Si", "ka", 32.13f, 1, 2}}},
      {"corundum", true, {{"Al", "ka", 52.93f, 2, 3}}},
      {"hematite", true, {{"Fe", "ka", 69.94f, 2, 3}}},
      {"Fe-Ni", false, {{"Fe", "ka", 50.0f}, {"Ni", "ka", 50.0f}}},
      {"Cu-Au", false, {{"Cu", "ka", 60.0f}, {"Au", "ma", 40.0f}}},
      {"Ag-Cu", false, {{"Ag", "la", 50.0f}, {"Cu", "ka", 50.0f}}},
      {"pyrite", false, {{"Fe", "ka", 46.55f}, {"S", "ka", 53.45f}}},
      {"galena", false, {{"Pb", "ma", 86.60f}, {"S", "ka", 13.40f}}},
      {"sphalerite", false, {{"Zn", "la", 67.10f}, {"S", "ka", 32.90f}}},
  };
  return list;
}

TEST(ZafStdSanity, RealStandardsGiveOrdinaryFactorsAtEveryVoltage) {
  for (float kv : {10.0f, 15.0f, 20.0f, 25.0f}) {
    for (const RealStandard& s : RealStandards()) {
      ZafFixture fx;
      const StdRun run = RunStd(fx, MakeStandard(3, kv, 40, s.oxide, s.channels));
      ASSERT_TRUE(run.ok) << s.name << " " << kv << " " << fx.ui.boxLines().back();
      for (int c = 1; c <= static_cast<int>(s.channels.size()); ++c) {
        const float conc = s.channels[static_cast<std::size_t>(c - 1)].percent / 100.0f;
        EXPECT_GT(run.k(c), 0.0f) << s.name << " " << kv << " " << c;
        // Correction factors of real standards stay within a factor of 3 of unity.
        for (int f = 1; f <= 6; ++f) {
          EXPECT_GT(run.factor(f, c), 0.33f) << s.name << " " << kv << " " << c << " " << f;
          EXPECT_LT(run.factor(f, c), 3.0f) << s.name << " " << kv << " " << c << " " << f;
        }
        EXPECT_NEAR(run.k(c) * run.factor(4, c), conc, 1e-5) << s.name << " " << c;
      }
    }
  }
}

TEST(ZafStdSanity, EveryPresetCalculatesTheRealStandardsAt15kV) {
  for (int preset = 1; preset <= 10; ++preset) {
    for (const RealStandard& s : RealStandards()) {
      ZafFixture fx;
      fx.preset(preset);
      const StdRun run = RunStd(fx, MakeStandard(3, 15, 40, s.oxide, s.channels));
      ASSERT_TRUE(run.ok) << s.name << " preset " << preset << " " << fx.ui.boxLines().back();
      for (int c = 1; c <= static_cast<int>(s.channels.size()); ++c) {
        EXPECT_GT(run.k(c), 0.0f) << s.name << " preset " << preset;
        // FRAME-I's backscatter cubic (preset 2) is fitted for overvoltages up to about 10;
        // beyond, R falls towards 0 before it turns negative (Zn La at U0 = 14.7: R = 0.03).
        if (preset == 2 && fx.zaf.Overvoltage[c] > 10.0f) continue;
        EXPECT_GT(run.factor(4, c), 0.33f) << s.name << " preset " << preset;
        EXPECT_LT(run.factor(4, c), 3.0f) << s.name << " preset " << preset;
      }
    }
  }
}

TEST(ZafStdSanity, AbsorptionGrowsWithVoltageAndWithLowerTakeOff) {
  // 1/f(chi) of light-element lines in heavier matrices, every absorption model.
  struct Line {
    int standard;  // index in RealStandards
    int channel;
  } lines[] = {{0, 2}, {1, 2}, {8, 2}, {5, 2}};  // Mg in diopside, Al in albite, S in PbS, Au Ma
  for (int option = 1; option <= 15; ++option) {
    for (const Line& l : lines) {
      const RealStandard& s = RealStandards()[static_cast<std::size_t>(l.standard)];
      auto run = [&](float kv, float takeoff) {
        ZafFixture fx;
        fx.ctx.matrix.Options.ZafSelection = 0;
        fx.ctx.matrix.Options.AbsorptionOption = static_cast<int16_t>(option);
        const StdRun r = RunStd(fx, MakeStandard(3, kv, takeoff, s.oxide, s.channels));
        EXPECT_TRUE(r.ok) << s.name << " option " << option;
        return std::pair<float, float>(fx.zaf.SampleAbsorption[l.channel], r.factor(1, l.channel));
      };
      const auto at15 = run(15, 40), at25 = run(25, 40), low = run(15, 20);
      EXPECT_GT(at25.first, at15.first) << s.name << " option " << option;
      EXPECT_GT(low.first, at15.first) << s.name << " option " << option;
      // The absorption factor of these lines is above 1 and grows too.
      EXPECT_GT(at15.second, 1.0f) << s.name << " option " << option;
      EXPECT_GT(at25.second, at15.second) << s.name << " option " << option;
      EXPECT_GT(low.second, at15.second) << s.name << " option " << option;
    }
  }
}

TEST(ZafStdSanity, FluorescenceOfIronByNickel) {
  for (int option = 1; option <= 4; ++option) {
    ZafFixture fx;
    fx.ctx.matrix.Options.FluorescenceOption = static_cast<int16_t>(option);
    const StdRun run =
        RunStd(fx, MakeStandard(3, 20, 40, false, {{"Fe", "ka", 50}, {"Ni", "ka", 50}}));
    ASSERT_TRUE(run.ok);
    EXPECT_GT(fx.zaf.FluorescenceRatio[1], 0.02f) << option;
    EXPECT_LT(fx.zaf.FluorescenceRatio[1], 0.2f) << option;
    EXPECT_LT(run.factor(2, 1), 1.0f) << option;
    EXPECT_EQ(fx.zaf.FluorescenceRatio[2], 0.0f) << option;
    EXPECT_EQ(run.factor(2, 2), 1.0f) << option;
  }
}

TEST(ZafStdSanity, PapFullAndSimplifiedAgree) {
  for (float kv : {15.0f, 20.0f}) {
    for (const RealStandard& s : RealStandards()) {
      ZafFixture full, simplified;
      full.preset(9);
      simplified.preset(10);
      const StdRun a = RunStd(full, MakeStandard(3, kv, 40, s.oxide, s.channels));
      const StdRun b = RunStd(simplified, MakeStandard(3, kv, 40, s.oxide, s.channels));
      ASSERT_TRUE(a.ok && b.ok) << s.name;
      for (int c = 1; c <= static_cast<int>(s.channels.size()); ++c)
        EXPECT_LT(Rel(b.k(c), a.k(c)), 0.05) << s.name << " " << kv << " " << c;
    }
  }
}

TEST(ZafStdSanity, NumericalStoppingAgreesWithDuncumbReedAndLoveScott) {
  for (const RealStandard& s : RealStandards()) {
    float ratio[7] = {};
    for (int option : {1, 3, 4}) {
      ZafFixture fx;
      fx.ctx.matrix.Options.StoppingPowerOption = static_cast<int16_t>(option);
      const StdRun run = RunStd(fx, MakeStandard(3, 15, 40, s.oxide, s.channels));
      ASSERT_TRUE(run.ok) << s.name;
      ratio[option] = run.factor(5, 1);
    }
    EXPECT_LT(Rel(ratio[3], ratio[1]), 0.03) << s.name << " " << ratio[3] << " " << ratio[1];
    EXPECT_LT(Rel(ratio[3], ratio[4]), 0.03) << s.name << " " << ratio[3] << " " << ratio[4];
  }
}

}  // namespace
}  // namespace korvant::test
