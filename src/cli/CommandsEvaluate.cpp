// korvant-cli commands of the evaluation family: the matrix corrections against measured
// k-ratios, and the phi(rho z) and k-ratio-against-kV curves of a standard or composition.
#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>

#include "app/Context.h"
#include "app/Log.h"
#include "cli/CliTools.h"
#include "core/TextUtil.h"
#include "db/StandardStore.h"
#include "forms/FormEvaluate.h"
#include "forms/FormStandardPictures.h"
#include "matrix/ZafSetup.h"

namespace korvant {

namespace {

std::string JsonText(const std::string& text) {
  std::string r = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') r += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      r += ' ';
      continue;
    }
    r += c;
  }
  return r + "\"";
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  std::ostringstream s;
  s << std::setprecision(std::numeric_limits<float>::max_digits10) << value;
  return s.str();
}

// ---- evaluate ----

struct EvaluateArgs {
  std::string File;
  bool AllPresets = false, AllMacs = false;
};

std::optional<EvaluateArgs> ParseEvaluate(const std::vector<std::string>& extra,
                                          std::string& error) {
  EvaluateArgs e;
  for (const std::string& a : extra) {
    if (a == "--all-presets") {
      e.AllPresets = true;
    } else if (a == "--all-macs") {
      e.AllMacs = true;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown argument " + a;
      return std::nullopt;
    } else if (e.File.empty()) {
      e.File = a;
    } else {
      error = "evaluate takes one FILE";
      return std::nullopt;
    }
  }
  return e;
}

std::optional<std::string> CheckEvaluate(const CliArgs&, const std::vector<std::string>& extra) {
  std::string error;
  if (!ParseEvaluate(extra, error)) return error;
  return std::nullopt;
}

std::string EvaluationJson(const Context& ctx, const FormEvaluate& form) {
  std::string doc = "{\"file\": " + JsonText(form.File->Path) +
                    ", \"rows\": " + std::to_string(form.File->Rows.size()) +
                    ", \"seconds\": " + JsonNumber(form.Result.Seconds) + ", \"selections\": [";
  for (std::size_t s = 0; s < form.Result.Selections.size(); ++s) {
    const EvaluationSummary& m = form.Result.Summaries[s];
    const ZafOptions& o = form.Result.Selections[s].Options;
    if (s > 0) doc += ", ";
    doc += "{\"label\": " + JsonText(form.Result.Selections[s].Label) +
           ", \"preset\": " + std::to_string(o.ZafSelection) +
           ", \"mac\": " + std::to_string(o.MACTypeFlag) + ", \"n\": " + std::to_string(m.N) +
           ", \"refused\": " + std::to_string(m.Refused) + ", \"mean\": " + JsonNumber(m.Mean) +
           ", \"sd\": " + JsonNumber(m.StandardDeviation) +
           ", \"median\": " + JsonNumber(m.Median) + ", \"within2\": " + JsonNumber(m.Within2) +
           ", \"within5\": " + JsonNumber(m.Within5) + ", \"within10\": " + JsonNumber(m.Within10) +
           ", \"ratios\": [";
    const auto& rows = form.Result.Rows[s];
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const MeasuredKRatio& k = form.File->Rows[r];
      if (r > 0) doc += ", ";
      doc += "{\"row\": " + std::to_string(r + 1) +
             ", \"emitter\": " + JsonText(ZafSymbolOfZ(ctx, k.EmitterZ)) +
             ", \"line\": " + JsonText(ZafLineSymbol(k.XrayLine)) +
             ", \"matrix\": " + JsonText(ZafSymbolOfZ(ctx, k.MatrixZ)) +
             ", \"kv\": " + JsonNumber(k.KiloVolts) + ", \"k_meas\": " + JsonNumber(k.KMeasured) +
             ", \"k_calc\": " + (rows[r].Refused ? "null" : JsonNumber(rows[r].KCalculated)) +
             ", \"ratio\": " + (rows[r].Refused ? "null" : JsonNumber(rows[r].Ratio)) +
             ", \"refusal\": " + JsonText(rows[r].Refusal) + "}";
    }
    doc += "]}";
  }
  return doc + "]}\n";
}

bool RunEvaluate(CliToolRun& run) {
  std::string error;
  const EvaluateArgs e = *ParseEvaluate(run.extra, error);
  FormEvaluate form;
  EvaluateLoad(run.ctx, form);
  if (!e.File.empty()) form.FilePath = e.File;
  form.Set = e.AllPresets && e.AllMacs ? EvaluationSet::Grid
             : e.AllPresets            ? EvaluationSet::AllPresets
             : e.AllMacs               ? EvaluationSet::AllMacTables
                                       : EvaluationSet::Current;
  if (!EvaluateRun(run.ctx, form)) return false;
  if (run.args.Json) run.out << EvaluationJson(run.ctx, form);
  return true;
}

// ---- phirhoz, kv-scan ----

struct CurveArgs {
  std::optional<int> Number;
  bool Csv = false;
  float From = 5.0f, To = 30.0f, Step = 1.0f;
};

