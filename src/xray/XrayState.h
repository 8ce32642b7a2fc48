// Process-wide state of the X-ray subsystem: the data of the program folder that every line
// and position look-up reads (the crystal list of CRYSTALS.DAT, the in-memory copies of
// XLINE.DAT / XEDGE.DAT / XFLUR.DAT, the instrument description), and the settings of the
// X-ray line window and of the interference calculation. The settings live until the program
// ends (File Close restores their start-up values) and are never written to the
// configuration file.
#pragma once

#include <cstdint>
#include <string>

#include "core/Report.h"
#include "xray/Crystals.h"
#include "xray/ElementFiles.h"
#include "xray/Hardware.h"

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
  // Analysing crystals of CRYSTALS.DAT (the third is the reference crystal).
  CrystalList Crystals;
  // XLINE.DAT, XEDGE.DAT, XFLUR.DAT, each read once per start-up on first use: a cache that
  // the procedures reading the X-ray data fill, so it is filled through a const view too.
  mutable ElementFileCache ElementFiles;
  // Spectrometers, motors, detectors and peak calibration of the instrument.
  SpectrometerHardware Hardware;

  XrayWindowSettings Window;
  InterferenceSettings Interference;
};

// The instrument's counts of the configuration file that the position procedures check.
struct InstrumentCounts {
  int16_t FixedSpecs = 0;
  int16_t TunableSpecs = 0;
  int16_t StageMotors = 0;
  bool MultiplePeakCalibrationOffset = false;
};

// What the X-ray procedures read, passed explicitly: the program folder of the data files,
// the X-ray data (the element-file copies fill on first use), the instrument counts, Debug
// Mode and the sink of their report lines and refusals. The layers above extend it.
struct XrayEnv {
  const std::string& ProgramPath;
  const XrayState& Xray;
  InstrumentCounts Instrument;
  bool Debug;
  Report& Out;
};

}  // namespace korvant
