#include "xray/Positions.h"

#include <cmath>

#include "core/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "xray/XrayLines.h"

namespace korvant {

namespace {

constexpr double kThirdRoot = 0.3333;      // exponent of the crystal-spacing scaling
constexpr float kWideCrystalTwoD = 30.0f;  // multilayers: twice the off-peak offset

bool TunableSpectrometer(const Context& ctx, int s) {
  return s >= 1 && s <= ctx.app.NumberOfTunableSpecs && s <= MaxTunableSpecs;
}

float ReferenceTwoD(const Context& ctx) {
  return ctx.chem.Crystals[ReferenceCrystal].TwoD;
}

// The peak-calibration coefficients of a spectrometer, crystal and line; zero when none.
PeakCoefficients Coefficients(Context& ctx, int lineIndex, int spectrometer,
                              const std::string& crystal) {
  if (lineIndex < 1 || lineIndex > kCalibratedLines || !TunableSpectrometer(ctx, spectrometer))
    return {};
  const auto index = MiscGetCrystalIndex(ctx, spectrometer, crystal);
  if (!index || *index < 1) return {};
  return ctx.chem.Hardware.PeakCalibration[spectrometer][*index][lineIndex];
}

}  // namespace

std::optional<int> MiscGetCrystalIndex(Context& ctx, int spectrometer, const std::string& name) {
  return guard(ctx.ui, "MiscGetCrystalIndex", [&]() -> std::optional<int> {
    if (!TunableSpectrometer(ctx, spectrometer)) {
      ctx.ui.warning("MiscGetCrystalIndex", "Invalid scaler number");
      return std::nullopt;
    }
    const auto& names =
        ctx.chem.Hardware.Scalers.CrystalNames[ctx.app.NumberOfFixedSpecs + spectrometer];
    int found = 0;
    for (int x = 1; x <= MaxSpecCrystals; ++x)
      if (!Trim(names[x]).empty() && MiscTextEqual(names[x], name)) found = x;
    return found;
  });
}

std::optional<bool> MiscMotorInBounds(Context& ctx, int motor, float position) {
  return guard(ctx.ui, "MiscMotorInBounds", [&]() -> std::optional<bool> {
    if (motor == 0) return true;
    const int motors = ctx.app.NumberOfTunableSpecs + ctx.app.NumberOfStageMotors;
    if (motor < 0 || motor > motors || motor > MaxMotors) {
      ctx.ui.warning("MiscMotorInBounds", "Invalid motor number");
      return std::nullopt;
    }
    const MotorTable& m = ctx.chem.Hardware.Motors;
    if (!m.Driven[motor]) return true;
    return position >= m.LowLimits[motor] && position <= m.HighLimits[motor];
  });
}

std::optional<float> XrayCalculatePositions(Context& ctx, PositionMode mode, int spectrometer,
                                            int order, float twoD, float k, float value) {
  const char* title = "XrayCalculatePositions";
  return guard(ctx.ui, title, [&]() -> std::optional<float> {
    auto refuse = [&](const char* text) -> std::optional<float> {
      ctx.ui.warning(title, text);
      return std::nullopt;
    };
    if (spectrometer == 0) return refuse("No spectrometer number specified");
    if (value == 0.0f)
      return refuse(mode == PositionMode::OnPeak ? "Lambda position is zero"
                                                 : "OnPos position is zero");
    if (order == 0) return refuse("Crystal order is zero");
    if (twoD == 0.0f) return refuse("Crystal 2d is zero");
    if (!TunableSpectrometer(ctx, spectrometer)) return refuse("Invalid spectrometer number");

    const MotorTable& motors = ctx.chem.Hardware.Motors;
    const double dRef = ReferenceTwoD(ctx);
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
        ctx.chem.Hardware.Scalers.OffPeakFactor[ctx.app.NumberOfFixedSpecs + spectrometer];
    const double delta = std::fabs(high - low) / factor * g;
    const bool highSide = mode == PositionMode::HighOffPeak;
    const float p = static_cast<float>(checkFinite(value + (highSide ? delta : -delta), title));
    const auto inside = MiscMotorInBounds(ctx, spectrometer, p);
    if (!inside) return std::nullopt;
    if (!*inside) return static_cast<float>(highSide ? high : low);
    return p;
  });
}

std::optional<float> XrayGetTheoritical(Context& ctx, int channel, const Sample& sample) {
  return guard(ctx.ui, "XrayGetTheoritical", [&]() -> std::optional<float> {
    const int s = sample.SpectrometerNumbers[channel];
    const float twoD = sample.Crystal2d[channel];
    const float scale =
        TunableSpectrometer(ctx, s) ? ctx.chem.Hardware.Motors.WavelengthScale[s] : 0.0f;
    if (scale == 0.0f || twoD == 0.0f) return sample.OnPeakPositions[channel];
    const auto line =
        XrayGetKevLambda(ctx, sample.ElementSymbols[channel], sample.XrayLines[channel]);
    if (!line) return std::nullopt;
    return XrayCalculatePositions(ctx, PositionMode::OnPeak, s, 1, twoD, sample.CrystalK[channel],
                                  line->Lambda);
  });
}

std::optional<float> XrayCalculateActualPosition(Context& ctx, int lineIndex, int spectrometer,
                                                 const std::string& crystal, float theoretical) {
  return guard(ctx.ui, "XrayCalculateActualPosition", [&]() -> std::optional<float> {
    const PeakCoefficients c = Coefficients(ctx, lineIndex, spectrometer, crystal);
    const double p = theoretical;
    return static_cast<float>(p - (c.A + c.B * p + c.C * p * p));
  });
}

std::optional<float> XrayConvertSpecAng(Context& ctx, ConvertMode mode, int channel, float value,
                                        const Sample& sample) {
  const char* title = "XrayConvertSpecAng";
  return guard(ctx.ui, title, [&]() -> std::optional<float> {
    const int s = sample.SpectrometerNumbers[channel];
    const float twoD = sample.Crystal2d[channel];
    if (s == 0) {
      ctx.ui.warning(title, "No spectrometer number");
      return std::nullopt;
    }
    if (twoD == 0.0f) {
      ctx.ui.warning(title, "Crystal 2d is zero");
      return std::nullopt;
    }
    if (value == 0.0f) {
      ctx.ui.warning(title, "OnPos position is zero");
      return std::nullopt;
    }
    if (!TunableSpectrometer(ctx, s)) {
      ctx.ui.warning(title, "Invalid spectrometer number");
      return std::nullopt;
    }
    const double scale = static_cast<double>(ctx.chem.Hardware.Motors.WavelengthScale[s]) * twoD *
                         (1.0 - sample.CrystalK[channel]) / ReferenceTwoD(ctx);
    const double offset = sample.SpectrometerOffsets[channel];
    if (!ctx.app.UseMultiplePeakCalibrationOffset) {
      const double r =
          mode == ConvertMode::ToAngstroms ? (value + offset) * scale : value / scale - offset;
      return static_cast<float>(checkFinite(r, title));
    }

    // Multiple peak calibration: the offset varies with the position.
    const auto theoretical = XrayGetTheoritical(ctx, channel, sample);
    if (!theoretical) return std::nullopt;
    const int lineIndex = sample.XrayLineIndexes[channel];
    const auto predicted =
        XrayCalculateActualPosition(ctx, lineIndex, s, sample.CrystalNames[channel], *theoretical);
    if (!predicted) return std::nullopt;
    const PeakCoefficients c = Coefficients(ctx, lineIndex, s, sample.CrystalNames[channel]);
    const double a = c.A - (sample.OnPeakPositions[channel] - *predicted);
    auto variable = [&](double p) { return a + c.B * p + c.C * p * p; };
    double result = 0.0, passedOffset = 0.0;
    if (mode == ConvertMode::ToAngstroms) {
      passedOffset = variable(value);
      result = (value + passedOffset) * scale;
    } else {
      const double p1 = value / scale;
      passedOffset = variable(p1);
      result = p1 - passedOffset;
    }
    checkFinite(result, title);
    if (ctx.app.DebugMode) {
      IOWriteLog(ctx, "XrayConvert (variable) Calculations for: " + sample.ElementSymbols[channel] +
                          " " + sample.XrayLines[channel] + ", on spectrometer " + NumStr(s) + " " +
                          sample.CrystalNames[channel]);
      IOWriteLog(ctx, "Position (on-peak): " + NumStr(sample.OnPeakPositions[channel]) +
                          ", position (theoritical): " + NumStr(*theoretical) +
                          ", position (predicted): " + NumStr(*predicted));
      IOWriteLog(ctx, "Offset (constant): " + NumStr(sample.SpectrometerOffsets[channel]) +
                          ", offset (variable): " + NumStr(static_cast<float>(passedOffset)));
      IOWriteLog(ctx, "Intercept coefficient (original): " + NumStr(c.A) +
                          ", intercept (modified): " + NumStr(static_cast<float>(a)));
      IOWriteLog(ctx, "Passed position: " + NumStr(value) +
                          ", calculated variable offset at passed position: " +
                          NumStr(static_cast<float>(passedOffset)));
      if (mode == ConvertMode::ToAngstroms)
        IOWriteLog(ctx,
                   "Passed position (spectrometer): " + NumStr(value) +
                       ", returned position (angstroms): " + NumStr(static_cast<float>(result)));
      else
        IOWriteLog(ctx,
                   "Passed position (angstrom): " + NumStr(value) +
                       ", returned position (spectrometer): " + NumStr(static_cast<float>(result)));
    }
    return static_cast<float>(result);
  });
}

}  // namespace korvant
