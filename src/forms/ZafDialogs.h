// Toolkit-free controllers of the three dialogs that edit the correction selections:
// FormGETZAFALL (method, empirical alpha factors), FormGETZAF (preset and individual
// expressions) and FormMAC (MAC table), and the log summary of the selections. The window
// layer copies widget values into these records, calls the procedures and redraws.
#pragma once

#include <string>
#include <vector>

#include "matrix/ZafOptions.h"

namespace korvant {

struct Context;

// A framed array of option buttons. Button index = option number - First (option number
// - 1 for every list except the presets and the backscatter list, which start at 0).
struct OptionButtons {
  ZafList List = ZafList::Method;
  std::string Frame;
  int First = 0;
  std::vector<std::string> Captions;  // per button
  std::vector<bool> Enabled;          // per button
  int Selected = 0;                   // option number of the selected button

  int count() const { return static_cast<int>(Captions.size()); }
  bool enabled(int option) const;
  void setAllEnabled(bool enabled);
};

// Buttons of a list with their captions, all enabled, the first selected.
OptionButtons MakeOptionButtons(ZafList list, std::string frame = {});

struct FormGetZafAll {
  std::string Caption = "Matrix Correction Methods";
  std::string Frame = "Correction Method";
  OptionButtons Method = MakeOptionButtons(ZafList::Method, "Correction Method");
  std::string EmpiricalAlphaCaption = "Use Empirical Alpha Factors";
  bool EmpiricalAlphaChecked = false;
  bool EmpiricalAlphaEnabled = true;
  bool OptionsEnabled = true;
};

struct FormGetZaf {
  std::string Caption = "ZAF, Phi (pz) and Characteristic Fluorescence Selections";
  OptionButtons Preset = MakeOptionButtons(ZafList::Preset);
  OptionButtons Absorption = MakeOptionButtons(ZafList::Absorption, "Absorption Correction");
  OptionButtons StoppingPower =
      MakeOptionButtons(ZafList::StoppingPower, "Stopping Power Corrections");
  OptionButtons Backscatter = MakeOptionButtons(ZafList::Backscatter, "BackScatter Corrections");
  OptionButtons MeanIonization =
      MakeOptionButtons(ZafList::MeanIonization, "Mean Ionization Potential Corrections");
  OptionButtons PhiEquation = MakeOptionButtons(ZafList::PhiEquation, "Phi Equations");
  OptionButtons BackscatterCoefficient =
      MakeOptionButtons(ZafList::BackscatterCoefficient, "BackScatter Coefficients");
  OptionButtons Fluorescence = MakeOptionButtons(ZafList::Fluorescence, "Fluorescence Corrections");
  std::string ElectronFractionsCaption = "Use Electron Fractions for Sample Electron Loss Sum";
  bool ElectronFractionsChecked = false;
  bool ElectronFractionsEnabled = true;
};

struct FormMac {
  std::string Caption = "Mass Absorption Coefficients";
  OptionButtons Table =
      MakeOptionButtons(ZafList::MacType, "Mass Absorption Coefficients File Source");
  // Per button: what this installation's file holds, from MACTABLES.TXT of the program
  // folder (empty when the file says nothing about it).
  std::vector<std::string> Provenance;
};

// Menu command "&ZAF Selections": GetZAFAllLoad, then the calibration-curve button is
// disabled (method 4 cannot be chosen in this program). The window then shows the form;
// after it closes without an error, TypeZAFSelections.
bool ZafSelectionsCommandLoad(Context& ctx, FormGetZafAll& form);

bool GetZAFAllLoad(Context& ctx, FormGetZafAll& form);
// A method button clicked (or selected by the program).
void GetZAFAllClickMethod(FormGetZafAll& form, int method);
// "Options": true when FormGETZAF (loaded into sub) is to be shown (methods 0-3).
bool GetZAFAllOptions(Context& ctx, const FormGetZafAll& form, FormGetZaf& sub);
// "OK": stores the method and the empirical-alpha flag; the form closes.
bool GetZAFAllSave(Context& ctx, const FormGetZafAll& form);
// "MACs": loads FormMAC.
bool GetZAFAllLoadMAC(Context& ctx, FormMac& form);
// FormMAC "OK": true when the chosen file exists and was stored (the form closes); false
// after the warning (the form stays open) or an error.
bool GetZAFAllSaveMAC(Context& ctx, const FormMac& form);

bool GetZAFLoad(Context& ctx, FormGetZaf& form);
// A preset button clicked: GetZAFSetZAF then GetZAFSetEnables.
bool GetZAFClickPreset(Context& ctx, FormGetZaf& form, int preset);
bool GetZAFSetZAF(Context& ctx, FormGetZaf& form, int preset);
bool GetZAFSetEnables(Context& ctx, FormGetZaf& form);
// An absorption button clicked: phi-equation buttons enabled for the Gaussian models.
void GetZAFClickAbsorption(FormGetZaf& form, int option);
// A backscatter button clicked: GetZAFSetElectronFractionsEnabled.
void GetZAFClickBackscatter(Context& ctx, FormGetZaf& form, int option);
bool GetZAFSetElectronFractionsEnabled(Context& ctx, FormGetZaf& form);
// Any other list's button clicked (no rule attached).
void GetZAFClickOption(OptionButtons& buttons, int option);
// "OK": every list and the electron-fraction box into ZafOptions; the form closes.
bool GetZAFSave(Context& ctx, const FormGetZaf& form);

// The current selections written to the log.
bool TypeZAFSelections(Context& ctx);

}  // namespace korvant
