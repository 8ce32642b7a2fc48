// The generic instrument of the program folder: five tunable spectrometers and three
// stage motors, described by the hand-written MOTORS.DAT, SCALERS.DAT and DETECTORS.DAT of
// data/tables (checked here by the rules the program's readers apply, then copied), and
// the example peak-calibration files QUELLMRK-KA.CAL, -KB.CAL and -LA.CAL generated for it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Crystals.h"

namespace korvant::mkdata {

struct ElementDefaults;

inline constexpr int kCrystalsPerSpectrometer = 6;

struct Spectrometer {
  double low = 0.0, high = 0.0;  // motor limits, position units
  double scale = 0.0;            // angstroms per position unit for the reference crystal
  double offPeakFactor = 0.0;
  std::array<std::string, kCrystalsPerSpectrometer> crystals;  // blank: no crystal
};

class Instrument {
 public:
  Instrument(const std::string& tablesDir, const std::vector<Crystal>& crystals);

  int tunableCount() const { return static_cast<int>(spectrometers_.size()); }
  const Spectrometer& spectrometer(int s) const { return spectrometers_.at(s - 1); }
  bool carries(int s, const std::string& crystal) const;
  // On-peak position of a line of energy eV on spectrometer s with the crystal:
  // P = lambda / c_s * d_ref / (2d (1 - k)).
  double position(int s, const Crystal& crystal, double energyEv) const;
  bool inLimits(int s, double position) const;

  // Copy MOTORS.DAT, SCALERS.DAT and DETECTORS.DAT into outDir.
  void writeHardwareFiles(const std::string& outDir) const;
  // Write the three peak-calibration files (example calibration of peakcal.csv).
  void writePeakCalibrations(const std::vector<ElementDefaults>& elements,
                             const std::vector<Crystal>& crystals, const std::string& outDir) const;

 private:
  std::string tablesDir_;
  double referenceTwoD_ = 0.0;
  std::vector<Spectrometer> spectrometers_;
};

}  // namespace korvant::mkdata
