#include "forms/FormEvaluate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/Context.h"
#include "app/Log.h"
#include "core/Failure.h"
#include "core/FileReplace.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "forms/StanForm.h"
#include "matrix/ZafSetup.h"

namespace korvant {

namespace {

constexpr const char* kExample = "POUCHOU.DAT";
constexpr int kWorstRows = 20;

// The value of column c (1..) of summary s, for sorting.
double ColumnValue(const EvaluationSummary& s, int c) {
  switch (c) {
    case 1:
      return s.N;
    case 2:
      return s.Refused;
    case 3:
      return s.Mean;
    case 4:
      return s.StandardDeviation;
    case 5:
      return s.Median;
    case 6:
      return s.Within2;
    case 7:
      return s.Within5;
    case 8:
      return s.Within10;
  }
  return 0.0;
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string Percent(double share) {
  return Fixed(100.0 * share, 1);
}

std::string CsvText(const std::string& text) {
  std::string r = "\"";
  for (char c : text) r += c == '"' ? std::string("\"\"") : std::string(1, c);
  return r + "\"";
}

void Resort(FormEvaluate& form) {
  const int count = static_cast<int>(form.Result.Summaries.size());
  form.Order.resize(count);
  for (int k = 0; k < count; ++k) form.Order[k] = k;
  if (form.SortColumn == 0) {
    std::stable_sort(form.Order.begin(), form.Order.end(), [&](int a, int b) {
      return form.Result.Selections[a].Label < form.Result.Selections[b].Label;
    });
  } else if (form.SortColumn > 0) {
    // The mean is best near 1: that column sorts by the distance from 1.
    auto key = [&](int k) {
      const double v = ColumnValue(form.Result.Summaries[k], form.SortColumn);
      return form.SortColumn == 3 || form.SortColumn == 5 ? std::fabs(v - 1.0) : v;
    };
    std::stable_sort(form.Order.begin(), form.Order.end(),
                     [&](int a, int b) { return key(a) < key(b); });
  }
  if (form.SortDescending) std::reverse(form.Order.begin(), form.Order.end());
}

void FindWorst(FormEvaluate& form) {
  form.Worst.clear();
  if (form.Selected < 0) return;
  const auto& rows = form.Result.Rows[form.Selected];
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    if (!rows[r].Refused) form.Worst.push_back(r);
  std::stable_sort(form.Worst.begin(), form.Worst.end(), [&](int a, int b) {
    return std::fabs(rows[a].Ratio - 1.0) > std::fabs(rows[b].Ratio - 1.0);
  });
  if (form.Worst.size() > kWorstRows) form.Worst.resize(kWorstRows);
}

}  // namespace

const std::vector<std::string>& EvaluateColumns() {
  static const std::vector<std::string> kColumns{"Selection",  "n",          "Refused",
                                                 "Mean",       "Std dev",    "Median",
                                                 "Within 2 %", "Within 5 %", "Within 10 %"};
  return kColumns;
}

void EvaluateLoad(Context& ctx, FormEvaluate& form) {
  namespace fs = std::filesystem;
  const fs::path user = fs::path(ctx.app.UserDataDirectory) / kExample;
  form.FilePath = !ctx.app.UserDataDirectory.empty() && fs::exists(user)
                      ? user.string()
                      : (fs::path(ctx.app.ProgramPath) / kExample).string();
}

bool EvaluateBrowse(Context& ctx, FormEvaluate& form) {
  FileRequest request;
  request.mustExist = true;
  request.filter = "Measured k-ratio Files (*.DAT)|*.DAT|All Files (*.*)|*.*";
  request.title = "Open Measured k-ratio File";
  request.startFolder = ctx.app.UserDataDirectory;
  const auto path = ctx.ui.chooseFile(request);
  if (!path) return false;
  form.FilePath = *path;
  return true;
}

bool EvaluateRun(Context& ctx, FormEvaluate& form) {
  form.File = EvaluateReadKRatios(ctx, form.FilePath);
  form.Result = EvaluationResult{};
  form.Order.clear();
  form.Worst.clear();
  form.Selected = -1;
  form.Status.clear();
  if (!form.File) return false;
  const auto selections = EvaluationSelections(ctx.matrix.Options, form.Set);
  EvaluationResult result;
  if (!EvaluateCorrections(ctx, *form.File, selections, result)) return false;
  form.Result = std::move(result);
  Resort(form);
  EvaluateSelectRow(form, 0);
  int refused = 0;
  for (const EvaluationSummary& s : form.Result.Summaries) refused += s.Refused;
  form.Status = std::to_string(form.File->Rows.size()) + " measurements x " +
                std::to_string(selections.size()) + " selections, " + std::to_string(refused) +
                " refused, in " + Fixed(form.Result.Seconds, 3) + " s on " +
                std::to_string(form.Result.Threads) + " threads";
  return guard(ctx.ui, "EvaluateRun", [&] {
    IOWriteLog(ctx, "");
    for (const std::string& line : EvaluateSummaryLines(form)) IOWriteLog(ctx, line);
    return true;
  });
}

void EvaluateSort(FormEvaluate& form, int column) {
  if (column == form.SortColumn) {
    form.SortDescending = !form.SortDescending;
  } else {
    form.SortColumn = column;
    form.SortDescending = false;
  }
  Resort(form);
}

void EvaluateSelectRow(FormEvaluate& form, int tableRow) {
  if (tableRow < 0 || tableRow >= static_cast<int>(form.Order.size())) return;
  form.Selected = form.Order[tableRow];
  FindWorst(form);
}

std::vector<std::vector<std::string>> EvaluateTableCells(const FormEvaluate& form) {
  std::vector<std::vector<std::string>> cells;
  for (int k : form.Order) {
    const EvaluationSummary& s = form.Result.Summaries[k];
    cells.push_back({form.Result.Selections[k].Label, std::to_string(s.N),
                     std::to_string(s.Refused), Fixed(s.Mean, 4), Fixed(s.StandardDeviation, 4),
                     Fixed(s.Median, 4), Percent(s.Within2), Percent(s.Within5),
                     Percent(s.Within10)});
  }
  return cells;
}

EvaluateHistogram EvaluateHistogramOf(const FormEvaluate& form, int bins, double low, double high) {
  EvaluateHistogram h;
  h.Low = low;
  h.High = high;
  h.Counts.assign(static_cast<std::size_t>(std::max(bins, 1)), 0);
  if (form.Selected < 0) return h;
  const double width = (high - low) / h.Counts.size();
  for (const EvaluationRow& r : form.Result.Rows[form.Selected]) {
    if (r.Refused) continue;
    const int bin = static_cast<int>(std::floor((r.Ratio - low) / width));
    ++h.Counts[std::clamp<std::size_t>(std::max(bin, 0), 0, h.Counts.size() - 1)];
  }
  return h;
}

std::vector<std::pair<double, double>> EvaluateScatterOf(const FormEvaluate& form) {
  std::vector<std::pair<double, double>> points;
  if (form.Selected < 0 || !form.File) return points;
  const auto& rows = form.Result.Rows[form.Selected];
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].Refused) continue;
    const double x =
        form.Axis == EvaluateAxis::Overvoltage ? rows[r].Overvoltage : form.File->Rows[r].EmitterZ;
    points.emplace_back(x, rows[r].Ratio);
  }
  return points;
}

