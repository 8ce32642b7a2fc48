#include "chem/ElementLines.h"

#include <algorithm>
#include <string>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/Sample.h"
#include "core/TextUtil.h"
#include "xray/ElementFiles.h"
#include "xray/Positions.h"
#include "xray/XraySymbols.h"

namespace korvant {

std::optional<KevLambda> XrayGetKevLambda(const ChemEnv& env, const std::string& symbol,
                                          const std::string& line) {
  return guard(env.Out, "XrayGetKevLambda", [&]() -> std::optional<KevLambda> {
    const std::string wanted = ToLower(Trim(symbol));
    int z = 0;
    for (int i = 1; i <= static_cast<int>(env.Chem.ElementTable.size()) && z == 0; ++i)
      if (!wanted.empty() && env.Chem.ElementTable[i].Symbol == wanted) z = i;
    if (z == 0) {
      env.Out.warning("XrayGetKevLambda", "Invalid element symbol");
      return std::nullopt;
    }
    std::string lineSymbol = ToLower(Trim(line));
    if (lineSymbol.empty()) lineSymbol = ToLower(Trim(env.Chem.ElementTable[z].DefaultXray));
    const auto index = std::find(kXrayLineNames.begin(), kXrayLineNames.end(), lineSymbol);
    if (index == kXrayLineNames.end()) {
      env.Out.warning("XrayGetKevLambda", "Invalid xray symbol");
      return std::nullopt;
    }
    const auto record =
        ReadElementRecord(env.Xray.ElementFiles, env.ProgramPath, ElementFile::Line, z);
    const float ev = record[static_cast<std::size_t>(index - kXrayLineNames.begin())];
    if (!(ev > 0.0f)) {
      env.Out.warning("XrayGetKevLambda", "No x-ray data found in " + env.ProgramPath +
                                              ElementFileName(ElementFile::Line) + " for " +
                                              symbol + " " + line);
      return std::nullopt;
    }
    return KevLambda{ev / 1000.0f, static_cast<float>(kHcEvAngstrom / ev)};
  });
}

std::optional<float> XrayGetTheoretical(const ChemEnv& env, int channel, const Sample& sample) {
  return guard(env.Out, "XrayGetTheoritical", [&]() -> std::optional<float> {
    const int s = sample.SpectrometerNumbers[channel];
    const float twoD = sample.Crystal2d[channel];
    const float scale =
        XrayTunableSpectrometer(env, s) ? env.Xray.Hardware.Motors.WavelengthScale[s] : 0.0f;
    if (scale == 0.0f || twoD == 0.0f) return sample.OnPeakPositions[channel];
    const auto line =
        XrayGetKevLambda(env, sample.ElementSymbols[channel], sample.XrayLines[channel]);
    if (!line) return std::nullopt;
    return XrayCalculatePositions(env, PositionMode::OnPeak, s, 1, twoD, sample.CrystalK[channel],
                                  line->Lambda);
  });
}

std::optional<float> XrayConvertSpecAng(const ChemEnv& env, ConvertMode mode, int channel,
                                        float value, const Sample& sample) {
  const char* title = "XrayConvertSpecAng";
  return guard(env.Out, title, [&]() -> std::optional<float> {
    const int s = sample.SpectrometerNumbers[channel];
    const float twoD = sample.Crystal2d[channel];
    if (s == 0) {
      env.Out.warning(title, "No spectrometer number");
      return std::nullopt;
    }
    if (twoD == 0.0f) {
      env.Out.warning(title, "Crystal 2d is zero");
      return std::nullopt;
    }
    if (value == 0.0f) {
      env.Out.warning(title, "OnPos position is zero");
      return std::nullopt;
    }
    if (!XrayTunableSpectrometer(env, s)) {
      env.Out.warning(title, "Invalid spectrometer number");
      return std::nullopt;
    }
    const double scale = static_cast<double>(env.Xray.Hardware.Motors.WavelengthScale[s]) * twoD *
                         (1.0 - sample.CrystalK[channel]) / XrayReferenceTwoD(env);
    const double offset = sample.SpectrometerOffsets[channel];
    if (!env.Instrument.MultiplePeakCalibrationOffset) {
      const double r =
          mode == ConvertMode::ToAngstroms ? (value + offset) * scale : value / scale - offset;
      return static_cast<float>(checkFinite(r, title));
    }

    // Multiple peak calibration: the offset varies with the position.
    const auto theoretical = XrayGetTheoretical(env, channel, sample);
    if (!theoretical) return std::nullopt;
    const int lineIndex = sample.XrayLineIndexes[channel];
    const auto predicted =
        XrayCalculateActualPosition(env, lineIndex, s, sample.CrystalNames[channel], *theoretical);
    if (!predicted) return std::nullopt;
    const PeakCoefficients c =
        XrayPeakCoefficients(env, lineIndex, s, sample.CrystalNames[channel]);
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
    if (env.Debug) {
      env.Out.line("XrayConvert (variable) Calculations for: " + sample.ElementSymbols[channel] +
                   " " + sample.XrayLines[channel] + ", on spectrometer " + NumStr(s) + " " +
                   sample.CrystalNames[channel]);
      env.Out.line("Position (on-peak): " + NumStr(sample.OnPeakPositions[channel]) +
                   ", position (theoritical): " + NumStr(*theoretical) +
                   ", position (predicted): " + NumStr(*predicted));
      env.Out.line("Offset (constant): " + NumStr(sample.SpectrometerOffsets[channel]) +
                   ", offset (variable): " + NumStr(static_cast<float>(passedOffset)));
      env.Out.line("Intercept coefficient (original): " + NumStr(c.A) +
                   ", intercept (modified): " + NumStr(static_cast<float>(a)));
      env.Out.line("Passed position: " + NumStr(value) +
                   ", calculated variable offset at passed position: " +
                   NumStr(static_cast<float>(passedOffset)));
      if (mode == ConvertMode::ToAngstroms)
        env.Out.line("Passed position (spectrometer): " + NumStr(value) +
                     ", returned position (angstroms): " + NumStr(static_cast<float>(result)));
      else
        env.Out.line("Passed position (angstrom): " + NumStr(value) +
                     ", returned position (spectrometer): " + NumStr(static_cast<float>(result)));
    }
    return static_cast<float>(result);
  });
}

}  // namespace korvant
