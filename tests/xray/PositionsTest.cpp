#include <gtest/gtest.h>

#include <cmath>

#include "app/Context.h"
#include "chem/ElementLines.h"
#include "core/Sample.h"
#include "forms/MainFixture.h"
#include "support/ScriptedUi.h"
#include "xray/Positions.h"

namespace korvant {
namespace {

using test::ScriptedUi;

// One tunable spectrometer (motor 1, limits 10000..90000, off-peak factor 100) carrying
// TAP, PET, LIF and a 60 A multilayer; the reference crystal LIF has 2d 4.0267.
class Positions : public ::testing::Test {
 protected:
  Positions() {
    ctx.app.NumberOfTunableSpecs = 1;
    const char* names[] = {"TAP", "PET", "LIF", "LDE1"};
    const float twoD[] = {25.757f, 8.742f, 4.0267f, 60.0f};
    for (int i = 1; i <= 4; ++i) {
      ctx.xray.Crystals[i].Name = names[i - 1];
      ctx.xray.Crystals[i].TwoD = twoD[i - 1];
      ctx.xray.Hardware.Scalers.CrystalNames[1][i] = names[i - 1];
    }
    MotorTable& m = ctx.xray.Hardware.Motors;
    m.LowLimits[1] = 10000.0f;
    m.HighLimits[1] = 90000.0f;
    m.WavelengthScale[1] = 1.0f;
    m.Driven[1] = true;
    ctx.xray.Hardware.Scalers.OffPeakFactor[1] = 100.0f;
  }
  // A channel on spectrometer 1 with crystal position x.
  Sample Channel(int x, float onPeak) {
    Sample s;
    s.ChannelCount = s.AnalyzedChannelCount = 1;
    s.ElementSymbols[1] = "fe";
    s.XrayLines[1] = "ka";
    s.XrayLineIndexes[1] = 1;
    s.SpectrometerNumbers[1] = 1;
    s.CrystalNames[1] = ctx.xray.Crystals[x].Name;
    s.Crystal2d[1] = ctx.xray.Crystals[x].TwoD;
    s.OnPeakPositions[1] = onPeak;
    return s;
  }
  std::optional<float> Calc(PositionMode mode, int x, float value, float k = 0.0f) {
    return XrayCalculatePositions(ctx, mode, 1, 1, ctx.xray.Crystals[x].TwoD, k, value);
  }

