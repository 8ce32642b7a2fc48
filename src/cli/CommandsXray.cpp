// korvant-cli commands of the X-ray family: the line database, the reference tables,
// spectrometer positions and nominal interferences.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/Element.h"
#include "chem/ElementLines.h"
#include "chem/Formula.h"
#include "chem/SampleDefaults.h"
#include "cli/CliTools.h"
#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "forms/FormInterf.h"
#include "forms/FormXray.h"
#include "forms/XrayTables.h"
#include "xray/Crystals.h"
#include "xray/Positions.h"

namespace korvant {

namespace {

// Options of the form --name VALUE and bare flags, in any order.
struct Options {
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::vector<std::string> positional;
};

std::optional<Options> ParseOptions(const std::vector<std::string>& extra,
                                    const std::set<std::string>& valued,
                                    const std::set<std::string>& bare, std::string& error) {
  Options o;
  for (std::size_t k = 0; k < extra.size(); ++k) {
    const std::string& a = extra[k];
    if (valued.contains(a)) {
      if (k + 1 >= extra.size()) {
        error = a + " takes a value";
        return std::nullopt;
      }
      o.values[a] = extra[++k];
    } else if (bare.contains(a)) {
      o.flags.insert(a);
    } else if (a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1]))) {
      error = "unknown argument " + a;
      return std::nullopt;
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
}

bool IsNumber(const std::string& text) {
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return !text.empty() && end != nullptr && *end == '\0';
}

std::string JsonText(const std::string& text) {
  std::string r = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') r += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      r += c == '\t' ? "\\t" : " ";
      continue;
    }
    r += c;
  }
  return r + "\"";
}

std::string JsonNumber(float value) {
  std::ostringstream s;
  s << std::setprecision(std::numeric_limits<float>::max_digits10) << value;
  return s.str();
}

// ---- xray ----

const std::set<std::string> kXrayValued = {"--from", "--to", "--min-intensity", "--element"};

std::optional<std::string> CheckXray(const CliArgs&, const std::vector<std::string>& extra) {
  std::string error;
  const auto o = ParseOptions(extra, kXrayValued, {"--edges"}, error);
  if (!o) return error;
  if (!o->positional.empty()) return "xray takes no argument " + o->positional.front();
  if (!o->values.contains("--from") || !o->values.contains("--to"))
    return "xray takes --from A --to B";
  for (const char* n : {"--from", "--to", "--min-intensity"})
    if (o->values.contains(n) && !IsNumber(o->values.at(n)))
      return std::string(n) + " takes a number";
  return std::nullopt;
}

bool RunXray(CliToolRun& run) {
  std::string error;
  const Options o = *ParseOptions(run.extra, kXrayValued, {"--edges"}, error);
  Context& ctx = run.ctx;
  FormXray form;
  if (!XrayGetDatabase(ctx, form)) return false;
  form.TextStartAngstroms = o.values.at("--from");
  form.TextStopAngstroms = o.values.at("--to");
  if (o.values.contains("--min-intensity"))
    form.TextMinimumIntensity = o.values.at("--min-intensity");
  form.AbsorptionEdges = o.flags.contains("--edges");
  if (!XrayLoadNewRange(ctx, form)) return false;
  const bool highlight = o.values.contains("--element");
  if (highlight) {
    form.ComboElement = o.values.at("--element");
    XrayHighlightElement(form);
  }
  IODumpLog(ctx);  // the log so far before the list
  if (run.args.Json) {
    std::string doc = "{\"threshold\": " + JsonNumber(form.Threshold) + ", \"rows\": [";
    for (std::size_t k = 0; k < form.Rows.size(); ++k) {
      const XrayRow& r = form.Rows[k];
      if (highlight && !form.List.entry(static_cast<int>(k)).Selected) continue;
      if (doc.back() == '}') doc += ", ";
      doc += "{\"z\": " + std::to_string(r.AtomNum) + ", \"symbol\": " + JsonText(r.Symbol) +
             ", \"line\": " + JsonText(Trim(r.Line)) + ", \"order\": " + std::to_string(r.Order) +
             ", \"lambda\": " + JsonNumber(r.Lambda) + ", \"energy\": " + JsonNumber(r.Energy) +
             ", \"intensity\": " + JsonNumber(r.Intensity) +
             ", \"edge\": " + (r.AbsEdge == "ABS" ? "true" : "false") +
             ", \"reference\": " + JsonText(r.Reference) + "}";
    }
    run.out << doc << "]}\n";
    return true;
  }
  // The list as "Copy to Clipboard" gives it (with --element: the selected rows).
  // Line ends as the terminal log writes them.
  std::string text = XrayListText(form, highlight ? 2 : 1);
  std::erase(text, '\r');
  run.out << text;
  return true;
}

// ---- xray-table ----