std::string EvaluateWorstText(const Context& ctx, const FormEvaluate& form, int worstIndex) {
  if (worstIndex < 0 || worstIndex >= static_cast<int>(form.Worst.size()) || !form.File) return "";
  const int r = form.Worst[worstIndex];
  const MeasuredKRatio& m = form.File->Rows[r];
  const EvaluationRow& e = form.Result.Rows[form.Selected][r];
  return MeasuredKRatioLabel(ctx, m) + ", " + Fixed(m.KiloVolts, 1) +
         " kV, C = " + Fixed(m.MassFraction, 4) + ", k meas " + Fixed(m.KMeasured, 4) +
         ", k calc " + Fixed(e.KCalculated, 4) + ", ratio " + Fixed(e.Ratio, 4);
}

std::vector<std::string> EvaluateSummaryLines(const FormEvaluate& form) {
  std::vector<std::string> lines;
  if (!form.File) return lines;
  lines.push_back("Evaluation of the matrix corrections against " +
                  std::to_string(form.File->Rows.size()) + " measured k-ratios of " +
                  form.File->Path);
  lines.push_back("k_calc / k_meas per selection:");
  std::string head = "Selection" + std::string(50 - 9, ' ');
  for (std::size_t c = 1; c < EvaluateColumns().size(); ++c)
    head += FormatText(EvaluateColumns()[c], "@@@@@@@@@@@@");
  lines.push_back(head);
  for (const auto& row : EvaluateTableCells(form)) {
    std::string line = row[0];
    line.resize(std::max<std::size_t>(line.size() + 1, 50), ' ');
    for (std::size_t c = 1; c < row.size(); ++c) line += FormatText(row[c], "@@@@@@@@@@@@");
    lines.push_back(line);
  }
  return lines;
}

