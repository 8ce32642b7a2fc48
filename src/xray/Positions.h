// Wavelength-dispersive spectrometer positions. A spectrometer diffracts a line of
// wavelength lambda in order n on a crystal of spacing 2d when
//   sin(theta) = n lambda / (2d (1 - k / n^2))          (Bragg's law with refraction),
// and its motor stands at a position proportional to sin(theta): P = n lambda / c_s x
// d_ref / (2d (1 - k / n^2)), c_s being the spectrometer's angstroms per position unit on
// the reference crystal (the third of the crystal list, spacing d_ref). The interference
// calculation uses order 1.
//
// Spectrometers are numbered 1..NumberOfTunableSpecs; tunable spectrometer s drives motor s
// and is scaler column NumberOfFixedSpecs + s. Each procedure warns under its own name,
// returns nullopt on a refusal and reports unexpected faults under its name.
#pragma once

#include <optional>
#include <string>

#include "xray/XrayState.h"

namespace korvant {

struct Sample;

enum class PositionMode { OnPeak = 0, HighOffPeak = 1, LowOffPeak = 2 };
enum class ConvertMode { ToAngstroms = 1, ToPosition = 2 };

// Position 1..6 of a crystal among the crystals of spectrometer s (the last match, trimmed,
// case ignored), 0 when it is not there; "Invalid scaler number" for s out of range.
std::optional<int> SpectrometerCrystalIndex(const XrayEnv& env, int spectrometer,
                                       const std::string& name);

// Whether a position lies within the motor's limits (inclusive); motor 0 and motors that
// are not driven are always in bounds; "Invalid motor number" for a motor out of range.
std::optional<bool> MotorPositionInBounds(const XrayEnv& env, int motor, float position);

// Mode OnPeak: the on-peak position of a wavelength (angstroms) in the given order. Modes
// HighOffPeak / LowOffPeak: the background positions beside an on-peak position value:
// offset = |high - low| / F_s x (2d / d_ref)^0.3333 (doubled for 2d > 30) x sqrt(high /
// P0), also when it lies outside the motor's limits (MiscMotorInBounds tells).
std::optional<float> XrayCalculatePositions(const XrayEnv& env, PositionMode mode, int spectrometer,
                                            int order, float twoD, float k, float value);

// The theoretical position corrected by the peak calibration of the spectrometer, crystal
// and line (1 ka, 2 kb, 3 la): P - (a + b P + c P^2); unchanged for other lines or without
// coefficients.
std::optional<float> XrayCalculateActualPosition(const XrayEnv& env, int lineIndex,
                                                 int spectrometer, const std::string& crystal,
                                                 float theoretical);

// Spectrometer s is one of the tunable spectrometers of the instrument.
bool XrayTunableSpectrometer(const XrayEnv& env, int s);
// 2d of the reference crystal, angstroms.
float XrayReferenceTwoD(const XrayEnv& env);
// The peak-calibration coefficients of a spectrometer, crystal and line; zero when none.
PeakCoefficients XrayPeakCoefficients(const XrayEnv& env, int lineIndex, int spectrometer,
                                      const std::string& crystal);

}  // namespace korvant