std::optional<std::string> CheckXrayTable(const CliArgs&, const std::vector<std::string>& extra) {
  std::string error;
  const auto o = ParseOptions(extra, {}, {"--angstrom"}, error);
  if (!o) return error;
  const auto& p = o->positional;
  if (p.empty()) return "xray-table takes emission, edges, yields or mac SYMBOL";
  if (p[0] == "mac") {
    if (p.size() != 2) return "xray-table mac takes one element symbol";
    if (o->flags.contains("--angstrom")) return "--angstrom does not go with xray-table mac";
    return std::nullopt;
  }
  if (p[0] != "emission" && p[0] != "edges" && p[0] != "yields")
    return "xray-table takes emission, edges, yields or mac SYMBOL";
  if (p.size() != 1) return "xray-table " + p[0] + " takes no further argument";
  if (p[0] == "yields" && o->flags.contains("--angstrom"))
    return "--angstrom does not go with xray-table yields";
  return std::nullopt;
}

bool RunXrayTable(CliToolRun& run) {
  std::string error;
  const Options o = *ParseOptions(run.extra, {}, {"--angstrom"}, error);
  const std::string& kind = o.positional[0];
  const XrayTable table = kind == "emission" ? XrayTable::Emission
                          : kind == "edges"  ? XrayTable::Edge
                          : kind == "yields" ? XrayTable::FluorescentYield
                                             : XrayTable::Mac;
  const XrayTableUnit unit =
      o.flags.contains("--angstrom") ? XrayTableUnit::Angstroms : XrayTableUnit::KeV;
  return XrayWriteTable(run.ctx, table, unit, kind == "mac" ? o.positional[1] : "");
}

// ---- position ----

std::optional<std::string> CheckPosition(const CliArgs&, const std::vector<std::string>& extra) {
  std::string error;
  const auto o = ParseOptions(extra, {"--order"}, {}, error);
  if (!o) return error;
  if (o->positional.size() != 3) return "position takes SYMBOL LINE CRYSTAL";
  if (o->values.contains("--order")) {
    const std::string& n = o->values.at("--order");
    if (!IsNumber(n) || std::stod(n) != std::floor(std::stod(n)) || std::stod(n) < 1 ||
        std::stod(n) > 10)
      return "--order takes a whole number from 1 to 10";
  }
  return std::nullopt;
}

bool RunPosition(CliToolRun& run) {
  std::string error;
  const Options o = *ParseOptions(run.extra, {"--order"}, {}, error);
  Context& ctx = run.ctx;
  const std::string& symbol = o.positional[0];
  const std::string& line = o.positional[1];
  const std::string& crystalName = o.positional[2];
  const int order = o.values.contains("--order") ? std::stoi(o.values.at("--order")) : 1;
  const auto energy = XrayGetKevLambda(ctx, symbol, line);
  if (!energy) return false;
  const auto crystal = FindCrystalParameters(ctx, crystalName);
  if (!crystal) return false;

  // A channel of the line on each spectrometer that carries the crystal.
  Sample s;
  s.ChannelCount = s.AnalyzedChannelCount = 1;
  s.ElementSymbols[1] = symbol;
  s.XrayLines[1] = line;
  s.CrystalNames[1] = crystal->Name;
  s.Crystal2d[1] = crystal->TwoD;
  s.CrystalK[1] = crystal->K;
  s.XrayLineIndexes[1] = static_cast<int16_t>(XrayLineIndex(line));
  bool any = false;
  IOWriteLog(ctx, "");
  const int z = ElementIndex(ctx.chem, symbol);
  IOWriteLog(ctx, "Spectrometer positions of " + ctx.chem.ElementTable[z].DisplaySymbol + " " +
                      ToLower(Trim(line)) + " (" + NumStr(energy->Kev) + " KeV," +
                      NumStr(energy->Lambda) + " A) on " + crystal->Name +
                      " (2d =" + NumStr(crystal->TwoD) + ", k =" + NumStr(crystal->K) + "), order" +
                      NumStr(order));
  for (int sp = 1; sp <= ctx.app.NumberOfTunableSpecs; ++sp) {
    const auto index = SpectrometerCrystalIndex(ctx, sp, crystal->Name);
    if (!index) return false;
    if (*index == 0) continue;
    any = true;
    s.SpectrometerNumbers[1] = static_cast<int16_t>(sp);
    const auto on = XrayCalculatePositions(ctx, PositionMode::OnPeak, sp, order, crystal->TwoD,
                                           crystal->K, energy->Lambda);
    if (!on) return false;
    s.OnPeakPositions[1] = *on;
    const auto high = XrayCalculatePositions(ctx, PositionMode::HighOffPeak, sp, order,
                                             crystal->TwoD, crystal->K, *on);
    const auto low = XrayCalculatePositions(ctx, PositionMode::LowOffPeak, sp, order, crystal->TwoD,
                                            crystal->K, *on);
    if (!high || !low) return false;
    const auto inBounds = MotorPositionInBounds(ctx, sp, *on);
    if (!inBounds) return false;
    IOWriteLog(ctx, "Spectrometer" + NumStr(sp) + ", crystal" + NumStr(*index) + ":" +
                        (*inBounds ? "" : " on-peak position outside the motor limits"));
    if (!*inBounds)
      IOWriteLog(ctx, "The line is outside the range of this spectrometer (motor limits " +
                          Trim(AutoFormatColumn(ctx.xray.Hardware.Motors.LowLimits[sp])) + " to " +
                          Trim(AutoFormatColumn(ctx.xray.Hardware.Motors.HighLimits[sp])) +
                          "): choose another crystal or order.");
    IOWriteLog(ctx, "                 Position Angstroms");
    const std::pair<const char*, float> rows[] = {
        {"On Peak    ", *on}, {"High Off Peak", *high}, {"Low Off Peak ", *low}};
    for (const auto& [label, position] : rows) {
      const auto lambda = XrayConvertSpecAng(ctx, ConvertMode::ToAngstroms, 1, position, s);
      const auto rowInBounds = MotorPositionInBounds(ctx, sp, position);
      if (!lambda || !rowInBounds) return false;
      std::string name = label;
      name.resize(16, ' ');
      IOWriteLog(ctx, name + AutoFormatColumn(position) + " " + AutoFormatColumn(*lambda) +
                          (*rowInBounds ? "" : "  outside the motor limits"));
    }
  }
  if (!any) {
    ctx.ui.warning("position", "Crystal " + crystal->Name + " is on no spectrometer");
    return false;
  }
  return true;
}

