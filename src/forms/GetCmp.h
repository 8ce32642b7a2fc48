// Toolkit-free controllers of the composition entry dialog (FormGETCMP, "Standard
// Composition") and its element dialog (FormSETCMP, "Element Properties"). The window copies
// its boxes, options and combo texts into these records, calls the procedures and redraws
// from the records; every rule and message lives here.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "chem/Formula.h"
#include "core/AnalysisRecord.h"
#include "core/Array1.h"
#include "core/Sample.h"

namespace korvant {

struct Context;

inline constexpr int kGridColumns = 8;
using GridRow = std::array<std::string, kGridColumns>;

// GridElementList: the header row (row 0) and one row per channel (1..40) of eight cells.
struct CompositionGrid {
  std::array<GridRow, MaxChannels + 1> Cells;

  const std::string& cell(int row, int column) const;
  // BlankGrid: every cell empty.
  void blank();
};

inline constexpr std::array<const char*, kGridColumns> kGridHeaders = {
    "Channel", "Element", "X-Ray", "Cations", "Oxygens", "Elemental", "Oxide", "Atomic"};

// Entry modes of the dialog: 1 New and Duplicate (the number can be edited), 2 Modify.
inline constexpr int kGetCmpModeNew = 1;
inline constexpr int kGetCmpModeModify = 2;

struct FormGetCmp {
  std::string Caption = "Standard Composition";
  int Mode = kGetCmpModeNew;

  Sample Working;           // the working copy, edited in place
  Sample Result;            // the compacted copy handed back by GetCmpReturn
  AnalysisRecord Analysis;  // the dialog's own oxygen summary
  DisplayedPercents Percents;

  // "Sample Number, Name and Description"
  std::string TextNumber;
  std::string TextName;
  std::string TextDescription;
  bool NumberEnabled = true;
  bool FormulaEnabled = true;  // "Enter Atom Formula Composition"

  bool EnterOxide = false;      // "Enter Composition In": "Oxide Percent" / "Elemental Percent"
  bool DisplayAsOxide = false;  // "Display Composition As": "Oxide Standard" / "Elemental Standard"

  CompositionGrid Grid;
  std::string TextExcessOxygen;  // "Enter Excess Oxygen"

  // "Current Column Totals"
  std::string LabelElemental;
  std::string LabelOxide;
  std::string LabelAtomic;
  std::string LabelOxygenFromCations;       // "Total Oxygen From Cations"
  std::string LabelOxygenFromHalogens;      // "Total Oxygen from Halogens"
  std::string LabelHalogenCorrectedOxygen;  // "Halogen Corrected Oxygen"

  // The record and identification texts as loaded, to tell whether Cancel discards changes.
  Sample Loaded;
  std::array<std::string, 3> LoadedTexts;  // number, name, description
  bool Open = false;                       // shown; false once OK has saved or Cancel was pressed
  bool Cancelled = false;                  // closed by Cancel: the failure result
};

struct FormSetCmp {
  std::string Caption = "Element Properties";
  std::string Frame;  // "Enter Element Properties and Concentration For : " + symbol + line
  int Row = 0;        // the grid row (channel) being edited

  // Combo lists and the texts shown or typed in them.
  std::vector<std::string> ElementItems;  // the 100 symbols of the element table
  std::vector<std::string> XrayItems;     // the six line symbols
  std::vector<std::string> CationItems;   // 1..9
  std::vector<std::string> OxygenItems;   // 0..9
  std::vector<std::string> CrystalItems;  // the non-blank crystal names
  std::string ComboElement;
  std::string ComboXRay;
  std::string ComboCations;
  std::string ComboOxygens;
  std::string ComboCrystal;
  bool CationsEnabled = true;
  bool OxygensEnabled = true;

  std::string LabelComposition;  // "Enter Composition In " + unit
  std::string TextComposition;
  std::string TextCharge;

  bool Open = false;
  bool Cancelled = false;
};

// Prepare the composition dialog on a copy of sample in the given mode (1 new, 2 modify).
bool GetCmpLoad(Context& ctx, FormGetCmp& form, const Sample& sample, int mode);
// Blank the grid, write the headers, then GetCmpUpdate and GetCmpTotals.
bool GetCmpLoadGrid(Context& ctx, FormGetCmp& form);
// Oxygen channel, oxide and atomic percents, excess oxygen, the grid rows and the three
// oxygen fields from the working copy.
bool GetCmpUpdate(Context& ctx, FormGetCmp& form);
// Column totals of the elemental, oxide and atomic percents.
bool GetCmpTotals(Context& ctx, FormGetCmp& form);
// "Update Excess": the oxygen weight becomes the calculated oxygen plus the typed excess.
bool GetCmpChangedExcess(Context& ctx, FormGetCmp& form);
// Header boxes into the working copy and compaction of its channels (failure: a warning
// titled "GetCmpSave").
bool GetCmpSave(Context& ctx, FormGetCmp& form);
// "OK": save the standard to the database and close; on a refusal the dialog stays open.
bool GetCmpSaveAll(Context& ctx, FormGetCmp& form);
// "Cancel".
void GetCmpCancel(FormGetCmp& form);
// A click on one of the "Display Composition As" options: GetCmpSave, then GetCmpLoadGrid.
bool GetCmpClickDisplayAsOxide(Context& ctx, FormGetCmp& form, bool displayAsOxide);
// "Enter Atom Formula Composition": the formula dialog to show (its frame names the
// standard); after it closed, GetCmpLoadFormula applies its outcome.
FormulaDialog GetCmpFormulaDialog(const FormGetCmp& form);
// "Weight String": the weight-percent string dialog for the standard being entered.
FormulaDialog GetCmpWeightDialog(const FormGetCmp& form);
// Whether the composition or the identification differs from what was loaded.
bool GetCmpChanged(const FormGetCmp& form);
// Esc / Cancel: true when the dialog may close (nothing changed, or the analyst answered Yes
// to discarding the changes; No is preselected).
bool GetCmpConfirmCancel(Context& ctx, const FormGetCmp& form);
// Outcome of the formula dialog: Cancel empties the working copy (the grid is not redrawn);
// OK puts the formula's record in its place, then GetCmpSave and GetCmpLoadGrid.
bool GetCmpLoadFormula(Context& ctx, FormGetCmp& form, const FormulaDialog& dialog,
                       const Sample& formulaRecord);
// Copy the result copy into the caller's record.
bool GetCmpReturn(Context& ctx, const FormGetCmp& form, Sample& sample);

// A click on grid row 1..40: prepare the element dialog for that row (other rows are
// ignored; false then).
bool GetCmpSetCmpLoadElement(Context& ctx, const FormGetCmp& form, int row, FormSetCmp& sub);
bool GetCmpSetCmpLoad(Context& ctx, const FormGetCmp& form, int row, FormSetCmp& sub);
// The element box changed or was chosen from its list.
bool GetCmpSetCmpUpdateCombo(Context& ctx, const FormGetCmp& form, FormSetCmp& sub);
// Element "OK": validate and store the row (refusals titled "GetCmpSetCmpSave" keep the
// element dialog open and change nothing), then close it and run GetCmpSave and
// GetCmpLoadGrid on the composition dialog.
bool GetCmpSetCmpSave(Context& ctx, FormGetCmp& form, FormSetCmp& sub);
// Element "Clear": blank every field.
bool GetCmpSetCmpClear(Context& ctx, FormSetCmp& sub);
// Element "Cancel".
void GetCmpSetCmpCancel(FormSetCmp& sub);

}  // namespace korvant
