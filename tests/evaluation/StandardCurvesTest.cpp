// The pictures of a standard: phi(rho z) curves that integrate to the intensities the
// k-ratio calculation uses, and k-ratios against the beam energy that meet the listing.
#include <gtest/gtest.h>

#include <cmath>

#include "evaluation/StandardCurves.h"
#include "forms/MainFixture.h"
#include "forms/StanForm.h"
#include "matrix/ZafOptions.h"
#include "matrix/ZafStd.h"

namespace korvant::test {
namespace {

struct CurvesFixture : testing::Test {
  MainProgram program;
  void SetUp() override { program.startWithDefaultDb(); }
  Context& ctx() { return program.ctx; }
  void UsePreset(int preset) {
    ctx().matrix.Options.ZafSelection = static_cast<int16_t>(preset);
    ApplyZafPreset(ctx().matrix.Options, preset);
  }
  // Standard 202 (fluorite, CaF2) or a metal of the default database, listed.
  const Sample& List(int16_t number) {
    EXPECT_TRUE(StanFormCalculate(ctx(), program.form, number))
        << testing::PrintToString(program.ui.boxLines());
    return program.form.Display.StandardOnDisplay;
  }
};

// For every phi(rho z) family: the numerical integral of the drawn curve is the generated
// intensity, with absorption the emitted intensity, within 0.5 %, and their ratio is the
// f(chi) whose inverse the listing's k-ratio used.
TEST_F(CurvesFixture, CurvesIntegrateToTheIntensitiesOfTheKRatio) {
  for (int preset : {6, 7, 8, 9, 10}) {
    UsePreset(preset);
    const Sample& standard = List(202);
    DepthCurves curves;
    ASSERT_TRUE(StandardDepthCurves(ctx(), standard, curves)) << preset;
    // The k-ratio calculation of the same standard, as the listing made it.
    const ZafStdResult listed = ZAFStd(ctx(), standard);
    ASSERT_TRUE(listed.Ok) << preset;
    ASSERT_TRUE(curves.HasDistribution);
    ASSERT_EQ(curves.Lines.size(), 2u) << preset;  // Ca ka and F ka
    for (std::size_t l = 0; l < curves.Lines.size(); ++l) {
      const DepthDistribution& d = curves.Lines[l].Distribution;
      const double generated = IntegratePhiRhoZ(d, false);
      const double emitted = IntegratePhiRhoZ(d, true);
      EXPECT_NEAR(generated / d.Generated, 1.0, 0.005)
          << "preset " << preset << " " << curves.Lines[l].Label;
      EXPECT_NEAR(emitted / d.Emitted, 1.0, 0.005)
          << "preset " << preset << " " << curves.Lines[l].Label;
      const ZafState& zaf = listed.Zaf;
      const int i = static_cast<int>(l) + 1;
      EXPECT_NEAR(d.Emitted / d.Generated, 1.0 / zaf.SampleAbsorption[i], 1e-5)
          << "preset " << preset << " " << curves.Lines[l].Label;
      EXPECT_EQ(curves.Lines[l].MassDepth.size(), 200u);
      EXPECT_DOUBLE_EQ(curves.Lines[l].MassDepth.front(), 0.0);
      EXPECT_GT(curves.Lines[l].Generated.front(), 0.0);  // phi(0)
    }
  }
}

TEST_F(CurvesFixture, ClosedFormModelsHaveNoDepthDistribution) {
  UsePreset(2);  // Philibert: a closed-form expression
  DepthCurves curves;
  ASSERT_TRUE(StandardDepthCurves(ctx(), List(202), curves));
  EXPECT_FALSE(curves.HasDistribution);
  EXPECT_TRUE(curves.Lines.empty());
  EXPECT_NE(curves.Note.find("Absorption of Philibert (FRAME)"), std::string::npos);
  EXPECT_NE(curves.Note.find("no depth distribution"), std::string::npos);
}

TEST_F(CurvesFixture, KRatiosAgainstKvMeetTheListing) {
  UsePreset(9);
  const Sample& standard = List(202);
  const float listed = program.form.Display.Tables.StdKRatios[1];
  std::vector<KvCurve> curves;
  ASSERT_TRUE(StandardKvScan(ctx(), standard, 1.0f, 30.0f, 1.0f, curves));
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].Label, "Ca ka");
  ASSERT_EQ(curves[0].KiloVolts.size(), 30u);
  // Ca K is at 4.04 keV: no k-ratio below it, while F ka (edge .69 keV) goes on.
  for (int kv = 1; kv <= 4; ++kv) EXPECT_TRUE(std::isnan(curves[0].KRatio[kv - 1])) << kv;
  for (int kv = 2; kv <= 30; ++kv) EXPECT_TRUE(std::isfinite(curves[1].KRatio[kv - 1])) << kv;
  const int own = static_cast<int>(standard.KiloVolts);
  EXPECT_NEAR(curves[0].KRatio[own - 1], listed, 1e-6);
  EXPECT_FALSE(StandardKvScan(ctx(), standard, 30.0f, 5.0f, 1.0f, curves));
  EXPECT_EQ(program.ui.boxes.back().title, "StandardKvScan");
  EXPECT_FALSE(StandardKvScan(ctx(), standard, 0.2f, 0.6f, 0.1f, curves));
  EXPECT_NE(program.ui.boxes.back().text.find("No analysed line is excited"), std::string::npos);
}

}  // namespace
}  // namespace korvant::test
