#include "xray/Positions.h"

#include <cmath>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "xray/XrayLines.h"

namespace korvant {

namespace {

constexpr double kThirdRoot = 0.3333;      // exponent of the crystal-spacing scaling
constexpr float kWideCrystalTwoD = 30.0f;  // multilayers: twice the off-peak offset

}  // namespace

bool XrayTunableSpectrometer(const XrayEnv& env, int s) {
  return s >= 1 && s <= env.Instrument.TunableSpecs && s <= MaxTunableSpecs;
}

float XrayReferenceTwoD(const XrayEnv& env) {
  return env.Xray.Crystals[ReferenceCrystal].TwoD;
}

PeakCoefficients XrayPeakCoefficients(const XrayEnv& env, int lineIndex, int spectrometer,
                                      const std::string& crystal) {
  if (lineIndex < 1 || lineIndex > kCalibratedLines || !XrayTunableSpectrometer(env, spectrometer))
    return {};
  const auto index = SpectrometerCrystalIndex(env, spectrometer, crystal);
  if (!index || *index < 1) return {};
  return env.Xray.Hardware.PeakCalibration[spectrometer][*index][lineIndex];
}

std::optional<int> SpectrometerCrystalIndex(const XrayEnv& env, int spectrometer,
                                       const std::string& name) {
  return guard(env.Out, "MiscGetCrystalIndex", [&]() -> std::optional<int> {
    if (!XrayTunableSpectrometer(env, spectrometer)) {
      env.Out.warning("MiscGetCrystalIndex", "Invalid scaler number");
      return std::nullopt;
    }
    const auto& names =
        env.Xray.Hardware.Scalers.CrystalNames[env.Instrument.FixedSpecs + spectrometer];
    int found = 0;
    for (int x = 1; x <= MaxSpecCrystals; ++x)
      if (!Trim(names[x]).empty() && TextEqualNoCase(names[x], name)) found = x;
    return found;
  });
}

std::optional<bool> MotorPositionInBounds(const XrayEnv& env, int motor, float position) {
  return guard(env.Out, "MiscMotorInBounds", [&]() -> std::optional<bool> {
    if (motor == 0) return true;
    const int motors = env.Instrument.TunableSpecs + env.Instrument.StageMotors;
    if (motor < 0 || motor > motors || motor > MaxMotors) {
      env.Out.warning("MiscMotorInBounds", "Invalid motor number");
      return std::nullopt;
    }
    const MotorTable& m = env.Xray.Hardware.Motors;
    if (!m.Driven[motor]) return true;
    return position >= m.LowLimits[motor] && position <= m.HighLimits[motor];
  });
}

std::optional<float> XrayCalculatePositions(const XrayEnv& env, PositionMode mode, int spectrometer,
                                            int order, float twoD, float k, float value) {
  const char* title = "XrayCalculatePositions";
  return guard(env.Out, title, [&]() -> std::optional<float> {
    auto refuse = [&](const char* text) -> std::optional<float> {
      env.Out.warning(title, text);
      return std::nullopt;
    };
    if (spectrometer == 0) return refuse("No spectrometer number specified");
    if (value == 0.0f)
      return refuse(mode == PositionMode::OnPeak ? "Lambda position is zero"
                                                 : "OnPos position is zero");
    if (order == 0) return refuse("Crystal order is zero");
    if (twoD == 0.0f) return refuse("Crystal 2d is zero");
    if (!XrayTunableSpectrometer(env, spectrometer)) return refuse("Invalid spectrometer number");

    const MotorTable& motors = env.Xray.Hardware.Motors;
    const double dRef = XrayReferenceTwoD(env);
    if (mode == PositionMode::OnPeak) {
      const double scale = motors.WavelengthScale[spectrometer];
      const double n = order;
      const double p = n * value / scale * dRef / (twoD * (1.0 - k / (n * n)));
      return static_cast<float>(checkFinite(p, title));
    }

    const double low = motors.LowLimits[spectrometer], high = motors.HighLimits[spectrometer];
    double g = std::pow(twoD / dRef, kThirdRoot);
    if (twoD > kWideCrystalTwoD) g *= 2.0;
    const double range = low + std::fabs(high - low);  // the high limit
    const double e = range / value;
    if (e < 0.0) return refuse("Negative result prior to square root");
    g *= std::sqrt(e);
    const double factor =
        env.Xray.Hardware.Scalers.OffPeakFactor[env.Instrument.FixedSpecs + spectrometer];
    const double delta = std::fabs(high - low) / factor * g;
    const bool highSide = mode == PositionMode::HighOffPeak;
    // The position as calculated, also outside the motor's limits (the reports say so): a
    // limit put in its place could even lie on the wrong side of the on-peak position.
    return static_cast<float>(checkFinite(value + (highSide ? delta : -delta), title));
  });
}

std::optional<float> XrayCalculateActualPosition(const XrayEnv& env, int lineIndex,
                                                 int spectrometer, const std::string& crystal,
                                                 float theoretical) {
  return guard(env.Out, "XrayCalculateActualPosition", [&]() -> std::optional<float> {
    const PeakCoefficients c = XrayPeakCoefficients(env, lineIndex, spectrometer, crystal);
    const double p = theoretical;
    return static_cast<float>(p - (c.A + c.B * p + c.C * p * p));
  });
}

}  // namespace korvant