std::optional<CurveArgs> ParseCurves(const CliArgs& a, const std::vector<std::string>& extra,
                                     bool scan, std::string& error) {
  CurveArgs c;
  std::vector<std::string> positional;
  for (std::size_t k = 0; k < extra.size(); ++k) {
    const std::string& arg = extra[k];
    if (arg == "--csv") {
      c.Csv = true;
    } else if (scan && (arg == "--from" || arg == "--to" || arg == "--step")) {
      const auto value =
          k + 1 < extra.size() ? ParseFloat(extra[k + 1], NumberForm::Decimal) : std::nullopt;
      if (!value) {
        error = arg + " takes a number";
        return std::nullopt;
      }
      (arg == "--from" ? c.From : arg == "--to" ? c.To : c.Step) = *value;
      ++k;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown argument " + arg;
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  const std::string name = scan ? "kv-scan" : "phirhoz";
  const int given = static_cast<int>(positional.size()) + (a.Composition.given() ? 1 : 0);
  if (given != 1) {
    error = name + " takes NUMBER, FORMULA or --elem SYMBOL:LINE:WT...";
    return std::nullopt;
  }
  if (!positional.empty()) {
    const std::string& p = positional.front();
    if (!p.empty() && p.find_first_not_of("0123456789") == std::string::npos) {
      if (p.size() > 5 || std::stoi(p) < 1 || std::stoi(p) > 32767) {
        error = name + " takes a standard number from 1 to 32767";
        return std::nullopt;
      }
      c.Number = std::stoi(p);
    }
  }
  return c;
}

// The standard (NUMBER, from the open database) or the composition (FORMULA, --elem).
std::optional<Sample> CurveSample(CliToolRun& run, const CurveArgs& c) {
  if (c.Number) {
    if (run.ctx.db.DatabasePath.empty()) {
      run.ctx.ui.warning("korvant-cli", "No standard database is open");
      return std::nullopt;
    }
    Sample s;
    if (!StandardGetMDBStandard(run.ctx, static_cast<int16_t>(*c.Number), s)) return std::nullopt;
    return s;
  }
  CliArgs a = run.args;
  if (!a.Composition.given()) {
    // The formula stands among the command's own arguments.
    for (const std::string& e : run.extra)
      if (e.empty() || e[0] != '-') a.Composition.Formula = e;
  }
  return CalcSample(run.ctx, a);
}

bool RunCurves(CliToolRun& run, bool scan) {
  std::string error;
  const CurveArgs c = *ParseCurves(run.args, run.extra, scan, error);
  const auto sample = CurveSample(run, c);
  if (!sample) return false;
  FormStandardPictures form;
  form.FromKv = c.From;
  form.ToKv = c.To;
  form.StepKv = c.Step;
  if (!StandardPicturesLoad(run.ctx, form, *sample)) return false;
  if (c.Csv) {
    IODumpLog(run.ctx);
    std::string text = scan ? StandardKvCsv(form) : StandardDepthCsv(form);
    std::erase(text, '\r');
    run.out << text;
    return true;
  }
  for (const std::string& line : scan ? StandardKvLines(form) : StandardDepthLines(form))
    IOWriteLog(run.ctx, line);
  return true;
}

std::optional<std::string> CheckPhiRhoZ(const CliArgs& a, const std::vector<std::string>& extra) {
  std::string error;
  if (!ParseCurves(a, extra, false, error)) return error;
  return std::nullopt;
}

std::optional<std::string> CheckKvScan(const CliArgs& a, const std::vector<std::string>& extra) {
  std::string error;
  if (!ParseCurves(a, extra, true, error)) return error;
  return std::nullopt;
}

}  // namespace

void AddEvaluateTools(std::vector<CliTool>& tools) {
  tools.push_back({.Name = "evaluate",
                   .Usage = "  evaluate [FILE] [--all-presets] [--all-macs] [--json]\n"
                            "                           k_calc / k_meas of the measured k-ratios "
                            "of FILE (POUCHOU.DAT)\n"
                            "                           per correction selection\n",
                   .Options = {"--json"},
                   .NeedsDatabase = false,
                   .Check = CheckEvaluate,
                   .Run = RunEvaluate,
                   .OwnsJson = true});
  tools.push_back({.Name = "phirhoz",
                   .Usage = "  phirhoz (NUMBER | FORMULA | --elem SYMBOL:LINE:WT...) [--csv]\n"
                            "                           phi(rho z) curves, generated and "
                            "emitted, of each analysed line\n",
                   .Options = {"--elem", "--weight"},
                   .NeedsDatabase = false,
                   .Check = CheckPhiRhoZ,
                   .Run = [](CliToolRun& run) { return RunCurves(run, false); },
                   .OwnsJson = false});
  tools.push_back({.Name = "kv-scan",
                   .Usage = "  kv-scan (NUMBER | FORMULA | --elem SYMBOL:LINE:WT...) [--from 5 "
                            "--to 30 --step 1] [--csv]\n"
                            "                           k-ratio of each analysed line against "
                            "the beam energy\n",
                   .Options = {"--elem", "--weight"},
                   .NeedsDatabase = false,
                   .Check = CheckKvScan,
                   .Run = [](CliToolRun& run) { return RunCurves(run, true); },
                   .OwnsJson = false});
}

}  // namespace korvant