// ---- interferences ----

const std::set<std::string> kInterfValued = {
    "--formula",         "--mode", "--element", "--range-fraction", "--peak-width",
    "--minimum-overlap", "--pha"};

std::optional<std::string> CheckInterferences(const CliArgs& a,
                                              const std::vector<std::string>& extra) {
  std::string error;
  const auto o = ParseOptions(extra, kInterfValued, {}, error);
  if (!o) return error;
  const int given = static_cast<int>(o->positional.size()) + (a.Composition.WeightString ? 1 : 0) +
                    (o->values.contains("--formula") ? 1 : 0);
  if (given != 1 || !a.Composition.Elements.empty())
    return "interferences takes NUMBER, --weight WTSTRING or --formula F";
  if (o->positional.size() == 1) {
    const std::string& n = o->positional[0];
    if (n.find_first_not_of("0123456789") != std::string::npos || n.size() > 5 ||
        std::stoi(n) < 1 || std::stoi(n) > 32767)
      return "interferences takes a standard number from 1 to 32767";
  }
  if (o->values.contains("--mode")) {
    const std::string& m = o->values.at("--mode");
    if (m != "on" && m != "high" && m != "low") return "--mode takes on, high or low";
  }
  return std::nullopt;
}

std::string InterfJson(const std::vector<InterfChannel>& channels, PositionMode mode) {
  std::string doc = std::string("{\"mode\": \"") +
                    (mode == PositionMode::OnPeak        ? "on"
                     : mode == PositionMode::HighOffPeak ? "high"
                                                         : "low") +
                    "\", \"channels\": [";
  for (std::size_t c = 0; c < channels.size(); ++c) {
    const InterfChannel& ch = channels[c];
    if (c > 0) doc += ", ";
    doc += "{\"channel\": " + std::to_string(ch.Channel) + ", \"symbol\": " + JsonText(ch.Symbol) +
           ", \"line\": " + JsonText(ch.Line) + ", \"crystal\": " + JsonText(ch.Crystal) +
           ", \"lambda\": " + JsonNumber(ch.Lambda) + ", \"position\": " + JsonNumber(ch.Position) +
           ", \"weight_percent\": " + JsonNumber(ch.WeightPercent) + ", \"interferences\": [";
    for (std::size_t h = 0; h < ch.Hits.size(); ++h) {
      const InterfHit& hit = ch.Hits[h];
      if (h > 0) doc += ", ";
      doc += "{\"symbol\": " + JsonText(hit.Symbol) + ", \"line\": " + JsonText(hit.Line) +
             ", \"order\": " + std::to_string(hit.Order) +
             ", \"lambda\": " + JsonNumber(hit.Lambda) +
             ", \"position\": " + JsonNumber(hit.Position) +
             ", \"percent\": " + JsonNumber(hit.Percent) + "}";
    }
    doc += "]}";
  }
  return doc + "]}\n";
}

