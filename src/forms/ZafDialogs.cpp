#include "forms/ZafDialogs.h"

#include <filesystem>
#include <fstream>

#include "app/Context.h"
#include "app/Log.h"
#include "core/Failure.h"
#include "core/TextUtil.h"
#include "matrix/CorrectionModels.h"
#include "matrix/ZafOptions.h"

namespace korvant {

namespace {

// Index of a MAC table file name in table C (1..5), 0 when the text names none.
int MacTableOfName(const std::string& name) {
  for (int flag = ZafListFirst(ZafList::MacType); flag <= ZafListLast(ZafList::MacType); ++flag)
    if (TextEqualNoCase(name, MacTableFileName(flag))) return flag;
  return 0;
}

// What the MAC tables of this installation hold, from MACTABLES.TXT that the data
// generator writes: a line that begins with a table's file name starts its description,
// indented lines continue it; an indented line of a file name and a number (the count of
// tabulated entries) adds that count.
std::vector<std::string> ReadMacProvenance(const Context& ctx) {
  const int first = ZafListFirst(ZafList::MacType);
  std::vector<std::string> texts(
      static_cast<std::size_t>(ZafListLast(ZafList::MacType) - first + 1));
  std::ifstream in(std::filesystem::path(ctx.app.ProgramPath) / "MACTABLES.TXT");
  if (!in) return texts;
  auto append = [&](int flag, const std::string& text) {
    std::string& target = texts[static_cast<std::size_t>(flag - first)];
    target += (target.empty() ? "" : " ") + text;
  };
  int section = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = Trim(line);
    const bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    const auto space = trimmed.find_first_of(" \t");
    const int named = MacTableOfName(trimmed.substr(0, space));
    const std::string rest = space == std::string::npos ? "" : Trim(trimmed.substr(space));
    if (named != 0 && !indented) {
      section = named;
      if (!rest.empty()) append(named, rest);
    } else if (named != 0 && !rest.empty()) {
      section = 0;
      append(named, rest + " of 60000 entries tabulated.");
    } else if (indented && section != 0 && !trimmed.empty()) {
      append(section, trimmed);
    } else {
      section = 0;
    }
  }
  return texts;
}

// Select a button the way the program does it: the list's click rule runs.
void SelectAbsorptionAndBackscatter(Context& ctx, FormGetZaf& form, int absorption,
                                    int backscatter) {
  GetZAFClickAbsorption(form, absorption);
  GetZAFClickBackscatter(ctx, form, backscatter);
}

}  // namespace

bool OptionButtons::enabled(int option) const {
  const int index = option - First;
  return index >= 0 && index < count() && Enabled[static_cast<std::size_t>(index)];
}

void OptionButtons::setAllEnabled(bool enabled) {
  Enabled.assign(Captions.size(), enabled);
}

OptionButtons MakeOptionButtons(ZafList list, std::string frame) {
  OptionButtons buttons;
  buttons.List = list;
  buttons.Frame = std::move(frame);
  buttons.First = ZafListFirst(list);
  for (int v = buttons.First; v <= ZafListLast(list); ++v)
    buttons.Captions.push_back(ZafCaption(list, v));
  buttons.setAllEnabled(true);
  buttons.Selected = buttons.First;
  return buttons;
}

bool ZafSelectionsCommandLoad(Context& ctx, FormGetZafAll& form) {
  if (!GetZAFAllLoad(ctx, form)) return false;
  form.Method.Enabled[ZafMethod::CalibrationCurve] = false;  // "Calibration Curve (multi-standard)"
  return true;
}

bool GetZAFAllLoad(Context& ctx, FormGetZafAll& form) {
  return guard(ctx.ui, "GetZAFAllLoad", [&] {
    form = FormGetZafAll{};
    GetZAFAllClickMethod(form, ctx.matrix.Options.CorrectionMethod);
    form.EmpiricalAlphaChecked = ctx.matrix.Options.EmpiricalAlphaFlag == 2;
    return true;
  });
}

void GetZAFAllClickMethod(FormGetZafAll& form, int method) {
  form.Method.Selected = method;
  form.EmpiricalAlphaEnabled = IsAlphaFactorMethod(method);
  form.OptionsEnabled = UsesCorrectionSelections(method);
}