  ScriptedUi ui;
  Context ctx{ui};
};

TEST_F(Positions, ReferenceCrystalWithUnitScaleGivesTheWavelengthAndBack) {
  const auto p = Calc(PositionMode::OnPeak, 3, 1.9374f);
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(*p, 1.9374f);
  const Sample s = Channel(3, *p);
  EXPECT_FLOAT_EQ(*XrayConvertSpecAng(ctx, ConvertMode::ToAngstroms, 1, *p, s), 1.9374f);
  EXPECT_FLOAT_EQ(*XrayConvertSpecAng(ctx, ConvertMode::ToPosition, 1, 1.9374f, s), 1.9374f);
  // Refraction: sin(theta) = n lambda / (2d (1 - k / n^2)); second order on TAP.
  const auto second =
      XrayCalculatePositions(ctx, PositionMode::OnPeak, 1, 2, 25.757f, 0.0023f, 7.1264f);
  EXPECT_NEAR(*second, 2 * 7.1264 * 4.0267 / (25.757 * (1 - 0.0023 / 4)), 1e-3);
}

TEST_F(Positions, OffPeakOffsetFollowsTheMotorRangeAndCrystalSpacing) {
  const float on = 40000.0f;
  // Offset = |high - low| / F x (2d / d_ref)^0.3333 x sqrt(high / P0).
  const double lif = 80000.0 / 100.0 * std::sqrt(90000.0 / on);
  EXPECT_NEAR(*Calc(PositionMode::HighOffPeak, 3, on), on + lif, 0.01);
  EXPECT_NEAR(*Calc(PositionMode::LowOffPeak, 3, on), on - lif, 0.01);
  // Above 30 A the offset doubles.
  const double plain = lif * std::pow(60.0 / 4.0267, 0.3333);
  EXPECT_NEAR(*Calc(PositionMode::HighOffPeak, 4, on) - on, 2.0 * plain, 0.05);
  // Beyond the limits: the position as calculated, never a limit in its place (which could
  // lie on the wrong side of the on-peak position); MiscMotorInBounds tells.
  for (const auto& [mode, value] : {std::pair{PositionMode::HighOffPeak, 89900.0f},
                                    std::pair{PositionMode::LowOffPeak, 10100.0f},
                                    std::pair{PositionMode::HighOffPeak, 150000.0f},
                                    std::pair{PositionMode::LowOffPeak, 150000.0f}}) {
    const float offset = static_cast<float>(80000.0 / 100.0 * std::sqrt(90000.0 / value));
    const float p = *Calc(mode, 3, value);
    EXPECT_FLOAT_EQ(p, mode == PositionMode::HighOffPeak ? value + offset : value - offset);
    EXPECT_EQ(MotorPositionInBounds(ctx, 1, p), std::optional<bool>(false)) << p;
  }
}

TEST_F(Positions, RefusalsNameTheirProcedure) {
  const struct {
    int spectrometer, order;
    float twoD, value;
    PositionMode mode;
    const char* message;
  } cases[] = {
      {0, 1, 4.0f, 1.0f, PositionMode::OnPeak, "No spectrometer number specified"},
      {1, 1, 4.0f, 0.0f, PositionMode::OnPeak, "Lambda position is zero"},
      {1, 1, 4.0f, 0.0f, PositionMode::HighOffPeak, "OnPos position is zero"},
      {1, 0, 4.0f, 1.0f, PositionMode::OnPeak, "Crystal order is zero"},
      {1, 1, 0.0f, 1.0f, PositionMode::OnPeak, "Crystal 2d is zero"},
      {1, 1, 4.0f, -5.0f, PositionMode::LowOffPeak, "Negative result prior to square root"},
  };
  for (const auto& c : cases) {
    ui.boxes.clear();
    EXPECT_FALSE(XrayCalculatePositions(ctx, c.mode, c.spectrometer, c.order, c.twoD, 0, c.value));
    EXPECT_EQ(ui.boxLines(),
              std::vector<std::string>{std::string("XrayCalculatePositions: ") + c.message});
  }
  Sample s = Channel(3, 100.0f);
  s.SpectrometerNumbers[1] = 0;
  ui.boxes.clear();
  EXPECT_FALSE(XrayConvertSpecAng(ctx, ConvertMode::ToAngstroms, 1, 1.0f, s));
  EXPECT_EQ(ui.boxLines(), std::vector<std::string>{"XrayConvertSpecAng: No spectrometer number"});
}

TEST_F(Positions, CrystalIndexAndMotorBounds) {
  EXPECT_EQ(*SpectrometerCrystalIndex(ctx, 1, " pet "), 2);
  EXPECT_EQ(*SpectrometerCrystalIndex(ctx, 1, "RAP"), 0);
  EXPECT_FALSE(SpectrometerCrystalIndex(ctx, 2, "PET"));
  EXPECT_TRUE(ui.hasBox("MiscGetCrystalIndex", "Invalid scaler number"));
  EXPECT_TRUE(*MotorPositionInBounds(ctx, 1, 90000.0f));
  EXPECT_FALSE(*MotorPositionInBounds(ctx, 1, 90000.5f));
  EXPECT_TRUE(*MotorPositionInBounds(ctx, 0, -1.0e6f));
  ctx.xray.Hardware.Motors.Driven[1] = false;
  EXPECT_TRUE(*MotorPositionInBounds(ctx, 1, 1.0e6f));
  EXPECT_FALSE(MotorPositionInBounds(ctx, 2, 0.0f));
  EXPECT_TRUE(ui.hasBox("MiscMotorInBounds", "Invalid motor number"));
}

TEST(CalibratedConversion, OffsetVariesWithPositionAroundTheSetPeak) {
  test::MainProgram p;
  p.start(std::nullopt);
  Context& ctx = p.ctx;
  ctx.app.UseMultiplePeakCalibrationOffset = true;
  ctx.xray.Hardware.PeakCalibration = {};
  // Fe ka on LIF, crystal 2 of spectrometer 2 of the shipped instrument, peaked by hand a
  // little below its theoretical position.
  Sample s;
  s.ChannelCount = s.AnalyzedChannelCount = 1;
  s.ElementSymbols[1] = "fe";
  s.XrayLines[1] = "ka";
  s.XrayLineIndexes[1] = 1;
  s.SpectrometerNumbers[1] = 2;
  s.CrystalNames[1] = "LIF";
  s.Crystal2d[1] = 4.0267f;
  s.OnPeakPositions[1] = 48000.0f;
  ASSERT_EQ(*SpectrometerCrystalIndex(ctx, 2, "LIF"), 2);
  const float pt = *XrayGetTheoretical(ctx, 1, s);
  EXPECT_NEAR(pt, 1.9374 / 0.000040267, 2.0);
  const double scale = ctx.xray.Hardware.Motors.WavelengthScale[2];  // reference crystal
  // All coefficients 0: P converts to (P + P_t - OnPeak) x S.
  EXPECT_NEAR(*XrayConvertSpecAng(ctx, ConvertMode::ToAngstroms, 1, 47000.0f, s),
              (47000.0 + pt - 48000.0) * scale, 1e-5);
  // A slope b: V(P) = P_t - OnPeak + b (P - P_t), whatever the intercept a.
  ctx.xray.Hardware.PeakCalibration[2][2][1] = {25.0f, 0.001f, 0.0f};
  const double v = pt - 48000.0 + 0.001 * (47000.0 - pt);
  EXPECT_NEAR(*XrayConvertSpecAng(ctx, ConvertMode::ToAngstroms, 1, 47000.0f, s),
              (47000.0 + v) * scale, 1e-4);
  EXPECT_TRUE(p.ui.boxes.empty()) << testing::PrintToString(p.ui.boxLines());
}

}  // namespace
}  // namespace korvant
