#include "interference/Interference.h"

#include <cmath>

#include "chem/Element.h"
#include "chem/ElementLines.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Sample.h"
#include "core/TextUtil.h"
#include "xray/Crystals.h"
#include "xray/Positions.h"
#include "xray/XrayLines.h"

namespace korvant {

namespace {

constexpr double kPeakWidthExponent = 1.1;  // growth of the peak width with the crystal 2d

float PositionOf(const Sample& s, int i, PositionMode mode) {
  switch (mode) {
    case PositionMode::HighOffPeak:
      return s.HighOffPeakPositions[i];
    case PositionMode::LowOffPeak:
      return s.LowOffPeakPositions[i];
    default:
      return s.OnPeakPositions[i];
  }
}

}  // namespace

void InitInterference(XrayState& xray, float minimumKLMDisplay) {
  xray.Interference = InterferenceSettings{};
  xray.Window = XrayWindowSettings{};
  xray.Window.MinimumIntensity = minimumKLMDisplay;
}

float Interf2GetOverlap(float candidate, float analysed, float width) {
  const double z = (static_cast<double>(analysed) - candidate) / width;
  return static_cast<float>(std::exp(-0.5 * z * z));
}

const char* InterfModeHeading(PositionMode mode) {
  switch (mode) {
    case PositionMode::HighOffPeak:
      return "Hi Peak Interferences for : ";
    case PositionMode::LowOffPeak:
      return "Lo Peak Interferences for : ";
    default:
      return "On Peak Interferences for : ";
  }
}

bool InterfPrepareSample(const ChemEnv& env, Sample& s) {
  // Hydrogen and helium get the line "ka" (known by symbol as well: the atomic numbers of a
  // freshly loaded composition are set only by the element check below).
  for (int i = 1; i <= s.ChannelCount; ++i) {
    const std::string symbol = ToLower(Trim(s.ElementSymbols[i]));
    if (s.AtomicNumbers[i] == 1 || s.AtomicNumbers[i] == 2 || symbol == "h" || symbol == "he")
      s.XrayLines[i] = "ka";
  }
  if (!ElementGetData(env, s)) return false;
  return guard(env.Out, "InterfSave", [&] {
    for (int i = 1; i <= s.AnalyzedChannelCount; ++i) {
      if (s.XrayLineIndexes[i] < 1 || s.XrayLineIndexes[i] > MaxRay) continue;
      s.SpectrometerNumbers[i] = 1;
      const auto crystal = FindCrystalParameters(env, s.CrystalNames[i]);
      if (!crystal) return false;
      s.Crystal2d[i] = crystal->TwoD;
      s.CrystalK[i] = crystal->K;
      const float lambda = static_cast<float>(kHcEvAngstrom / s.LineEnergies[i]);
      const auto on = XrayCalculatePositions(env, PositionMode::OnPeak, 1, 1, s.Crystal2d[i],
                                             s.CrystalK[i], lambda);
      if (!on) return false;
      s.OnPeakPositions[i] = *on;
      const auto high = XrayCalculatePositions(env, PositionMode::HighOffPeak, 1, 1, s.Crystal2d[i],
                                               s.CrystalK[i], *on);
      if (!high) return false;
      const auto low = XrayCalculatePositions(env, PositionMode::LowOffPeak, 1, 1, s.Crystal2d[i],
                                              s.CrystalK[i], *on);
      if (!low) return false;
      s.HighOffPeakPositions[i] = *high;
      s.LowOffPeakPositions[i] = *low;
    }
    return true;
  });
}

std::optional<std::string> Interf2Calculate(const ChemEnv& env, XrayWindowSettings& window,
                                            const InterfParameters& p, Sample& s,
                                            std::vector<InterfChannel>* channels) {
  return guard(env.Out, "Interf2Calculate", [&]() -> std::optional<std::string> {
    std::string report;
    const bool offPeak = p.Mode != PositionMode::OnPeak;
    const double dRef = env.Xray.Crystals[ReferenceCrystal].TwoD;
    for (int i = 1; i <= s.AnalyzedChannelCount; ++i) {
      if (s.SpectrometerNumbers[i] == 0 || s.XrayLineIndexes[i] < 1 ||
          s.XrayLineIndexes[i] > MaxRay)
        continue;
      if (p.Channel != 0 && p.Channel != i) continue;

      const float position = PositionOf(s, i, p.Mode);
      const auto lambda = XrayConvertSpecAng(env, ConvertMode::ToAngstroms, i, position, s);
      if (!lambda) return std::nullopt;
      const float li = *lambda;
      report += kCrLf + "For " + FormatText(s.DisplaySymbols[i], kAlign2) + " " +
                FormatText(s.XrayLines[i], kAlign2) + " " + FormatText(s.CrystalNames[i], kAlign8) +
                " at " + AutoFormatColumn(li) + " ";
      if (offPeak) report += "(" + AutoFormatColumn(position) + ") ";
      report += "wt. %: " + FormatColumn(s.WeightPercents[i], kDec3) + kCrLf;
      // A position the spectrometer cannot reach is listed as calculated, and said so.
      const auto reachable = MotorPositionInBounds(env, s.SpectrometerNumbers[i], position);
      if (!reachable) return std::nullopt;
      if (!*reachable)
        report += "  This position (" + Trim(AutoFormatColumn(position)) +
                  ") is outside the range of the spectrometer: choose another crystal." + kCrLf;
      InterfChannel found{i,
                          s.DisplaySymbols[i],
                          s.XrayLines[i],
                          s.CrystalNames[i],
                          li,
                          position,
                          s.WeightPercents[i],
                          {}};

      // The search window becomes the X-ray window's range, loaded as the window loads it.
      window.StartAngstroms = static_cast<float>(li * (1.0 - p.RangeFraction));
      window.StopAngstroms = static_cast<float>(li * (1.0 + p.RangeFraction));
      const auto rows = XrayLoadRows(env, {.Edges = false,
                                           .MinimumIntensity = window.MinimumIntensity,
                                           .KiloVolts = s.ElementKiloVolts[i],
                                           .Start = window.StartAngstroms,
                                           .Stop = window.StopAngstroms});
      if (!rows) return std::nullopt;

      const double width =
          p.LiFPeakWidth / 10.0 * std::pow(s.Crystal2d[i] / dRef, kPeakWidthExponent);
      float signal = kInterfLineSensitivity[static_cast<std::size_t>(s.XrayLineIndexes[i] - 1)] *
                     s.WeightPercents[i] / 100.0f;
      if (!(signal > 0.0f)) signal = kInterfMinimumSignal;

      for (const XrayRow& row : rows->Rows) {
        const int j = PositionOfText(s.ChannelCount, row.Symbol, s.ElementSymbols);
        if (j == 0) continue;
        // The numbers as the list shows them.
        const std::string entry = XrayListEntry(row);
        const auto f = XrayParseEntry(entry);
        if (!f) continue;
        if (!offPeak && TextEqualNoCase(s.ElementSymbols[j], s.ElementSymbols[i])) continue;
        const double overlap = Interf2GetOverlap(f->Lambda, li, static_cast<float>(width));
        double intensity = f->Intensity * (s.WeightPercents[j] / 100.0) * overlap;
        // Higher orders: the pulse-height analyser passes 1/D of a second-order line,
        // 1/(2D) of a third, and so on.
        if (f->Order > 1) intensity /= p.PhaDiscrimination * (f->Order - 1);
        const double percent = 100.0 * intensity / signal;
        if (!(percent > p.MinimumOverlap)) continue;
        report +=
            "  Interference by " + entry.substr(0, 16) + " at " + AutoFormatColumn(f->Lambda) + " ";
        InterfHit hit{f->Symbol, f->Line, f->Order, f->Lambda, 0.0f, static_cast<float>(percent)};
        if (offPeak) {
          const auto at = XrayConvertSpecAng(env, ConvertMode::ToPosition, i, f->Lambda, s);
          if (!at) return std::nullopt;
          hit.Position = *at;
          report += "(" + AutoFormatColumn(*at) + ") ";
        }
        report += "= " + FormatColumn(hit.Percent, kDec1) + "%" + kCrLf;
        found.Hits.push_back(hit);
      }
      if (channels) channels->push_back(std::move(found));
    }
    return report;
  });
}

}  // namespace korvant
