#include <gtest/gtest.h>

#include <utility>

#include "forms/ZafDialogs.h"
#include "matrix/MatrixSetupFixture.h"
#include "matrix/ZafOptions.h"

namespace korvant::test {
namespace {

TEST(ZafOptions, ListRangesAndSampleCaptions) {
  struct Case {
    ZafList list;
    int first, last;
    const char* lastCaption;
  };
  const Case cases[] = {
      {ZafList::Method, 0, 4, "Calibration Curve (multi-standard)"},
      {ZafList::EmpiricalAlpha, 1, 2, "Empirical Alpha Factors Used"},
      {ZafList::MacType, 1, 5, "MACJTA   Chantler (2005) FFAST"},
      {ZafList::Preset, 0, 10, "Pouchou and Pichoir - Simplified"},
      {ZafList::Absorption, 1, 15, "Phi(pz) Absorption of Bastin Proza (EPQ-91)"},
      {ZafList::StoppingPower, 1, 6, "Stopping Power of Phi(pz) Integration"},
      {ZafList::Backscatter, 0, 9, "Backscatter of Springer"},
      {ZafList::MeanIonization, 1, 9, "Mean Ionization of Joy (Wilson-Berger)"},
      {ZafList::PhiEquation, 1, 7, "Phi(pz) Equation of Packwood"},
      {ZafList::BackscatterCoefficient, 1, 4,
       "Backscatter Coefficient of Hungler-Kuchler (A-W Mod.)"},
      {ZafList::Fluorescence, 1, 4, "Reed/JTA w/ M-Line Correction and Reed Intensity Mod."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZafListFirst(c.list), c.first);
    EXPECT_EQ(ZafListLast(c.list), c.last);
    EXPECT_EQ(ZafCaption(c.list, c.last), c.lastCaption);
    EXPECT_THROW(ZafCaption(c.list, c.first - 1), Fault);
    EXPECT_THROW(ZafCaption(c.list, c.last + 1), Fault);
  }
  // The named correction methods are the numbers of the caption list (and of --method).
  const std::pair<ZafMethod::Value, const char*> methods[] = {
      {ZafMethod::ZafOrPhiRhoZ, "ZAF or Phi-Rho-Z calculations"},
      {ZafMethod::ConstantAlpha, "Constant Alpha Factors (single coefficient)"},
      {ZafMethod::LinearAlpha, "Linear Alpha Factors (double coefficient)"},
      {ZafMethod::PolynomialAlpha, "Polynomial Alpha Factors (triple coefficient)"},
      {ZafMethod::CalibrationCurve, "Calibration Curve (multi-standard)"}};
  for (const auto& [method, caption] : methods)
    EXPECT_EQ(ZafCaption(ZafList::Method, method), caption);
  // Backscatter options 2 and 3 share one caption.
  EXPECT_EQ(ZafCaption(ZafList::Backscatter, 2), ZafCaption(ZafList::Backscatter, 3));
  EXPECT_EQ(ZafCaption(ZafList::Backscatter, 0),
            "No Backscatter (used for Packwood and Bastin original)");
}

TEST(ZafOptions, MacCaptionsPadTheFileStemToNineCharacters) {
  for (int flag = 1; flag <= 5; ++flag) {
    std::string stem = MacTableFileName(flag);
    stem = stem.substr(0, stem.find('.'));
    stem.resize(9, ' ');
    EXPECT_EQ(ZafCaption(ZafList::MacType, flag).substr(0, 9), stem) << flag;
  }
  EXPECT_EQ(MacTableFileName(3), "MCMASTER.DAT");
}

TEST(ZafOptions, DefaultsEqualPresetOne) {
  ZafOptions defaults = DefaultZafOptions(3);
  EXPECT_EQ(defaults.MACTypeFlag, 3);
  EXPECT_EQ(defaults.CorrectionMethod, 0);
  EXPECT_EQ(defaults.EmpiricalAlphaFlag, 1);
  EXPECT_EQ(defaults.ZafSelection, 1);
  EXPECT_EQ(defaults.FluorescenceOption, 1);
  EXPECT_FALSE(defaults.UseElectronFractions);
  ZafOptions preset = defaults;
  ApplyZafPreset(preset, 1);
  EXPECT_EQ(preset, defaults);

  MatrixFixture f;
  f.ctx.app.MACTypeFlag = 4;
  f.ctx.matrix.Options.AbsorptionOption = 2;
  f.ctx.matrix.FactorsNeedUpdate = false;
  InitZafOptions(f.ctx.app.MACTypeFlag, f.ctx.matrix.Options, f.ctx.matrix.FactorsNeedUpdate);
  EXPECT_EQ(f.ctx.matrix.Options, DefaultZafOptions(4));
  EXPECT_TRUE(f.ctx.matrix.FactorsNeedUpdate);
}

// Table D: the six options each preset sets through the dialog, fluorescence untouched.
TEST(ZafOptions, PresetsSetExactlyTheirSixOptions) {
  const int expected[11][6] = {{0, 0, 0, 0, 0, 0},  {9, 4, 4, 1, 2, 2},  {1, 1, 1, 2, 5, 1},
                               {1, 1, 2, 1, 5, 1},  {4, 4, 4, 1, 2, 2},  {6, 4, 4, 1, 2, 2},
                               {14, 6, 0, 5, 7, 1}, {10, 6, 0, 3, 2, 2}, {15, 5, 7, 3, 4, 3},
                               {12, 5, 7, 3, 4, 3}, {13, 5, 7, 3, 4, 3}};
  for (int preset = 1; preset <= 10; ++preset) {
    MatrixFixture f;
    ZafOptions& o = f.ctx.matrix.Options;
    o.FluorescenceOption = 3;
    o.UseElectronFractions = true;
    FormGetZaf form;
    ASSERT_TRUE(GetZAFLoad(f.ctx, form));
    ASSERT_TRUE(GetZAFClickPreset(f.ctx, form, preset));
    ASSERT_TRUE(GetZAFSave(f.ctx, form));
    const int* e = expected[preset];
    EXPECT_EQ(o.ZafSelection, preset);
    EXPECT_EQ(o.AbsorptionOption, e[0]) << preset;
    EXPECT_EQ(o.StoppingPowerOption, e[1]) << preset;
    EXPECT_EQ(o.BackscatterOption, e[2]) << preset;
    EXPECT_EQ(o.MeanIonizationOption, e[3]) << preset;
    EXPECT_EQ(o.PhiEquationOption, e[4]) << preset;
    EXPECT_EQ(o.BackscatterCoefficientOption, e[5]) << preset;
    EXPECT_EQ(o.FluorescenceOption, 3) << preset;
    EXPECT_TRUE(o.UseElectronFractions) << preset;
  }
}

TEST(ZafOptions, PresetZeroKeepsTheIndividualSelections) {
  MatrixFixture f;
  FormGetZaf form;
  ASSERT_TRUE(GetZAFLoad(f.ctx, form));
  ASSERT_TRUE(GetZAFClickPreset(f.ctx, form, 0));
  GetZAFClickAbsorption(form, 3);
  GetZAFClickOption(form.StoppingPower, 2);
  GetZAFClickBackscatter(f.ctx, form, 9);
  GetZAFClickOption(form.Fluorescence, 4);
  form.ElectronFractionsChecked = true;
  f.ctx.matrix.FactorsNeedUpdate = false;
  ASSERT_TRUE(GetZAFSave(f.ctx, form));
  const ZafOptions& o = f.ctx.matrix.Options;
  EXPECT_EQ(o.ZafSelection, 0);
  EXPECT_EQ(o.AbsorptionOption, 3);
  EXPECT_EQ(o.StoppingPowerOption, 2);
  EXPECT_EQ(o.BackscatterOption, 9);
  EXPECT_EQ(o.MeanIonizationOption, 1);
  EXPECT_EQ(o.FluorescenceOption, 4);
  EXPECT_TRUE(o.UseElectronFractions);
  EXPECT_TRUE(f.ctx.matrix.FactorsNeedUpdate);
}

TEST(ZafOptions, EnableRules) {
  MatrixFixture f;
  FormGetZaf form;
  ASSERT_TRUE(GetZAFLoad(f.ctx, form));
  // Phi-equation buttons by absorption option.
  for (int abs = 1; abs <= 15; ++abs) {
    GetZAFClickAbsorption(form, abs);
    const bool gaussian = (abs >= 7 && abs <= 11) || abs == 14 || abs == 15;
    for (int phi = 1; phi <= 7; ++phi) EXPECT_EQ(form.PhiEquation.enabled(phi), gaussian) << abs;
  }
  // Electron-fraction box by backscatter option.
  const bool electronBox[10] = {false, true, true, true, false, true, false, false, true, true};
  for (int bks = 0; bks <= 9; ++bks) {
    GetZAFClickBackscatter(f.ctx, form, bks);
    EXPECT_EQ(form.ElectronFractionsEnabled, electronBox[bks]) << bks;
  }
  // Presets: preset 0 enables the six lists, any other disables them; the fluorescence
  // list is never touched.
  for (int preset = 0; preset <= 10; ++preset) {
    ASSERT_TRUE(GetZAFClickPreset(f.ctx, form, preset));
    for (const OptionButtons* list :
         {&form.Absorption, &form.StoppingPower, &form.Backscatter, &form.MeanIonization,
          &form.PhiEquation, &form.BackscatterCoefficient})
      for (int v = list->First; v < list->First + list->count(); ++v)
        EXPECT_EQ(list->enabled(v), preset == 0) << preset;
    for (int v = 1; v <= 4; ++v) EXPECT_TRUE(form.Fluorescence.enabled(v));
  }
  // Method buttons of FormGETZAFALL.
  FormGetZafAll all;
  ASSERT_TRUE(ZafSelectionsCommandLoad(f.ctx, all));
  EXPECT_FALSE(all.Method.enabled(4));
  EXPECT_TRUE(all.Method.enabled(3));
  for (int method = 0; method <= 4; ++method) {
    GetZAFAllClickMethod(all, method);
    EXPECT_EQ(all.EmpiricalAlphaEnabled, method >= 1 && method <= 3) << method;
    EXPECT_EQ(all.OptionsEnabled, method <= 3) << method;
    FormGetZaf sub;
    EXPECT_EQ(GetZAFAllOptions(f.ctx, all, sub), method <= 3) << method;
  }
}

TEST(ZafOptions, LoadReflectsStoredSelections) {
  MatrixFixture f;
  ZafOptions& o = f.ctx.matrix.Options;
  o.CorrectionMethod = 2;
  o.EmpiricalAlphaFlag = 2;
  FormGetZafAll all;
  ASSERT_TRUE(GetZAFAllLoad(f.ctx, all));
  EXPECT_EQ(all.Method.Selected, 2);
  EXPECT_TRUE(all.EmpiricalAlphaChecked);
  EXPECT_TRUE(all.EmpiricalAlphaEnabled);
  EXPECT_EQ(all.Method.Captions[0], "ZAF or Phi-Rho-Z calculations");

  o.ZafSelection = 0;
  o.AbsorptionOption = 12;
  o.BackscatterOption = 5;
  FormGetZaf form;
  ASSERT_TRUE(GetZAFLoad(f.ctx, form));
  EXPECT_EQ(form.Absorption.Selected, 12);
  EXPECT_EQ(form.Backscatter.Selected, 5);
  EXPECT_TRUE(form.Absorption.enabled(1));
  EXPECT_TRUE(form.ElectronFractionsEnabled);
  EXPECT_EQ(form.Absorption.Frame, "Absorption Correction");
  EXPECT_EQ(form.Backscatter.count(), 10);

  // Saving the method dialog stores the method and the empirical-alpha flag only.
  GetZAFAllClickMethod(all, 1);
  all.EmpiricalAlphaChecked = false;
  ASSERT_TRUE(GetZAFAllSave(f.ctx, all));
  EXPECT_EQ(o.CorrectionMethod, 1);
  EXPECT_EQ(o.EmpiricalAlphaFlag, 1);
  EXPECT_EQ(o.AbsorptionOption, 12);
}

TEST(ZafOptions, MacChoiceRefusesAMissingFile) {
  MatrixFixture f;
  WriteFileBytes(f.file("CITZMU.DAT"), "x");
  f.ctx.matrix.FactorsNeedUpdate = false;
  FormMac form;
  ASSERT_TRUE(GetZAFAllLoadMAC(f.ctx, form));
  EXPECT_EQ(form.Table.Selected, 1);
  form.Table.Selected = 4;
  EXPECT_FALSE(GetZAFAllSaveMAC(f.ctx, form));
  EXPECT_TRUE(f.ui.hasBox("GetZAFAllSaveMAC", "File " + f.ctx.app.ProgramPath +
                                                  "MAC30.DAT was not found, please choose "
                                                  "another MAC file"));
  EXPECT_EQ(f.ctx.matrix.Options.MACTypeFlag, 1);
  EXPECT_FALSE(f.ctx.matrix.FactorsNeedUpdate);
  form.Table.Selected = 2;
  EXPECT_TRUE(GetZAFAllSaveMAC(f.ctx, form));
  EXPECT_EQ(f.ctx.matrix.Options.MACTypeFlag, 2);
  EXPECT_TRUE(f.ctx.matrix.FactorsNeedUpdate);
}

TEST(ZafOptions, MacDialogShowsTheInstalledProvenance) {
  MatrixFixture f;
  WriteFileBytes(f.file("MACTABLES.TXT"),
                 "Mass absorption coefficient tables of this installation\n\n"
                 "LINEMU.DAT    Below 10 keV: Henke photoabsorption\n"
                 "              plus Elam scattering.\n"
                 "MAC30.DAT     Heinrich (1986) parameterisation\n"
                 "ABSORB.DAT    Edge energies\n"
                 "              and fits.\n\n"
                 "Entries tabulated (of 60000):\n"
                 "  LINEMU.DAT    41944\n"
                 "  MAC30.DAT     39083\n");
  FormMac form;
  ASSERT_TRUE(GetZAFAllLoadMAC(f.ctx, form));
  ASSERT_EQ(form.Provenance.size(), 5u);
  EXPECT_EQ(form.Provenance[0],
            "Below 10 keV: Henke photoabsorption plus Elam scattering. 41944 of 60000 entries "
            "tabulated.");
  EXPECT_EQ(form.Provenance[1], "");
  EXPECT_EQ(form.Provenance[3],
            "Heinrich (1986) parameterisation 39083 of 60000 entries tabulated.");

  // The file the data generator ships describes every table.
  MatrixFixture installed;
  installed.ctx.app.ProgramPath = std::string(KORVANT_TEST_HOME) + "/";
  ASSERT_TRUE(GetZAFAllLoadMAC(installed.ctx, form));
  for (const std::string& text : form.Provenance)
    EXPECT_NE(text.find("entries tabulated."), std::string::npos) << text;
}

TEST(ZafOptions, TypeZAFSelectionsByMethod) {
  struct Case {
    int method;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> physics = {
      "",
      "Current ZAF or Phi-Rho-Z Selection:",
      "Armstrong/Love Scott (default)",
      "",
      "Correction Selections:",
      "Phi(pz) Absorption of Armstrong/Packwood-Brown 1981 MAS",
      "Stopping Power of Love-Scott",
      "Backscatter Coefficient of Love-Scott",
      "Mean Ionization of Berger-Seltzer",
      "Phi(pz) Equation of Love-Scott",
      "Reed/JTA w/ M-Line Correction and JTA Intensity Mod.",
      ""};
  std::vector<std::string> method0 = {
      "", "Correction Method:", "ZAF or Phi-Rho-Z calculations",
      "MCMASTER McMaster form fitted to Elam (2002); Henke < 1 keV"};
  method0.insert(method0.end(), physics.begin(), physics.end());
  std::vector<std::string> method1 = {
      "", "Correction Method:", "Constant Alpha Factors (single coefficient)",
      "MCMASTER McMaster form fitted to Elam (2002); Henke < 1 keV",
      "Empirical Alpha Factors Used"};
  method1.insert(method1.end(), physics.begin(), physics.end());
  const std::vector<std::string> method4 = {
      "", "Correction Method:", "Calibration Curve (multi-standard)",
      "MCMASTER McMaster form fitted to Elam (2002); Henke < 1 keV"};
  for (const Case& c : {Case{0, method0}, Case{1, method1}, Case{4, method4}}) {
    MatrixFixture f;
    f.ctx.matrix.Options.CorrectionMethod = static_cast<int16_t>(c.method);
    f.ctx.matrix.Options.MACTypeFlag = 3;
    f.ctx.matrix.Options.EmpiricalAlphaFlag = 2;
    ASSERT_TRUE(TypeZAFSelections(f.ctx));
    EXPECT_EQ(f.logLines(), c.lines) << c.method;
  }
}

TEST(ZafOptions, SummaryListsThePhiEquationOnlyAboveAbsorptionSix) {
  for (int abs : {6, 12}) {
    MatrixFixture f;
    f.ctx.matrix.Options.AbsorptionOption = static_cast<int16_t>(abs);
    f.ctx.matrix.Options.PhiEquationOption = 7;
    ASSERT_TRUE(TypeZAFSelections(f.ctx));
    EXPECT_EQ(f.logHas("Phi(pz) Equation of Packwood"), abs > 6) << abs;
  }
}

}  // namespace
}  // namespace korvant::test
