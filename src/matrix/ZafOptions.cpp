#include "matrix/ZafOptions.h"

#include <filesystem>
#include <vector>

#include "core/Failure.h"
#include "matrix/CorrectionModels.h"
#include "matrix/MacTableCaptions.h"
#include "matrix/MatrixState.h"

namespace korvant {

namespace {

struct CaptionTable {
  int first;
  std::vector<std::string> captions;
};

// The captions of a model family, from its table of traits (rows in option order).
template <class Row, std::size_t N>
CaptionTable FromModels(const std::array<Row, N>& models) {
  CaptionTable table{static_cast<int>(models.front().Model), {}};
  for (const Row& row : models) table.captions.emplace_back(row.Caption);
  return table;
}

const CaptionTable& Table(ZafList list) {
  static const CaptionTable kMethod{
      0,
      {"ZAF or Phi-Rho-Z calculations", "Constant Alpha Factors (single coefficient)",
       "Linear Alpha Factors (double coefficient)", "Polynomial Alpha Factors (triple coefficient)",
       "Calibration Curve (multi-standard)"}};
  static const CaptionTable kEmpiricalAlpha{
      1, {"Empirical Alpha Factors Not Used", "Empirical Alpha Factors Used"}};
  static const CaptionTable kMacType = [] {
    CaptionTable table{1, {}};
    for (const MacTableCaption& row : kMacTableCaptions) table.captions.emplace_back(row.Caption);
    return table;
  }();
  static const CaptionTable kPreset{
      0,
      {"Select Individual Corrections", "Armstrong/Love Scott (default)",
       "Conventional Philibert/Duncumb-Reed", "Heinrich/Duncumb-Reed", "Love-Scott I",
       "Love-Scott II", "Packwood Phi(pz) (EPQ-91)", "Bastin (original) Phi(pz)",
       "Bastin PROZA Phi(pz) (EPQ-91)", "Pouchou and Pichoir - Full",
       "Pouchou and Pichoir - Simplified"}};
  static const CaptionTable kAbsorption = FromModels(kAbsorptionModels);
  static const CaptionTable kStoppingPower = FromModels(kStoppingModels);
  static const CaptionTable kBackscatter = FromModels(kBackscatterModels);
  static const CaptionTable kMeanIonization = FromModels(kMeanIonizationModels);
  static const CaptionTable kPhiEquation = FromModels(kPhiEquationModels);
  static const CaptionTable kBackscatterCoefficient = FromModels(kBackscatterCoefficientModels);
  static const CaptionTable kFluorescence{
      1,
      {"Reed/JTA w/ M-Line Correction and JTA Intensity Mod.",
       "Reed/JTA (CITZAF.BAS- original with no M-Line Correction)",
       "Reed/JTA w/ M-Line Correction Only",
       "Reed/JTA w/ M-Line Correction and Reed Intensity Mod."}};
  switch (list) {
    case ZafList::Method:
      return kMethod;
    case ZafList::EmpiricalAlpha:
      return kEmpiricalAlpha;
    case ZafList::MacType:
      return kMacType;
    case ZafList::Preset:
      return kPreset;
    case ZafList::Absorption:
      return kAbsorption;
    case ZafList::StoppingPower:
      return kStoppingPower;
    case ZafList::Backscatter:
      return kBackscatter;
    case ZafList::MeanIonization:
      return kMeanIonization;
    case ZafList::PhiEquation:
      return kPhiEquation;
    case ZafList::BackscatterCoefficient:
      return kBackscatterCoefficient;
    case ZafList::Fluorescence:
      return kFluorescence;
  }
  fault("Unknown correction option list");
}

void CheckRange(ZafList list, int value) {
  if (value < ZafListFirst(list) || value > ZafListLast(list))
    fault("Option number " + std::to_string(value) + " is out of range");
}

}  // namespace

int ZafListFirst(ZafList list) {
  return Table(list).first;
}

int ZafListLast(ZafList list) {
  const CaptionTable& t = Table(list);
  return t.first + static_cast<int>(t.captions.size()) - 1;
}

const std::string& ZafCaption(ZafList list, int value) {
  CheckRange(list, value);
  const CaptionTable& t = Table(list);
  return t.captions[static_cast<std::size_t>(value - t.first)];
}

const std::string& MacTableFileName(int macTypeFlag) {
  static const std::vector<std::string> kFiles = [] {
    std::vector<std::string> files;
    for (const MacTableCaption& row : kMacTableCaptions) files.emplace_back(row.File);
    return files;
  }();
  CheckRange(ZafList::MacType, macTypeFlag);
  return kFiles[static_cast<std::size_t>(macTypeFlag - 1)];
}

std::string MacTablePath(const MatrixEnv& env, int macTypeFlag) {
  return (std::filesystem::path(env.ProgramPath) / MacTableFileName(macTypeFlag)).string();
}

const ZafPreset& ZafPresetOptions(int selection) {
  // Abs, Stp, Bks, Mip, Phi, Bsc of presets 1..10.
  static const ZafPreset kPresets[10] = {
      {9, 4, 4, 1, 2, 2},  {1, 1, 1, 2, 5, 1},  {1, 1, 2, 1, 5, 1},  {4, 4, 4, 1, 2, 2},
      {6, 4, 4, 1, 2, 2},  {14, 6, 0, 5, 7, 1}, {10, 6, 0, 3, 2, 2}, {15, 5, 7, 3, 4, 3},
      {12, 5, 7, 3, 4, 3}, {13, 5, 7, 3, 4, 3}};
  if (selection < 1 || selection > 10)
    fault("Preset " + std::to_string(selection) + " is out of range");
  return kPresets[selection - 1];
}

void ApplyZafPreset(ZafOptions& options, int selection) {
  if (selection == 0) return;
  const ZafPreset& p = ZafPresetOptions(selection);
  options.AbsorptionOption = p.Absorption;
  options.StoppingPowerOption = p.StoppingPower;
  options.BackscatterOption = p.Backscatter;
  options.MeanIonizationOption = p.MeanIonization;
  options.PhiEquationOption = p.PhiEquation;
  options.BackscatterCoefficientOption = p.BackscatterCoefficient;
}

ZafOptions DefaultZafOptions(int16_t macTypeFlagFromConfiguration) {
  ZafOptions options;
  options.MACTypeFlag = macTypeFlagFromConfiguration;
  return options;
}

void InitZafOptions(int16_t macTypeFlagFromConfiguration, ZafOptions& options,
                    bool& factorsNeedUpdate) {
  options = DefaultZafOptions(macTypeFlagFromConfiguration);
  factorsNeedUpdate = true;
}

}  // namespace korvant
