// Nominal WDS interferences: for each analysed line of a composition, the lines of the
// composition's own elements within a wavelength window around the on-peak or a background
// position, each weighed by its tabulated relative intensity, its element's concentration
// and a Gaussian overlap with the analysed peak, as a percentage of the analysed line's
// own expected signal.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chem/ChemState.h"
#include "xray/Positions.h"

namespace korvant {

struct Sample;

// Relative sensitivity of the analysed line by line index (ka, kb, la, lb, ma, mb).
inline constexpr std::array<float, 6> kInterfLineSensitivity = {150.0f, 15.0f,  100.0f,
                                                                25.0f,  200.0f, 100.0f};

// Signal used for an analysed line whose expected signal is not positive (0 wt%).
inline constexpr float kInterfMinimumSignal = 0.1f;

// The start-up values of the interference settings and of the X-ray line window.
void InitInterference(XrayState& xray, float minimumKLMDisplay);

// exp(-1/2 ((candidate - analysed) / width)^2).
float Interf2GetOverlap(float candidate, float analysed, float width);

struct InterfParameters {
  PositionMode Mode = PositionMode::OnPeak;
  int Channel = 0;  // 0: every analysed channel
  float RangeFraction = 0.05f;
  float LiFPeakWidth = 0.08f;
  float MinimumOverlap = 0.1f;
  float PhaDiscrimination = 4.0f;
};

// One analysed channel of a report and the interferences found on it.
struct InterfHit {
  std::string Symbol, Line;
  int Order = 1;
  float Lambda = 0.0f;    // angstroms, as listed
  float Position = 0.0f;  // spectrometer position of Lambda (off-peak modes), else 0
  float Percent = 0.0f;
};
struct InterfChannel {
  int Channel = 0;
  std::string Symbol, Line, Crystal;
  float Lambda = 0.0f;    // angstroms at the position of the mode
  float Position = 0.0f;  // the position of the mode
  float WeightPercent = 0.0f;
  std::vector<InterfHit> Hits;
};

// The report body over the analysed channels that have a spectrometer and a line (the
// sample's positions must be set). Higher orders are suppressed by the pulse-height
// analyser: a line of order n > 1 counts I / (D (n - 1)). Leaves the start and stop of the
// X-ray window's settings (window) on the last channel's search window. nullopt after a
// reported failure.
std::optional<std::string> Interf2Calculate(const ChemEnv& env, XrayWindowSettings& window,
                                            const InterfParameters& p, Sample& sample,
                                            std::vector<InterfChannel>* channels = nullptr);

// Steps of Calculate before the report: hydrogen and helium get the line "ka", the element
// data are loaded and checked, and every analysed channel with a line is put on
// spectrometer 1 with its crystal's 2d and k and its on-peak, high and low off-peak
// positions in first order.
bool InterfPrepareSample(const ChemEnv& env, Sample& sample);

// The log heading of a report by position mode ("On Peak Interferences for : ", ...).
const char* InterfModeHeading(PositionMode mode);

}  // namespace korvant
