// Formula and weight-percent strings: the parser that reads "fe2sio4",
// "ca2mg5si8o22(oh)2" or "fe55si14o31" into elements and counts, the builders that turn
// its result into a Sample, and the toolkit-free controllers of the two small entry
// dialogs (formula string, weight-percent string).
//
// Symbols in a string are matched case-sensitively against the capitalised DisplaySymbol
// of the element table, two letters before one: "co" is cobalt, "CO" carbon and oxygen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chem/ChemState.h"
#include "core/Sample.h"
#include "core/Ui.h"

namespace korvant {

// Result of parsing one string: the elements with a non-zero count, in descending atomic
// number (entry 100 down to entry 1).
struct MWResult {
  int Count = 0;                      // number of elements, 1..40
  ChannelArray<std::string> Symbols;  // DisplaySymbol form, e.g. "Fe"
  ChannelArray<float> Counts;         // counts exactly as typed ("Na0.5" -> 0.5)
  float MolecularWeight = 0.0f;       // g/mol, single precision, from the typed subscripts
  std::string Echo;                   // parsed tokens, e.g. "Ca2-Mg5-Si8-O22-(O-H)2"
};

// Outcome of the pure parser: either a result or the box that refuses the string.
struct MWParseOutcome {
  std::optional<MWResult> Result;
  BoxKind Kind = BoxKind::Warning;  // Warning for refusals, Error for run-time faults
  std::string Message;              // box text when Result is empty
};

// The pure parser: needs only the element table, shows nothing, never throws.
// Refusals: "Empty formula string", "<L> is not a valid element", "<c> <- Syntax error!",
// "No elements found in string <text>", more than 40 elements; run-time faults
// ("Overflow" of a count beyond 32767, a non-finite molecular weight) come back as Kind Error.
MWParseOutcome MWParseString(const Array1<ElementEntry, MaxElm>& table, std::string_view text);

// The number at the front of text (digits and points, read like Val: "2.5x" -> 2.5,
// "." -> 0), removed from text; 1 when text does not start with a digit or point.
double MWNumber(std::string& text);

// Parse a formula or weight-percent string. On refusal shows the box titled "MWCalculate"
// and returns nullopt. In Debug Mode writes the echo line to the log:
// "<tokens> = <symbol/count pairs> = <mw>g/mol, <Sym> <wt%>%  <Sym> <wt%>%".
std::optional<MWResult> MWCalculate(const ChemEnv& env, std::string_view text);

// Fill sample from a chemical formula: one analysed channel per element with the table's
// default line, cations and oxygens, weight percents by stoichiometry (summing to 100).
// The caller resets sample first (InitSample). False after the refusal has been shown
// (boxes only, no questions: usable headless, e.g. to build a standards database).
bool FormulaFormulaToSample(const ChemEnv& env, std::string_view text, Sample& sample);

// Fill sample from a weight-percent string ("fe55si14o31"): the typed numbers, exactly as
// typed and not normalised, become the weight percents; sample and channel
// kilovolts and take-off take the default operating conditions (env.Conditions);
// default line, cations, oxygens and crystal from the element table.
bool FormulaWeightToSample(const ChemEnv& env, std::string_view text, Sample& sample);

// ---------------------------------------------------------------------------------------
// The formula dialog (FormFORMULA) and the weight-percent dialog (FormWEIGHT).

enum class FormulaDialogKind { Formula, Weight };

struct FormulaDialog {
  FormulaDialogKind Kind = FormulaDialogKind::Formula;
  std::string Caption;       // window caption
  std::string FrameCaption;  // formula: set by the caller ("Enter Formula String For : " + name)
  std::string Label;         // weight: "Wt. % String"
  std::string Hint;          // the example line
  std::string Text;          // TextFormulaString / TextWeightPercentString
  bool Open = true;          // false once OK succeeded or Cancel was pressed
  bool Cancelled = false;    // Cancel closes with the failure result
};

inline constexpr const char* kFormulaCaption = " ";
inline constexpr const char* kFormulaFramePrefix = "Enter Formula String For : ";
inline constexpr const char* kFormulaHint =
    "For example : \"fe2sio4\", \"h2o\", \"ch2ch3oh\" or \"ca2mg5si8o22(oh)2\".";
inline constexpr const char* kWeightCaption = "Weight Percent Entry";
inline constexpr const char* kWeightFrame = "Enter Weight Percent String For Match";
inline constexpr const char* kWeightLabel = "Wt. % String";
inline constexpr const char* kWeightHint = "For example : \"mg57ca3o40\", or \"fe55si14o31\"";

// A freshly loaded dialog with its fixed texts.
FormulaDialog FormulaNewFormulaDialog(const std::string& standardName);
FormulaDialog FormulaNewWeightDialog();

// OK of the formula dialog: reset formulaRecord, parse dialog.Text with
// FormulaFormulaToSample; on success the record gets Number 1, Set 1, Type 2 and
// Name = the typed text and the dialog closes; on failure the message has been shown and
// the dialog stays open.
bool FormulaSaveFormula(const ChemEnv& env, FormulaDialog& dialog, Sample& formulaRecord);

// OK of the weight-percent dialog, the same with FormulaWeightToSample.
bool FormulaSaveWeight(const ChemEnv& env, FormulaDialog& dialog, Sample& formulaRecord);

// Cancel: closes the dialog with the failure result.
void FormulaCancel(FormulaDialog& dialog);

// Copy the formula record into the caller's sample.
bool FormulaReturnSample(const ChemEnv& env, const Sample& formulaRecord, Sample& sample);

}  // namespace korvant
