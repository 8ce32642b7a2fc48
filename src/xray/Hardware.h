// The instrument description of the program folder: MOTORS.DAT, SCALERS.DAT and
// DETECTORS.DAT, and the peak-calibration files QUELLMRK-KA.CAL, QUELLMRK-KB.CAL and
// QUELLMRK-LA.CAL. The numbers of fixed and tunable spectrometers and of stage motors come
// from the configuration ([Hardware] of QUELLMRK.INI).
//
// MOTORS.DAT: one row per quantity, one item per motor (the tunable spectrometers first,
// then the stage motors), each row ending with a comment item:
//   1 labels, 2 low limits, 3 high limits, 4 backlash, 5 wavelength scale (angstroms per
//   position unit for the reference crystal), 6 driven flag (non-zero: driven).
// SCALERS.DAT: one row per quantity, one item per spectrometer (the fixed spectrometers
// first), each row ending with a comment item:
//   1 labels, 2 Rowland circle radius (mm), 3 detector dead time (microseconds),
//   4 default on-peak and 5 off-peak count times (s), 6 default Bragg order,
//   7-12 names of crystals 1-6 (blank: none), 13 crystal change time (s),
//   14 off-peak factor (20 to 500).
// DETECTORS.DAT: one line per spectrometer (fixed first): number, detector type, bias (V),
//   gain, baseline (V), window (V), mode (0 integral, 1 differential), comment.
// A row may hold items for more motors or spectrometers than configured: the extra items
// before the closing comment are not used.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Array1.h"
#include "xray/Crystals.h"

namespace korvant {

class ListInput;
class Ui;

inline constexpr int MaxFixedSpecs = 9;
inline constexpr int MaxTunableSpecs = 6;
inline constexpr int MaxStageMotors = 4;
inline constexpr int MaxMotors = MaxTunableSpecs + MaxStageMotors;
inline constexpr int MaxScalers = MaxFixedSpecs + MaxTunableSpecs;
inline constexpr int MaxSpecCrystals = 6;
inline constexpr int kCalibratedLines = 3;  // ka, kb, la

inline constexpr const char* kMotorsFileName = "MOTORS.DAT";
inline constexpr const char* kScalersFileName = "SCALERS.DAT";
inline constexpr const char* kDetectorsFileName = "DETECTORS.DAT";
// Peak-calibration files of the lines ka, kb and la.
inline constexpr std::array<const char*, kCalibratedLines> kPeakCalibrationFileNames = {
    "QUELLMRK-KA.CAL", "QUELLMRK-KB.CAL", "QUELLMRK-LA.CAL"};

struct MotorTable {
  Array1<std::string, MaxMotors> Labels;
  Array1<float, MaxMotors> LowLimits;
  Array1<float, MaxMotors> HighLimits;
  Array1<float, MaxMotors> Backlash;
  Array1<float, MaxMotors> WavelengthScale;  // c_s: angstroms per position unit (reference crystal)
  Array1<bool, MaxMotors> Driven;
};

struct ScalerTable {
  Array1<std::string, MaxScalers> Labels;
  Array1<float, MaxScalers> RowlandRadius;  // mm
  Array1<float, MaxScalers> DeadTime;       // microseconds
  Array1<float, MaxScalers> OnPeakTime;     // s
  Array1<float, MaxScalers> OffPeakTime;    // s
  Array1<int16_t, MaxScalers> BraggOrder;
  Array1<Array1<std::string, MaxSpecCrystals>, MaxScalers> CrystalNames;
  Array1<float, MaxScalers> CrystalChangeTime;  // s
  Array1<float, MaxScalers> OffPeakFactor;      // F_s, 20..500
};

struct DetectorEntry {
  std::string Type;
  float Bias = 0.0f;  // V
  float Gain = 0.0f;
  float Baseline = 0.0f;  // V
  float Window = 0.0f;    // V
  int16_t Mode = 0;       // 0 integral, 1 differential
  std::string Comment;
};

// Peak-position offset a + b P + c P^2 (theoretical minus measured) per tunable
// spectrometer, crystal position on it and calibrated line (1 ka, 2 kb, 3 la).
struct PeakCoefficients {
  float A = 0.0f, B = 0.0f, C = 0.0f;
};

struct SpectrometerHardware {
  MotorTable Motors;
  ScalerTable Scalers;
  Array1<DetectorEntry, MaxScalers> Detectors;
  Array1<Array1<Array1<PeakCoefficients, kCalibratedLines>, MaxSpecCrystals>, MaxTunableSpecs>
      PeakCalibration;
};

// The configured numbers of spectrometers and stage motors.
struct HardwareCounts {
  int fixedSpecs = 0;
  int tunableSpecs = 0;
  int stageMotors = 0;
};

// Readers of the opened files (each replaces its part of hw). A bad line gives
// "Invalid motor data in " / "Invalid scaler data in " / "Invalid detector data in " +
// path + " on line " + n, warning titled with the reader's name, false. Checks: motor low
// limit below high limit, spectrometer wavelength scale not 0; off-peak factor 20..500 and
// every crystal name in the crystal list; detector number equal to its line, bias 0..5000,
// gain 0..10000, baseline and window 0..10, mode 0 or 1.
bool InitMotors(Ui& ui, ListInput& in, const HardwareCounts& counts, SpectrometerHardware& hw);
bool InitScalers(Ui& ui, ListInput& in, const HardwareCounts& counts, const CrystalList& crystals,
                 SpectrometerHardware& hw);
bool InitDetectors(Ui& ui, ListInput& in, const HardwareCounts& counts, SpectrometerHardware& hw);
// Writes DETECTORS.DAT with the default detector (argon-methane flow counter) on every
// spectrometer.
bool InitDetectorsCreate(Ui& ui, const std::string& path, const HardwareCounts& counts);

// Reads the three peak-calibration files of programPath that exist: for each tunable
// spectrometer and each crystal on it, one block (an integer, the crystal name, the number
// of points p, p groups of two texts, two numbers and an integer, then the spectrometer
// number and a, b, c). A block whose spectrometer number and crystal name (trimmed, case
// ignored) match is taken; otherwise that crystal's coefficients stay 0, as do all entries
// after the end of a file. Title of its messages: "InitCoefficients".
bool InitCoefficients(Ui& ui, const std::string& programPath, const HardwareCounts& counts,
                      SpectrometerHardware& hw);

}  // namespace korvant