bool RunInterferences(CliToolRun& run) {
  std::string error;
  const Options o = *ParseOptions(run.extra, kInterfValued, {}, error);
  Context& ctx = run.ctx;
  FormInterf form;
  if (!o.positional.empty()) {
    if (ctx.db.DatabasePath.empty()) {
      ctx.ui.warning("korvant-cli", "No standard database is open");
      return false;
    }
    ListModel& list = ctx.windows.StandardList;
    const int at = list.findItemData(std::stoi(o.positional[0]));
    if (at < 0) {
      ctx.ui.warning("korvant-cli", "Standard " + o.positional[0] + " is not in the database");
      return false;
    }
    list.clearSelection();
    list.setSelected(at, true);
    list.setCurrentIndex(at);
    if (!InterfLoad(ctx, form)) return false;
  } else {
    // An unknown, as "Enter Unknown" takes it.
    form.Open = true;
    InitSample(ctx.ui, form.Working);
    InterfSetAllElements(form, true);
    InterfShowSettings(ctx, form);
    FormulaDialog dialog =
        run.args.Composition.WeightString ? FormulaNewWeightDialog() : FormulaNewFormulaDialog("");
    Sample record;
    if (run.args.Composition.WeightString) {
      dialog.Text = *run.args.Composition.WeightString;
      if (!FormulaSaveWeight(ctx, dialog, record)) return false;
    } else {
      dialog.Text = o.values.at("--formula");
      if (!FormulaSaveFormula(ctx, dialog, record)) return false;
      SampleLoadDefaults(ctx, record);  // lines and crystals, as the weight string gets them
    }
    if (!InterfLoadWeight(ctx, form, &record)) return false;
  }
  if (o.values.contains("--mode")) {
    const std::string& m = o.values.at("--mode");
    form.Mode = m == "high"  ? PositionMode::HighOffPeak
                : m == "low" ? PositionMode::LowOffPeak
                             : PositionMode::OnPeak;
  }
  if (o.values.contains("--element")) {
    InterfSetAllElements(form, false);
    form.ElementIndex = -1;
    for (std::size_t k = 0; k < form.ElementItems.size(); ++k)
      if (TextEqualNoCase(form.ElementItems[k], o.values.at("--element")))
        form.ElementIndex = static_cast<int>(k);
    if (form.ElementIndex < 0) {
      ctx.ui.warning("korvant-cli",
                     "Element " + o.values.at("--element") + " is not in the composition");
      return false;
    }
  }
  const std::pair<const char*, std::string*> boxes[] = {
      {"--range-fraction", &form.TextRangeFraction},
      {"--peak-width", &form.TextPeakWidth},
      {"--minimum-overlap", &form.TextMinimumOverlap},
      {"--pha", &form.TextPha}};
  for (const auto& [name, box] : boxes)
    if (o.values.contains(name)) *box = o.values.at(name);
  std::vector<InterfChannel> channels;
  if (!InterfSave(ctx, form, &channels)) return false;
  if (run.args.Json) run.out << InterfJson(channels, form.Mode);
  return true;
}

}  // namespace

void AddXrayTools(std::vector<CliTool>& tools) {
  tools.push_back({.Name = "xray",
                   .Usage = "  xray --from A --to B [--kv KV] [--min-intensity I] [--edges] "
                            "[--element SYM]\n"
                            "                           lines of XRAY.MDB between two "
                            "wavelengths (angstroms)\n",
                   .Options = {"--json"},
                   .NeedsDatabase = false,
                   .Check = CheckXray,
                   .Run = RunXray,
                   .OwnsJson = true});
  tools.push_back({.Name = "xray-table",
                   .Usage = "  xray-table emission|edges|yields [--angstrom]\n"
                            "  xray-table mac SYMBOL    reference tables of line and edge "
                            "energies, yields and MACs\n",
                   .Options = {},
                   .NeedsDatabase = false,
                   .Check = CheckXrayTable,
                   .Run = RunXrayTable,
                   .OwnsJson = false});
  tools.push_back({.Name = "position",
                   .Usage = "  position SYMBOL LINE CRYSTAL [--order N]\n"
                            "                           on-peak and off-peak spectrometer "
                            "positions of a line\n",
                   .Options = {},
                   .NeedsDatabase = false,
                   .Check = CheckPosition,
                   .Run = RunPosition,
                   .OwnsJson = false});
  tools.push_back(
      {.Name = "interferences",
       .Usage = "  interferences (NUMBER | --weight WTSTRING | --formula F) [--mode on|high|low]\n"
                "        [--element SYM] [--range-fraction F] [--peak-width W] "
                "[--minimum-overlap P] [--pha D]\n"
                "                           nominal WDS interferences of a composition\n",
       .Options = {"--json", "--weight"},
       .NeedsDatabase = false,
       .Check = CheckInterferences,
       .Run = RunInterferences,
       .OwnsJson = true});
}

}  // namespace korvant
