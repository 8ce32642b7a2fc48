// The matrix-correction selections (method, MAC table, preset and the individual physical
// expressions), their fixed caption tables and the preset combinations. The selections live
// in memory for one run only; only MACTypeFlag comes from the configuration.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvant {

struct MatrixEnv;

// The correction methods, numbered as the caption list Method, the --method option and the
// saved settings number them.
namespace ZafMethod {
enum Value : int16_t {
  ZafOrPhiRhoZ = 0,      // the physical correction: ZAF or phi(rho z) factors
  ConstantAlpha = 1,     // alpha factors of the binaries fitted as a constant
  LinearAlpha = 2,       // ... linear in the concentration
  PolynomialAlpha = 3,   // ... a second-order polynomial in the concentration
  CalibrationCurve = 4,  // multi-standard calibration curve: no correction selections
};
}  // namespace ZafMethod

// The alpha-factor (Bence-Albee) methods: ZAF factors of the binaries fitted by concentration.
inline bool IsAlphaFactorMethod(int method) {
  return method >= ZafMethod::ConstantAlpha && method <= ZafMethod::PolynomialAlpha;
}
// The methods that compute ZAF or phi(rho z) factors and so take the correction selections
// (preset, absorption, ...): the physical correction and the alpha-factor fits.
inline bool UsesCorrectionSelections(int method) {
  return method >= ZafMethod::ZafOrPhiRhoZ && method <= ZafMethod::PolynomialAlpha;
}

struct ZafOptions {
  int16_t CorrectionMethod = ZafMethod::ZafOrPhiRhoZ;  // a ZafMethod, caption list Method
  int16_t EmpiricalAlphaFlag = 1;   // 1 not used, 2 used
  int16_t MACTypeFlag = 1;          // 1..5, the MAC table file (configuration Software/MACTypeFlag)
  int16_t ZafSelection = 1;         // 0 individual selections, 1..10 presets
  int16_t AbsorptionOption = 9;     // 1..15 (7..15 phi(rho z) models)
  int16_t StoppingPowerOption = 4;  // 1..6
  int16_t BackscatterOption = 4;    // 0..9
  int16_t MeanIonizationOption = 1;          // 1..9
  int16_t PhiEquationOption = 2;             // 1..7
  int16_t BackscatterCoefficientOption = 2;  // 1..4
  int16_t FluorescenceOption = 1;            // 1..4
  bool UseElectronFractions = false;

  bool operator==(const ZafOptions&) const = default;
};

// The option lists, each with its own caption table (index = option number).
enum class ZafList {
  Method,                  // CorrectionMethod 0..4
  EmpiricalAlpha,          // EmpiricalAlphaFlag 1..2
  MacType,                 // MACTypeFlag 1..5
  Preset,                  // ZafSelection 0..10
  Absorption,              // AbsorptionOption 1..15
  StoppingPower,           // StoppingPowerOption 1..6
  Backscatter,             // BackscatterOption 0..9
  MeanIonization,          // MeanIonizationOption 1..9
  PhiEquation,             // PhiEquationOption 1..7
  BackscatterCoefficient,  // BackscatterCoefficientOption 1..4
  Fluorescence,            // FluorescenceOption 1..4
};

// First and last option number of a list.
int ZafListFirst(ZafList list);
int ZafListLast(ZafList list);

// Caption of an option; throws Fault for a number outside the list.
const std::string& ZafCaption(ZafList list, int value);

// File name of a MAC table ("LINEMU.DAT" ... "MACJTA.DAT") for MACTypeFlag 1..5.
const std::string& MacTableFileName(int macTypeFlag);
// Program folder + that file name.
std::string MacTablePath(const MatrixEnv& env, int macTypeFlag);

// The six individual options a preset sets (fluorescence is never set by a preset).
struct ZafPreset {
  int16_t Absorption;
  int16_t StoppingPower;
  int16_t Backscatter;
  int16_t MeanIonization;
  int16_t PhiEquation;
  int16_t BackscatterCoefficient;
};
// Presets 1..10; throws Fault for 0 or a number outside the list.
const ZafPreset& ZafPresetOptions(int selection);
// Overwrite the six options of preset 1..10 (0 leaves everything as it is).
void ApplyZafPreset(ZafOptions& options, int selection);

// Defaults of every selection; the MAC table index comes from the configuration.
ZafOptions DefaultZafOptions(int16_t macTypeFlagFromConfiguration);

// Set options to the defaults (MACTypeFlag from the configuration record) and
// factorsNeedUpdate to true. Called by data initialisation at start-up and at File Close.
void InitZafOptions(int16_t macTypeFlagFromConfiguration, ZafOptions& options,
                    bool& factorsNeedUpdate);

}  // namespace korvant
