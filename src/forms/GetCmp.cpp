#include "forms/GetCmp.h"

#include <cmath>

#include "app/Context.h"
#include "chem/Convert.h"
#include "chem/Element.h"
#include "chem/ElementLines.h"
#include "chem/Summary.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "db/StandardExchange.h"
#include "db/StandardStore.h"
#include "forms/StandardAsker.h"
#include "xray/XrayLines.h"

namespace korvant {

namespace {

constexpr int kHelium = 2;

// The numeric value of a box, read the way the dialog reads every number: its leading
// number, 0 for text that does not start with one.
double BoxValue(const std::string& text) {
  const double v = LeadingNumber(text);
  if (!std::isfinite(v)) fault("Overflow");
  return v;
}

int16_t BoxInteger(double value) {
  const double r = std::nearbyint(value);
  if (r < -32768.0 || r > 32767.0) fault("Overflow");
  return static_cast<int16_t>(r);
}

std::string Percent(float value) {
  return FormatColumn(value, kDec3);
}

// The oxide columns (cations, oxygens) show under oxide entry or oxide display.
bool OxideColumns(const FormGetCmp& form) {
  return form.EnterOxide || form.DisplayAsOxide;
}

// The oxide-percent column shows when the record or the dialog is in oxide entry or display.
bool OxidePercentColumn(const FormGetCmp& form) {
  return OxideColumns(form) || form.Working.DisplayAsOxide != 0 ||
         form.Working.OxideOrElemental == OxideOrElementalMode::Oxide;
}

bool HasOxygen(const Context& ctx, const Sample& s) {
  for (int i = 1; i <= s.ChannelCount; ++i)
    if (ElementIndex(ctx.chem, s.ElementSymbols[i]) == kOxygenEntry) return true;
  return false;
}

}  // namespace

const std::string& CompositionGrid::cell(int row, int column) const {
  return Cells.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

void CompositionGrid::blank() {
  for (GridRow& row : Cells) row.fill(std::string());
}

bool GetCmpLoad(Context& ctx, FormGetCmp& form, const Sample& sample, int mode) {
  return guard(ctx.ui, "GetCmpLoad", [&] {
    form = FormGetCmp{};
    form.Mode = mode;
    form.Working = sample;
    if (mode == kGetCmpModeNew) {
      const int16_t number = StandardGetNumber(ctx);
      if (number <= 0) return false;
      form.Working.Number = number;
    }
    form.Result = form.Working;

    // Entry and display options: the configured default for an empty record, otherwise
    // the record's own display. Both are set before the grid is drawn, which depends on them.
    const bool oxide = form.Working.AnalyzedChannelCount == 0 ? ctx.app.OxideOrElemental == OxideOrElementalMode::Oxide
                                                              : form.Working.DisplayAsOxide != 0;
    form.EnterOxide = oxide;
    form.DisplayAsOxide = oxide;
    form.NumberEnabled = mode != kGetCmpModeModify;
    form.FormulaEnabled = mode != kGetCmpModeModify;
    form.TextNumber = NumStr(form.Working.Number);
    form.TextName = form.Working.Name;
    form.TextDescription = form.Working.Description;
    if (!GetCmpLoadGrid(ctx, form)) return false;
    form.Loaded = form.Working;
    form.LoadedTexts = {form.TextNumber, form.TextName, form.TextDescription};
    form.Open = true;
    return true;
  });
}

bool GetCmpLoadGrid(Context& ctx, FormGetCmp& form) {
  return guard(ctx.ui, "GetCmpLoadGrid", [&] {
    form.Grid.blank();
    for (int c = 0; c < kGridColumns; ++c)
      form.Grid.Cells[0][static_cast<std::size_t>(c)] = kGridHeaders[static_cast<std::size_t>(c)];
    return GetCmpUpdate(ctx, form) && GetCmpTotals(ctx, form);
  });
}

bool GetCmpUpdate(Context& ctx, FormGetCmp& form) {
  return guard(ctx.ui, "GetCmpUpdate", [&] {
    Sample& w = form.Working;
    if (!ZAFGetOxygenChannel(ctx, w)) return false;

    // Oxide percents are worked out whenever their column shows, also under oxide entry
    // of an elemental display, so that the column never holds figures of an earlier state.
    const bool oxideColumn = OxidePercentColumn(form);
    Sample percentSource = w;
    if (oxideColumn) percentSource.DisplayAsOxide = -1;
    if (!StanFormCalculateOxideAtomic(ctx, percentSource, form.Percents)) return false;

    form.Result = w;
    if (!StanFormCalculateExcessOxygen(ctx, form.Analysis, form.Result, w, form.Percents))
      return false;

    form.TextExcessOxygen.clear();
    if (form.DisplayAsOxide) form.TextExcessOxygen = Percent(form.Analysis.ExcessOxygen);

    for (int i = 1; i <= w.ChannelCount; ++i) {
      GridRow& row = form.Grid.Cells[static_cast<std::size_t>(i)];
      row[0] = std::to_string(i);
      const int entry = ElementIndex(ctx.chem, w.ElementSymbols[i]);
      row[1] = entry > 0 ? ctx.chem.ElementTable[entry].DisplaySymbol : w.ElementSymbols[i];
      row[2] = w.XrayLines[i];
      row[3] = OxideColumns(form) ? std::to_string(w.NumCations[i]) : "";
      row[4] = OxideColumns(form) ? std::to_string(w.NumOxygens[i]) : "";
      row[5] = Percent(w.WeightPercents[i]);
      row[6] = oxideColumn ? Percent(form.Percents.OxidePercents[i]) : "";
      row[7] = Percent(form.Percents.AtomicPercents[i]);
    }

    form.LabelOxygenFromCations.clear();
    form.LabelOxygenFromHalogens.clear();
    form.LabelHalogenCorrectedOxygen.clear();
    if (form.DisplayAsOxide) {
      const auto fromCations = ConvertOxygenFromCations(ctx, w);
      if (!fromCations) return false;
      const auto fromHalogens =
          ConvertHalogensToOxygen(ctx, w.ChannelCount, w.ElementSymbols, w.WeightPercents);
      if (!fromHalogens) return false;
      form.LabelOxygenFromCations = Percent(*fromCations);
      form.LabelOxygenFromHalogens = Percent(*fromHalogens);
      form.LabelHalogenCorrectedOxygen = Percent(*fromCations - *fromHalogens);
    }
    return true;
  });
}

bool GetCmpTotals(Context& ctx, FormGetCmp& form) {
  return guard(ctx.ui, "GetCmpTotals", [&] {
    float elemental = 0.0f, oxide = 0.0f, atomic = 0.0f;
    for (int i = 1; i <= form.Working.ChannelCount; ++i) {
      elemental += form.Working.WeightPercents[i];
      oxide += form.Percents.OxidePercents[i];
      atomic += form.Percents.AtomicPercents[i];
    }
    form.LabelElemental = Percent(elemental);
    form.LabelOxide = form.DisplayAsOxide ? Percent(oxide) : "";
    form.LabelAtomic = Percent(atomic);
    return true;
  });
}

bool GetCmpChangedExcess(Context& ctx, FormGetCmp& form) {
  return guard(ctx.ui, "GetCmpChangedExcess", [&] {
    Sample& w = form.Working;
    if (w.OxygenChannel > 0)
      w.WeightPercents[w.OxygenChannel] =
          form.Analysis.CalculatedOxygen + static_cast<float>(BoxValue(form.TextExcessOxygen));
    return GetCmpUpdate(ctx, form) && GetCmpTotals(ctx, form);
  });
}

bool GetCmpSave(Context& ctx, FormGetCmp& form) {
  return guard(ctx.ui, "GetCmpSave", [&] {
    Sample& w = form.Working;
    const double number = BoxValue(form.TextNumber);
    if (!(number > 0.0)) {
      ctx.ui.warning("GetCmpSave", "Standard number " + form.TextNumber +
                                       " is invalid. Please enter an unused standard number "
                                       "from the standard list before entering the composition.");
      return false;
    }
    if (Trim(form.TextName).empty()) {
      ctx.ui.warning("GetCmpSave",
                     "Standard number " + NumStr(w.Number) + " has a blank standard name");
      return false;
    }
    w.Number = BoxInteger(number);
    w.Name = form.TextName;
    w.Description = form.TextDescription;
    w.DisplayAsOxide = form.DisplayAsOxide ? -1 : 0;

    // Compaction: the valid channels of 1..40 move up, in order, into a fresh record.
    Sample fresh;
    if (!InitSample(ctx.ui, fresh)) return false;
    int n = 0;
    for (int c = 1; c <= MaxChannels; ++c) {
      const int element =
          Trim(w.ElementSymbols[c]).empty() ? 0 : ElementIndex(ctx.chem, w.ElementSymbols[c]);
      if (element == 0 || XrayLineIndex(w.XrayLines[c]) == 0) continue;
      if (w.NumCations[c] == 0) {
        w.NumCations[c] = ctx.chem.ElementTable[element].DefaultCations;
        w.NumOxygens[c] = ctx.chem.ElementTable[element].DefaultOxygens;
      }
      ++n;
      fresh.ElementSymbols[n] = w.ElementSymbols[c];
      fresh.XrayLines[n] = w.XrayLines[c];
      fresh.NumCations[n] = w.NumCations[c];
      fresh.NumOxygens[n] = w.NumOxygens[c];
      fresh.Charges[n] = w.Charges[c];
      fresh.WeightPercents[n] = w.WeightPercents[c];
    }
    fresh.ChannelCount = static_cast<int16_t>(n);
    fresh.AnalyzedChannelCount = static_cast<int16_t>(n);
    fresh.Type = w.Type;
    fresh.Set = w.Set;
    fresh.Number = w.Number;
    fresh.Name = w.Name;
    fresh.Description = w.Description;
    fresh.DisplayAsOxide = w.DisplayAsOxide;
    fresh.OxideOrElemental = w.OxideOrElemental;
    fresh.TakeOff = w.TakeOff;
    fresh.KiloVolts = w.KiloVolts;
    form.Result = fresh;
    form.Working = fresh;

    if (n > 0) {
      float sum = 0.0f;
      for (int c = 1; c <= n; ++c) sum += fresh.WeightPercents[c];
      if (sum <= 0.0f) {
        ctx.ui.warning("GetCmpSave", "Standard number " + NumStr(fresh.Number) + " sum is " +
                                         NumStr(sum) + ". Please modify the composition.");
        return false;
      }
    }
    return true;
  });
}

bool GetCmpSaveAll(Context& ctx, FormGetCmp& form) {
  if (!GetCmpSave(ctx, form)) return false;
  return guard(ctx.ui, "GetCmpSaveAll", [&] {
    Sample& w = form.Working;
    if (w.ChannelCount == 0) {
      ctx.ui.warning("GetCmpSaveAll", "No elements entered for standard " + w.Name);
      return false;
    }
    if (w.OxygenChannel > 0)
      w.WeightPercents[w.OxygenChannel] =
          form.Analysis.CalculatedOxygen + static_cast<float>(BoxValue(form.TextExcessOxygen));
    if ((form.DisplayAsOxide || form.EnterOxide) && !HasOxygen(ctx, w)) {
      ctx.ui.warning("GetCmpSave", "Standard number " + NumStr(w.Number) +
                                       " was entered or displayed as an oxide standard but does "
                                       "not include oxygen as a compositional element. Enter "
                                       "oxygen as an element, or choose Elemental Standard "
                                       "and Elemental Percent for a composition without it.");
      return false;
    }
    form.Result = w;
    const bool replace = form.Mode == kGetCmpModeModify || StandardGetRow(ctx, w.Number) > 0;
    bool replaced = false;
    StandardAsker asker(ctx.ui);
    if (!(replace ? StandardReplaceRecord(ctx, w, asker.question(), &replaced)
                  : StandardAddRecord(ctx, w)))
      return false;
    // A new standard or copy onto a number that is taken, answered No: nothing was stored,
    // so the dialog stays open with the entry intact for another number.
    if (replace && !replaced && form.Mode != kGetCmpModeModify) return true;
    form.Open = false;
    return true;
  });
}

void GetCmpCancel(FormGetCmp& form) {
  form.Open = false;
  form.Cancelled = true;
}

bool GetCmpClickDisplayAsOxide(Context& ctx, FormGetCmp& form, bool displayAsOxide) {
  form.DisplayAsOxide = displayAsOxide;
  return GetCmpSave(ctx, form) && GetCmpLoadGrid(ctx, form);
}

// The name as typed in the Name box, before OK has stored it.
static std::string TypedName(const FormGetCmp& form) {
  const std::string typed = Trim(form.TextName);
  return typed.empty() ? form.Working.Name : typed;
}

FormulaDialog GetCmpFormulaDialog(const FormGetCmp& form) {
  return FormulaNewFormulaDialog(TypedName(form));
}

FormulaDialog GetCmpWeightDialog(const FormGetCmp& form) {
  FormulaDialog dialog = FormulaNewWeightDialog();
  dialog.FrameCaption = "Enter Weight Percent String For : " + TypedName(form);
  return dialog;
}

bool GetCmpChanged(const FormGetCmp& form) {
  const std::array<std::string, 3> texts = {form.TextNumber, form.TextName, form.TextDescription};
  return !(form.Working == form.Loaded) || texts != form.LoadedTexts;
}

bool GetCmpConfirmCancel(Context& ctx, const FormGetCmp& form) {
  if (!GetCmpChanged(form)) return true;
  return ctx.ui.ask("GetCmpCancel",
                    "The composition of standard " + Trim(form.TextNumber) +
                        " has changed. Discard the changes?",
                    Answer::No, false) == Answer::Yes;
}

bool GetCmpLoadFormula(Context& ctx, FormGetCmp& form, const FormulaDialog& dialog,
                       const Sample& formulaRecord) {
  return guard(ctx.ui, "GetCmpLoadFormula", [&] {
    if (dialog.Cancelled || dialog.Open) {
      InitSample(ctx.ui, form.Working);
      return false;
    }
    return FormulaReturnSample(ctx, formulaRecord, form.Working) && GetCmpSave(ctx, form) &&
           GetCmpLoadGrid(ctx, form);
  });
}

bool GetCmpReturn(Context& ctx, const FormGetCmp& form, Sample& sample) {
  return guard(ctx.ui, "GetCmpReturn", [&] {
    sample = form.Result;
    return true;
  });
}

bool GetCmpSetCmpLoadElement(Context& ctx, const FormGetCmp& form, int row, FormSetCmp& sub) {
  return guard(ctx.ui, "GetCmpSetCmpLoadElement", [&] {
    if (row < 1 || row > MaxChannels) return false;
    return GetCmpSetCmpLoad(ctx, form, row, sub);
  });
}

bool GetCmpSetCmpLoad(Context& ctx, const FormGetCmp& form, int row, FormSetCmp& sub) {
  return guard(ctx.ui, "GetCmpSetCmpLoad", [&] {
    const Sample& w = form.Working;
    sub = FormSetCmp{};
    sub.Row = row;
    const std::string& symbol = w.ElementSymbols[row];
    sub.Frame =
        "Enter Element Properties and Concentration For : " + symbol + " " + w.XrayLines[row];

    std::string oxideFormula, displaySymbol;
    if (!Trim(symbol).empty() &&
        ElementGetSymbols(ctx.ui, ctx.chem, symbol, w.NumCations[row], w.NumOxygens[row],
                          oxideFormula, displaySymbol) == 0)
      return false;
    sub.LabelComposition =
        form.EnterOxide ? "Enter Composition In " + oxideFormula + " Oxide Weight Percent "
                        : "Enter Composition In " + displaySymbol + " Elemental Weight Percent ";

    for (const ElementEntry& e : ctx.chem.ElementTable) sub.ElementItems.push_back(e.Symbol);
    for (const char* line : kXrayLineNames) sub.XrayItems.push_back(line);
    for (int n = 1; n <= 9; ++n) sub.CationItems.push_back(std::to_string(n));
    for (int n = 0; n <= 9; ++n) sub.OxygenItems.push_back(std::to_string(n));
    for (const CrystalEntry& c : ctx.xray.Crystals)
      if (!Trim(c.Name).empty()) sub.CrystalItems.push_back(c.Name);

    const bool hasElement = !Trim(symbol).empty();
    sub.ComboElement = symbol;
    sub.ComboXRay = w.XrayLines[row];
    sub.ComboCations = hasElement ? std::to_string(w.NumCations[row]) : "";
    sub.ComboOxygens = hasElement ? std::to_string(w.NumOxygens[row]) : "";
    sub.CationsEnabled = OxideColumns(form);
    sub.OxygensEnabled = OxideColumns(form);

    float concentration = w.WeightPercents[row];
    if (form.EnterOxide) {
      const auto oxide =
          ConvertElmToOxd(ctx, concentration, symbol, w.NumCations[row], w.NumOxygens[row]);
      if (!oxide) return false;
      concentration = *oxide;
    }
    sub.TextComposition = Format(concentration, kDec3);
    sub.TextCharge = Format(w.Charges[row], kDec3);

    // Putting the row's element into the element box runs the box's change handler, as
    // choosing it would: the crystal box takes the element's default crystal.
    if (!GetCmpSetCmpUpdateCombo(ctx, form, sub)) return false;
    sub.Open = true;
    return true;
  });
}

bool GetCmpSetCmpUpdateCombo(Context& ctx, const FormGetCmp& form, FormSetCmp& sub) {
  return guard(ctx.ui, "GetCmpSetCmpUpdateCombo", [&] {
    if (Trim(sub.ComboElement).empty()) return true;
    const int element = ElementIndex(ctx.chem, sub.ComboElement);
    if (element == 0) return true;
    const ElementEntry& e = ctx.chem.ElementTable[element];
    const bool differs = !TextEqualNoCase(sub.ComboElement, form.Working.ElementSymbols[sub.Row]);
    if (differs || Trim(sub.ComboXRay).empty()) sub.ComboXRay = e.DefaultXray;
    if (differs || Trim(sub.ComboCations).empty())
      sub.ComboCations = std::to_string(e.DefaultCations);
    if (differs || Trim(sub.ComboOxygens).empty())
      sub.ComboOxygens = std::to_string(e.DefaultOxygens);
    if (differs || BoxValue(sub.TextCharge) == 0.0) sub.TextCharge = Format(e.Charge, kDec3);
    if (!Trim(e.DefaultCrystal).empty() && CrystalIndex(ctx.xray.Crystals, e.DefaultCrystal) > 0)
      sub.ComboCrystal = e.DefaultCrystal;
    return true;
  });
}

bool GetCmpSetCmpSave(Context& ctx, FormGetCmp& form, FormSetCmp& sub) {
  const bool stored = guard(ctx.ui, "GetCmpSetCmpSave", [&] {
    const int r = sub.Row;
    if (r < 1 || r > MaxChannels) fault("Invalid channel number " + std::to_string(r));
    auto refuse = [&](const std::string& text) {
      ctx.ui.warning("GetCmpSetCmpSave", text);
      return false;
    };
    // The row is built on a copy and stored only when every field has passed, so that a
    // refused entry (and a Cancel after it) leaves the row and the element defaults as
    // they were.
    Sample w = form.Working;
    w.ElementSymbols[r].clear();
    const std::string symbol = Trim(sub.ComboElement);
    if (symbol.empty()) {
      w.XrayLines[r].clear();
      w.NumCations[r] = 0;
      w.NumOxygens[r] = 0;
      w.WeightPercents[r] = 0.0f;
      form.Working = w;
      return true;
    }
    const int element = ElementIndex(ctx.chem, symbol);
    if (element == 0) return refuse("Element " + symbol + " is not a valid element symbol");
    for (int c = 1; c <= MaxChannels; ++c)
      if (c != r && TextEqualNoCase(w.ElementSymbols[c], symbol))
        return refuse("Element " + symbol + " is already entered in the standard composition");
    w.ElementSymbols[r] = symbol;
    ElementEntry defaults = ctx.chem.ElementTable[element];

    const std::string line = Trim(sub.ComboXRay);
    if (XrayLineIndex(line) == 0) return refuse("Xray " + line + " is not a valid xray symbol");
    w.XrayLines[r] = line;
    defaults.DefaultXray = line;
    // The line must have emission data in XLINE.DAT.
    if (element > kHelium && !XrayGetKevLambda(ctx, symbol, line)) return false;

    const bool oxideDefaults = w.DisplayAsOxide != 0 || w.OxideOrElemental == OxideOrElementalMode::Oxide;
    const double cations = BoxValue(sub.ComboCations);
    if (cations < 1.0 || cations > 9.0) return refuse("Invalid number of cations");
    w.NumCations[r] = BoxInteger(cations);
    if (oxideDefaults) defaults.DefaultCations = w.NumCations[r];
    const double oxygens = BoxValue(sub.ComboOxygens);
    if (oxygens < 0.0 || oxygens > 9.0) return refuse("Invalid number of oxygens");
    w.NumOxygens[r] = BoxInteger(oxygens);
    if (oxideDefaults) defaults.DefaultOxygens = w.NumOxygens[r];

    const std::string crystal = Trim(sub.ComboCrystal);
    if (crystal.empty() || CrystalIndex(ctx.xray.Crystals, crystal) == 0)
      return refuse("Invalid crystal");
    w.CrystalNames[r] = crystal;
    defaults.DefaultCrystal = crystal;

    float concentration = static_cast<float>(BoxValue(sub.TextComposition));
    if (form.EnterOxide) {
      const auto elemental =
          ConvertOxdToElm(ctx, concentration, symbol, w.NumCations[r], w.NumOxygens[r]);
      if (!elemental) return false;
      concentration = *elemental;
    }
    // The exchange file keeps three decimals: a weight that would be written as .000 could
    // not be exported and imported again.
    if (concentration > 0.0f && concentration < kExchangeSmallestPercent)
      return refuse("Weight percent " + Trim(sub.TextComposition) +
                    " is too small: the exchange file keeps three decimals. Enter 0 or at least "
                    "0.001");
    w.WeightPercents[r] = concentration;

    double charge = BoxValue(sub.TextCharge);
    // A new cation ratio of an oxide (Fe 2:3 -> 1:1) gives its cation a new charge, 2 O / C,
    // unless the analyst typed another charge too.
    const Sample& before = form.Working;
    const bool ratioChanged =
        TextEqualNoCase(before.ElementSymbols[r], symbol) &&
        (w.NumCations[r] != before.NumCations[r] || w.NumOxygens[r] != before.NumOxygens[r]);
    if (ratioChanged && w.NumOxygens[r] > 0 && std::fabs(charge - before.Charges[r]) < 5e-4)
      charge = 2.0 * w.NumOxygens[r] / w.NumCations[r];
    if (charge < -10.0 || charge > 10.0) return refuse("Invalid charge");
    w.Charges[r] = static_cast<float>(charge);
    defaults.Charge = static_cast<float>(charge);

    // The changed defaults last for the rest of the run.
    form.Working = w;
    ctx.chem.ElementTable[element] = defaults;
    return true;
  });
  if (!stored) return false;
  sub.Open = false;
  return GetCmpSave(ctx, form) && GetCmpLoadGrid(ctx, form);
}

bool GetCmpSetCmpClear(Context& ctx, FormSetCmp& sub) {
  return guard(ctx.ui, "GetCmpSetCmpClear", [&] {
    sub.ComboElement.clear();
    sub.ComboXRay.clear();
    sub.ComboCations.clear();
    sub.ComboOxygens.clear();
    sub.ComboCrystal.clear();
    sub.TextComposition.clear();
    sub.TextCharge.clear();
    return true;
  });
}

void GetCmpSetCmpCancel(FormSetCmp& sub) {
  sub.Open = false;
  sub.Cancelled = true;
}

}  // namespace korvant
