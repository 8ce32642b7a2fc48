// Process-wide settings of the X-ray line window and of the interference calculation. They
// live until the program ends (File Close restores their start-up values) and are never
// written to the configuration file.
#pragma once

#include <cstdint>

namespace korvant {

struct XrayWindowSettings {
  float MinimumIntensity = 0.0f;  // relative intensity; from MinimumKLMDisplay at start-up
  float StartAngstroms = 0.0f;    // 0: 9.8 on the first opening
  float StopAngstroms = 0.0f;     // 0: 10.1 on the first opening
  int16_t AbsorptionEdges = 0;    // 1 = edges listed
};

struct InterferenceSettings {
  float RangeFraction = 0.05f;     // search window +/- fraction of the analysed wavelength
  float LiFPeakWidth = 0.08f;      // angstroms, on the reference crystal
  float MinimumOverlap = 0.1f;     // percent
  float PhaDiscrimination = 4.0f;  // suppression of higher orders by the pulse-height analyser
};

struct XrayState {
  XrayWindowSettings Window;
  InterferenceSettings Interference;
};

}  // namespace korvant