std::string EvaluateSummaryCsv(const FormEvaluate& form) {
  std::string text;
  const auto& columns = EvaluateColumns();
  for (std::size_t c = 0; c < columns.size(); ++c) text += (c ? "," : "") + CsvText(columns[c]);
  text += "\r\n";
  for (const auto& row : EvaluateTableCells(form)) {
    text += CsvText(row[0]);
    for (std::size_t c = 1; c < row.size(); ++c) text += "," + row[c];
    text += "\r\n";
  }
  return text;
}

std::string EvaluateRowsCsv(const Context& ctx, const FormEvaluate& form) {
  std::string text =
      "\"Selection\",\"Row\",\"Emitter\",\"Line\",\"Matrix\",\"kV\",\"Take-off\","
      "\"Mass fraction\",\"k meas\",\"k calc\",\"Ratio\",\"Overvoltage\",\"Refusal\""
      "\r\n";
  if (!form.File) return text;
  for (std::size_t s = 0; s < form.Result.Rows.size(); ++s) {
    const auto& rows = form.Result.Rows[s];
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const MeasuredKRatio& m = form.File->Rows[r];
      const EvaluationRow& e = rows[r];
      text += CsvText(form.Result.Selections[s].Label) + "," + std::to_string(r + 1) + "," +
              CsvText(ZafSymbolOfZ(ctx, m.EmitterZ)) + "," + CsvText(ZafLineSymbol(m.XrayLine)) +
              "," + CsvText(ZafSymbolOfZ(ctx, m.MatrixZ)) + "," + Fixed(m.KiloVolts, 2) + "," +
              Fixed(m.TakeOff, 2) + "," + Fixed(m.MassFraction, 5) + "," + Fixed(m.KMeasured, 5) +
              "," + (e.Refused ? "" : Fixed(e.KCalculated, 5)) + "," +
              (e.Refused ? "" : Fixed(e.Ratio, 5)) + "," + Fixed(e.Overvoltage, 4) + "," +
              CsvText(e.Refusal) + "\r\n";
    }
  }
  return text;
}

bool SaveCsvText(Context& ctx, const std::string& procName, const std::string& title,
                 const std::string& defaultName, const std::string& text) {
  FileRequest request;
  request.save = true;
  request.overwritePrompt = true;
  request.filter = "CSV Files (*.CSV)|*.CSV|All Files (*.*)|*.*";
  request.title = title;
  request.startFolder = ctx.app.UserDataDirectory;
  request.defaultName = defaultName;
  request.defaultExtension = "CSV";
  const auto path = ctx.ui.chooseFile(request);
  if (!path) return false;
  return guard(ctx.ui, procName, [&] {
    ReplaceFile(*path, text);
    return true;
  });
}

bool EvaluateExportSummary(Context& ctx, const FormEvaluate& form) {
  return SaveCsvText(ctx, "EvaluateExportSummary", "Export Evaluation Table", "evaluation.csv",
                     EvaluateSummaryCsv(form));
}

bool EvaluateExportRows(Context& ctx, const FormEvaluate& form) {
  return SaveCsvText(ctx, "EvaluateExportRows", "Export k-ratio Ratios", "ratios.csv",
                     EvaluateRowsCsv(ctx, form));
}

bool EvaluateListWorst(Context& ctx, MainWindowState& main, const FormEvaluate& form,
                       int worstIndex) {
  if (worstIndex < 0 || worstIndex >= static_cast<int>(form.Worst.size()) || !form.File)
    return false;
  const MeasuredKRatio& m = form.File->Rows[form.Worst[worstIndex]];
  const EvaluationSelection& selection = form.Result.Selections[form.Selected];
  Sample s;
  const bool built = guard(ctx.ui, "EvaluateListWorst", [&] {
    if (!MeasuredBinary(ctx, m, s)) return false;
    s.Name = MeasuredKRatioLabel(ctx, m) + " (measured k-ratio, row " +
             std::to_string(form.Worst[worstIndex] + 1) + ")";
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Measured k-ratio under " + selection.Label + ": " +
                        EvaluateWorstText(ctx, form, worstIndex));
    return true;
  });
  if (!built) return false;
  const ZafOptions run = ctx.matrix.Options;
  ctx.matrix.Options = selection.Options;
  const bool ok = StanFormCalculateSample(ctx, main, s);
  ctx.matrix.Options = run;
  return ok;
}

}  // namespace korvant