bool GetZAFAllOptions(Context& ctx, const FormGetZafAll& form, FormGetZaf& sub) {
  const bool show = guard(ctx.ui, "GetZAFAllOptions",
                          [&] { return UsesCorrectionSelections(form.Method.Selected); });
  return show && GetZAFLoad(ctx, sub);
}

bool GetZAFAllSave(Context& ctx, const FormGetZafAll& form) {
  return guard(ctx.ui, "GetZAFAllSave", [&] {
    ctx.matrix.FactorsNeedUpdate = true;
    ctx.matrix.Options.CorrectionMethod = static_cast<int16_t>(form.Method.Selected);
    ctx.matrix.Options.EmpiricalAlphaFlag = form.EmpiricalAlphaChecked ? 2 : 1;
    return true;
  });
}

bool GetZAFAllLoadMAC(Context& ctx, FormMac& form) {
  return guard(ctx.ui, "GetZAFAllLoadMAC", [&] {
    form = FormMac{};
    form.Table.Selected = ctx.matrix.Options.MACTypeFlag;
    form.Provenance = ReadMacProvenance(ctx);
    return true;
  });
}

bool GetZAFAllSaveMAC(Context& ctx, const FormMac& form) {
  return guard(ctx.ui, "GetZAFAllSaveMAC", [&] {
    const std::string path = MacTablePath(ctx, form.Table.Selected);
    if (!std::filesystem::is_regular_file(path)) {
      ctx.ui.warning("GetZAFAllSaveMAC",
                     "File " + path + " was not found, please choose another MAC file");
      return false;
    }
    ctx.matrix.FactorsNeedUpdate = true;
    ctx.matrix.Options.MACTypeFlag = static_cast<int16_t>(form.Table.Selected);
    return true;
  });
}

bool GetZAFLoad(Context& ctx, FormGetZaf& form) {
  return guard(ctx.ui, "GetZAFLoad", [&] {
    const ZafOptions& o = ctx.matrix.Options;
    form = FormGetZaf{};
    SelectAbsorptionAndBackscatter(ctx, form, o.AbsorptionOption, o.BackscatterOption);
    GetZAFClickOption(form.StoppingPower, o.StoppingPowerOption);
    GetZAFClickOption(form.MeanIonization, o.MeanIonizationOption);
    GetZAFClickOption(form.PhiEquation, o.PhiEquationOption);
    GetZAFClickOption(form.BackscatterCoefficient, o.BackscatterCoefficientOption);
    GetZAFClickOption(form.Fluorescence, o.FluorescenceOption);
    form.ElectronFractionsChecked = o.UseElectronFractions;
    // The preset last, so that its enable rule is the one in force when the form shows.
    return GetZAFClickPreset(ctx, form, o.ZafSelection);
  });
}

bool GetZAFClickPreset(Context& ctx, FormGetZaf& form, int preset) {
  return GetZAFSetZAF(ctx, form, preset) && GetZAFSetEnables(ctx, form);
}

bool GetZAFSetZAF(Context& ctx, FormGetZaf& form, int preset) {
  return guard(ctx.ui, "GetZAFSetZAF", [&] {
    form.Preset.Selected = preset;
    if (preset == 0) return true;
    const ZafPreset& p = ZafPresetOptions(preset);
    SelectAbsorptionAndBackscatter(ctx, form, p.Absorption, p.Backscatter);
    GetZAFClickOption(form.StoppingPower, p.StoppingPower);
    GetZAFClickOption(form.MeanIonization, p.MeanIonization);
    GetZAFClickOption(form.PhiEquation, p.PhiEquation);
    GetZAFClickOption(form.BackscatterCoefficient, p.BackscatterCoefficient);
    return true;
  });
}

bool GetZAFSetEnables(Context& ctx, FormGetZaf& form) {
  return guard(ctx.ui, "GetZAFSetEnables", [&] {
    const bool individual = form.Preset.Selected == 0;
    for (OptionButtons* list :
         {&form.Absorption, &form.StoppingPower, &form.Backscatter, &form.MeanIonization,
          &form.PhiEquation, &form.BackscatterCoefficient})
      list->setAllEnabled(individual);
    return true;
  });
}

