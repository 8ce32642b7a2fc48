// "Evaluate Corrections Against Measured k-ratios" (Analytical menu): a measured k-ratio
// file, the selections to compare, the summary table (sortable by column), the ratios of
// the selected table row for its histogram and scatter plot, and its twenty worst rows.
// Toolkit-free controller; the window in src/ui draws what it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "evaluation/Evaluation.h"
#include "evaluation/MeasuredKRatios.h"

namespace korvant {

struct Context;
struct MainWindowState;

enum class EvaluateAxis { Overvoltage, AtomicNumber };

struct FormEvaluate {
  std::string FilePath;  // the measured k-ratio file
  EvaluationSet Set = EvaluationSet::Current;
  std::optional<MeasuredKRatioFile> File;
  EvaluationResult Result;  // empty until a run completed
  // Summary table: the column it is sorted by, the direction, and the selections in the
  // order shown.
  int SortColumn = -1;  // -1: selection order
  bool SortDescending = false;
  std::vector<int> Order;
  int Selected = -1;  // selection index of the selected table row
  EvaluateAxis Axis = EvaluateAxis::Overvoltage;
  std::vector<int> Worst;  // rows of the file, worst |ratio - 1| first (at most 20)
  std::string Status;      // the line under the table: rows, refusals, time
};

// The columns of the summary table.
const std::vector<std::string>& EvaluateColumns();

// The file path defaults to POUCHOU.DAT of the user data folder (or the program folder).
void EvaluateLoad(Context& ctx, FormEvaluate& form);
// Open-file dialog for the measured k-ratio file; false when cancelled.
bool EvaluateBrowse(Context& ctx, FormEvaluate& form);
// Read the file and evaluate the selections of form.Set; the table is sorted as before and
// its first row selected. False after a box (file refused, cancelled, combination refused).
bool EvaluateRun(Context& ctx, FormEvaluate& form);

// A click on column: sorted by it, a second click on the same column reverses.
void EvaluateSort(FormEvaluate& form, int column);
// The table row (position in Order) selected: the plots and the worst rows follow it.
void EvaluateSelectRow(FormEvaluate& form, int tableRow);

// Cell texts of the summary table in the order shown.
std::vector<std::vector<std::string>> EvaluateTableCells(const FormEvaluate& form);

// The histogram of k_calc / k_meas of the selected selection: bins of equal width from low
// to high (ratios outside fall into the end bins).
struct EvaluateHistogram {
  double Low = 0.8, High = 1.2;
  std::vector<int> Counts;
};
EvaluateHistogram EvaluateHistogramOf(const FormEvaluate& form, int bins = 40, double low = 0.8,
                                      double high = 1.2);
// The scatter points (x = overvoltage or the emitter's atomic number, y = ratio) of the
// selected selection; refused rows are left out.
std::vector<std::pair<double, double>> EvaluateScatterOf(const FormEvaluate& form);
// "Fe ka in Al, 20 kV, C = .5, k meas .45, k calc .46, ratio 1.02" of a worst row.
std::string EvaluateWorstText(const Context& ctx, const FormEvaluate& form, int worstIndex);

// The summary table as text lines for the log (title, column heads, one line a selection).
std::vector<std::string> EvaluateSummaryLines(const FormEvaluate& form);
// The summary table and the per-row ratios (every selection) as CSV text.
std::string EvaluateSummaryCsv(const FormEvaluate& form);
std::string EvaluateRowsCsv(const Context& ctx, const FormEvaluate& form);
// Save dialog (title, default name, in the user data folder), then text written to the
// chosen file; false when cancelled or after an error box titled procName.
bool SaveCsvText(Context& ctx, const std::string& procName, const std::string& title,
                 const std::string& defaultName, const std::string& text);
// Save dialog, then the CSV file; false when cancelled or after an error box.
bool EvaluateExportSummary(Context& ctx, const FormEvaluate& form);
bool EvaluateExportRows(Context& ctx, const FormEvaluate& form);

// Double-click on a worst row: the binary is listed in the log as a calculated composition
// under the selections of the selected table row (the run's selections are restored
// afterwards), preceded by its measured and calculated k-ratios.
bool EvaluateListWorst(Context& ctx, MainWindowState& main, const FormEvaluate& form,
                       int worstIndex);

}  // namespace korvant
