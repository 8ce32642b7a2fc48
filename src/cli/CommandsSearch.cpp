// korvant-cli find, search and match: the Find Standards, Find Standard and Match Standards
// windows run headless through their controllers. The log text comes first (as the log
// window shows it), then the found list, one item a line, as the window lists it.
#include <charconv>
#include <cstdio>
#include <optional>
#include <ostream>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/Element.h"
#include "chem/Formula.h"
#include "cli/CliTools.h"
#include "core/TextUtil.h"
#include "db/StandardStore.h"
#include "forms/FormFind.h"
#include "forms/FormFind2.h"
#include "forms/FormMatch.h"

namespace korvant {

namespace {

// A typed number, by the one checked conversion of the program (no exponent: "5e1" is
// refused as the dialogs refuse it).
std::optional<float> TypedNumber(const std::string& text) {
  return ParseFloat(text, NumberForm::Decimal);
}

std::string JsonText(const std::string& text) {
  std::string q = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      q += escaped;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

// The found list: its items a line each, or with --json the document
// {"standards": [{"number": n, "name": "...", key: value}, ...]} in list order, every value
// in full single precision.
void PrintFound(CliToolRun& run, const ListModel& list, const std::vector<FoundStandard>& found,
                const char* key) {
  IODumpLog(run.ctx);
  if (!run.args.Json) {
    for (const ListEntry& e : list.entries()) run.out << e.Text << "\n";
    return;
  }
  run.out << "{\"standards\": [";
  for (std::size_t i = 0; i < found.size(); ++i) {
    char value[32];
    std::snprintf(value, sizeof value, "%.9g", static_cast<double>(found[i].Value));
    run.out << (i ? ", " : "") << "{\"number\": " << found[i].Number
            << ", \"name\": " << JsonText(found[i].Name) << ", \"" << key << "\": " << value << "}";
  }
  run.out << "]}\n";
}

// The match command's own arguments.
struct MatchArgs {
  std::optional<std::string> WeightString;
  std::optional<std::string> Formula;
  std::optional<int> Standard;
  std::vector<std::string> Elements;  // SYMBOL:LINE:WT after --elem
  std::optional<std::string> Threshold;
};

std::optional<MatchArgs> ParseMatch(const CliArgs& args, const std::vector<std::string>& extra,
                                    std::string& error) {
  MatchArgs m;
  auto fail = [&](const std::string& text) {
    error = text;
    return std::nullopt;
  };
  if (args.Composition.WeightString) m.WeightString = args.Composition.WeightString;
  for (std::size_t i = 0; i < extra.size(); ++i) {
    const std::string& arg = extra[i];
    const bool hasValue = i + 1 < extra.size();
    if (arg == "--threshold") {
      if (!hasValue || !TypedNumber(extra[i + 1])) return fail("--threshold takes a number");
      m.Threshold = extra[++i];
    } else if (arg == "--formula") {
      if (!hasValue) return fail("--formula takes a formula");
      m.Formula = extra[++i];
    } else if (arg == "--standard") {
      int n = 0;
      const std::string& v = hasValue ? extra[i + 1] : arg;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (!hasValue || ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 32767)
        return fail("--standard takes a standard number (1 to 32767)");
      m.Standard = n;
      ++i;
    } else if (arg.starts_with("--")) {
      return fail("unknown argument " + arg);
    } else if (!args.Composition.Elements.empty()) {
      m.Elements.push_back(arg);  // a further ELEMENT after --elem
    } else if (!m.WeightString) {
      m.WeightString = arg;
    } else {
      return fail("match takes one composition");
    }
  }
  const int sources = (m.WeightString ? 1 : 0) + (m.Formula ? 1 : 0) + (m.Standard ? 1 : 0) +
                      (args.Composition.Elements.empty() ? 0 : 1);
  if (sources != 1) {
    return fail(
        "match takes WTSTRING, --formula FORMULA, --standard N or --elem SYMBOL:LINE:WT...");
  }
  return m;
}

// The unknown of --elem: symbol and elemental weight percent of each element.
bool ElementsToSample(Context& ctx, const CliArgs& args, const std::vector<std::string>& more,
                      Sample& unknown) {
  std::vector<std::pair<std::string, std::string>> elements;
  for (const CliElement& e : args.Composition.Elements) elements.emplace_back(e.Symbol, e.Weight);
  for (const std::string& text : more) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    const std::string weight = second == std::string::npos ? "" : text.substr(second + 1);
    if (second == std::string::npos || !TypedNumber(weight.substr(0, weight.find(':')))) {
      ctx.ui.warning("korvant-cli", "--elem takes SYMBOL:LINE:WT[:CATIONS:OXYGENS], not " + text);
      return false;
    }
    elements.emplace_back(text.substr(0, first), weight.substr(0, weight.find(':')));
  }
  if (!InitSample(ctx.ui, unknown)) return false;
  if (elements.size() > static_cast<std::size_t>(MaxChannels)) {
    ctx.ui.warning("korvant-cli",
                   "Too many elements (at most " + std::to_string(MaxChannels) + ")");
    return false;
  }
  for (const auto& [symbol, weight] : elements) {
    const int element = ElementIndex(ctx.chem, symbol);
    if (element == 0) {
      ctx.ui.warning("korvant-cli", "Element " + symbol + " is not a valid element symbol");
      return false;
    }
    const int c = ++unknown.ChannelCount;
    unknown.ElementSymbols[idx(c)] = ctx.chem.ElementTable[idx(element)].Symbol;
    const auto percent = TypedNumber(weight);
    if (!percent) {
      ctx.ui.warning("korvant-cli", "Weight " + weight + " of " + symbol + " is not a number");
      return false;
    }
    unknown.WeightPercents[idx(c)] = *percent;
  }
  // Named by the elements as typed, the first line of its composition text.
  for (const CliElement& e : args.Composition.Elements)
    unknown.Name += (unknown.Name.empty() ? "" : " ") + e.Symbol + ":" + e.Line + ":" + e.Weight;
  for (const std::string& text : more) unknown.Name += " " + text;
  StandardPrepareLoaded(ctx, unknown);
  return true;
}

bool RunMatch(CliToolRun& run) {
  Context& ctx = run.ctx;
  std::string error;
  const MatchArgs m = *ParseMatch(run.args, run.extra, error);  // checked before start-up
  FormMatch form;
  ListModel& main = ctx.windows.StandardList;
  main.clearSelection();
  main.setCurrentIndex(-1);
  if (m.Standard) {
    const int at = main.findItemData(*m.Standard);
    if (at < 0) {
      ctx.ui.warning("korvant-cli", "Standard number " + std::to_string(*m.Standard) +
                                        " is not in the standard list of " + ctx.db.DatabasePath);
      return false;
    }
    main.setSelected(at, true);
    main.setCurrentIndex(at);
  }
  if (!MatchLoad(ctx, form)) return false;
  if (!m.Standard) {
    // "Enter Unknown", the weight-percent string typed into its dialog; a formula or elements
    // give the unknown directly.
    Sample unknown;
    bool ok = false;
    if (m.WeightString) {
      ok = MatchLoadWeight(ctx, form, [&](FormulaDialog& dialog, Sample& record) {
        dialog.Text = *m.WeightString;
        if (!FormulaSaveWeight(ctx, dialog, record)) FormulaCancel(dialog);
      });
      if (!ok) return false;
    } else {
      ok = m.Formula
               ? InitSample(ctx.ui, unknown) && FormulaFormulaToSample(ctx, *m.Formula, unknown)
               : ElementsToSample(ctx, run.args, m.Elements, unknown);
      if (!ok) return false;
      if (m.Formula) unknown.Name = *m.Formula;
      form.Unknown = unknown;
    }
  }
  if (m.Threshold) form.TextMinimumVector = *m.Threshold;
  if (!MatchStandards(ctx, form)) return false;
  PrintFound(run, form.ListStandards, form.Found, "v");
  return true;
}

}  // namespace

void AddSearchTools(std::vector<CliTool>& tools) {
  tools.push_back(CliTool{
      .Name = "find",
      .Usage =
          "  find SYMBOL LOW HIGH     Find Standards: every standard holding the element with\n"
          "                             LOW <= weight % <= HIGH (0 to 100), by concentration;\n"
          "                             --json: number, name and percent of each\n",
      .Options = {"--json"},
      .NeedsDatabase = true,
      .Check = [](const CliArgs&,
                  const std::vector<std::string>& extra) -> std::optional<std::string> {
        if (extra.size() != 3 || !TypedNumber(extra[1]) || !TypedNumber(extra[2]))
          return "find takes SYMBOL LOW HIGH (weight percents)";
        return std::nullopt;
      },
      .Run =
          [](CliToolRun& run) {
            FormFind form;
            if (!FindLoad(run.ctx, form)) return false;
            form.ComboElement = run.extra[0];
            form.TextLow = run.extra[1];
            form.TextHigh = run.extra[2];
            if (!FindStandards(run.ctx, form)) return false;
            PrintFound(run, form.ListStandards, form.Found, "percent");
            return true;
          },
      .OwnsJson = true});
  tools.push_back(CliTool{
      .Name = "search",
      .Usage = "  search TEXT              Find Standard: the first standard whose name contains\n"
               "                             TEXT (case ignored); exit status 1 when none\n",
      .Options = {},
      .NeedsDatabase = true,
      .Check = [](const CliArgs&,
                  const std::vector<std::string>& extra) -> std::optional<std::string> {
        if (extra.size() != 1) return "search takes one TEXT";
        return std::nullopt;
      },
      .Run =
          [](CliToolRun& run) {
            FormFind2 form;
            const int16_t number = Find2TextChange(run.ctx, form, run.extra[0]);
            if (number == 0) {
              run.ctx.ui.warning("korvant-cli", "No standard name contains " + run.extra[0]);
              return false;
            }
            IODumpLog(run.ctx);
            run.out << StandardGetString(run.ctx, StandardGetRow(run.ctx, number)) << "\n";
            return true;
          },
      .OwnsJson = false});
  tools.push_back(CliTool{
      .Name = "match",
      .Usage =
          "  match WTSTRING | --formula FORMULA | --standard N | --elem ELEMENT... [--threshold "
          "V]\n"
          "                           Match Standards: the standards closest to the unknown (a\n"
          "                             weight-percent string, a formula, a stored standard or\n"
          "                             elements), v (Euclidean distance of the weight\n"
          "                             percents) below V (default 40), best first; --json:\n"
          "                             number, name and v of each\n",
      .Options = {"--json", "--elem", "--weight"},
      .NeedsDatabase = true,
      .Check = [](const CliArgs& args,
                  const std::vector<std::string>& extra) -> std::optional<std::string> {
        std::string error;
        if (!ParseMatch(args, extra, error)) return error;
        return std::nullopt;
      },
      .Run = RunMatch,
      .OwnsJson = true});
}

}  // namespace korvant