void GetZAFClickAbsorption(FormGetZaf& form, int option) {
  form.Absorption.Selected = option;
  // Only the Gaussian phi(rho z) models take phi(0) from the phi equation: Pouchou and
  // Pichoir's carry their own phi(rho z) shape and the closed-form expressions none.
  const AbsorptionTraits* model = FindAbsorptionModel(option);
  form.PhiEquation.setAllEnabled(model && model->UsesPhiEquation);
}

void GetZAFClickBackscatter(Context& ctx, FormGetZaf& form, int option) {
  form.Backscatter.Selected = option;
  GetZAFSetElectronFractionsEnabled(ctx, form);
}

bool GetZAFSetElectronFractionsEnabled(Context& ctx, FormGetZaf& form) {
  return guard(ctx.ui, "GetZAFSetEnables2", [&] {
    // Only the models that sum a row of pure-element factors weight that sum.
    const BackscatterTraits* model = FindBackscatterModel(form.Backscatter.Selected);
    form.ElectronFractionsEnabled = model && model->Kind == BackscatterKind::Row;
    return true;
  });
}

void GetZAFClickOption(OptionButtons& buttons, int option) {
  buttons.Selected = option;
}

bool GetZAFSave(Context& ctx, const FormGetZaf& form) {
  return guard(ctx.ui, "GetZAFSave", [&] {
    ctx.matrix.FactorsNeedUpdate = true;
    ZafOptions& o = ctx.matrix.Options;
    auto value = [](const OptionButtons& b) { return static_cast<int16_t>(b.Selected); };
    o.ZafSelection = value(form.Preset);
    o.AbsorptionOption = value(form.Absorption);
    o.StoppingPowerOption = value(form.StoppingPower);
    o.BackscatterOption = value(form.Backscatter);
    o.MeanIonizationOption = value(form.MeanIonization);
    o.PhiEquationOption = value(form.PhiEquation);
    o.BackscatterCoefficientOption = value(form.BackscatterCoefficient);
    o.FluorescenceOption = value(form.Fluorescence);
    o.UseElectronFractions = form.ElectronFractionsChecked;
    return true;
  });
}

bool TypeZAFSelections(Context& ctx) {
  return guard(ctx.ui, "TypeZAFSelections", [&] {
    const ZafOptions& o = ctx.matrix.Options;
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Correction Method:");
    IOWriteLog(ctx, ZafCaption(ZafList::Method, o.CorrectionMethod));
    IOWriteLog(ctx, ZafCaption(ZafList::MacType, o.MACTypeFlag));
    if (IsAlphaFactorMethod(o.CorrectionMethod))
      IOWriteLog(ctx, ZafCaption(ZafList::EmpiricalAlpha, o.EmpiricalAlphaFlag));
    if (o.CorrectionMethod == ZafMethod::CalibrationCurve) return true;
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Current ZAF or Phi-Rho-Z Selection:");
    IOWriteLog(ctx, ZafCaption(ZafList::Preset, o.ZafSelection));
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Correction Selections:");
    IOWriteLog(ctx, ZafCaption(ZafList::Absorption, o.AbsorptionOption));
    IOWriteLog(ctx, ZafCaption(ZafList::StoppingPower, o.StoppingPowerOption));
    IOWriteLog(ctx, ZafCaption(ZafList::BackscatterCoefficient, o.BackscatterCoefficientOption));
    IOWriteLog(ctx, ZafCaption(ZafList::MeanIonization, o.MeanIonizationOption));
    // Listed for every phi(rho z) model, Pouchou and Pichoir's included, although only the
    // Gaussian ones use it.
    const AbsorptionTraits* absorption = FindAbsorptionModel(o.AbsorptionOption);
    if (absorption && IsPhiRhoZModel(*absorption))
      IOWriteLog(ctx, ZafCaption(ZafList::PhiEquation, o.PhiEquationOption));
    IOWriteLog(ctx, ZafCaption(ZafList::Fluorescence, o.FluorescenceOption));
    IOWriteLog(ctx, "");
    return true;
  });
}

}  // namespace korvant
