#include "cli/CommandsArgs.h"

#include <charconv>
#include <map>
#include <set>

#include "cli/CliTools.h"
#include "core/TerminalUi.h"
#include "core/TextUtil.h"

namespace korvant {

namespace {

// A whole decimal integer (optionally signed); nullopt for anything else.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

// A number in plain decimal notation, as the program's boxes take them, within the
// single-precision range of the stored values.
bool IsDecimal(const std::string& text) {
  return ParseFloat(text, NumberForm::Decimal).has_value();
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::optional<CliElement> ParseElement(const std::string& text) {
  const std::vector<std::string> f = Split(text, ':');
  if (f.size() != 3 && f.size() != 5) return std::nullopt;
  if (f[0].empty() || !IsDecimal(f[2])) return std::nullopt;
  CliElement e{f[0], f[1], f[2], std::nullopt, std::nullopt};
  if (f.size() == 5) {
    e.Cations = WholeNumber(f[3]);
    e.Oxygens = WholeNumber(f[4]);
    if (!e.Cations || !e.Oxygens) return std::nullopt;
  }
  return e;
}

// Which command takes which of the command options.
const std::map<std::string, std::set<std::string>> kCommandOptions = {
    {"names", {}},
    {"selections", {}},
    {"list", {"--all", "--json"}},
    {"calc",
     {"--json", "--weight", "--elem", "--name", "--oxide", "--elemental",
      "--stoichiometric-oxygen"}},
    {"new",
     {"--weight", "--elem", "--name", "--description", "--oxide", "--elemental", "--number"}},
    {"modify", {"--weight", "--elem", "--name", "--description", "--oxide", "--elemental"}},
    {"duplicate", {"--name", "--description", "--oxide", "--elemental", "--number"}},
    {"delete", {}},
    {"export", {}},
    {"import", {}},
    {"new-db", {}},
};

// The options that choose a correction selection, and the field each fills.
const std::map<std::string, std::optional<int> CliArgs::*> kSelectionTargets = {
    {"--method", &CliArgs::Method},    {"--preset", &CliArgs::Preset},
    {"--abs", &CliArgs::Absorption},   {"--stp", &CliArgs::StoppingPower},
    {"--bks", &CliArgs::Backscatter},  {"--mip", &CliArgs::MeanIonization},
    {"--phi", &CliArgs::PhiEquation},  {"--bsc", &CliArgs::BackscatterCoefficient},
    {"--flu", &CliArgs::Fluorescence}, {"--mac", &CliArgs::MacTable}};

// The global switches.
const std::map<std::string, bool CliArgs::*> kFlags = {
    {"--electron-fractions", &CliArgs::ElectronFractions},
    {"--debug", &CliArgs::Debug},
    {"--extended", &CliArgs::Extended},
    {"--charge-balance", &CliArgs::ChargeBalance},
    {"--ranges", &CliArgs::Ranges},
    {"--zbars", &CliArgs::Zbars},
    {"--continuum", &CliArgs::Continuum},
    {"--empirical-alpha", &CliArgs::EmpiricalAlpha},
    {"--user-settings", &CliArgs::UserSettings},
    {"--no-mq-files", &CliArgs::NoMqFiles}};

// What the argument loop collects besides CliArgs itself.
struct Parsed {
  CliArgs a;
  std::vector<std::string> positional;
  std::vector<std::string> commandOptions;
};

// One argument (and the value it takes) at args[i]; i moves past what it consumed. The usage
// error, or nullopt.
std::optional<std::string> ParseArgument(const std::vector<std::string>& args, std::size_t& i,
                                         Parsed& p) {
  CliArgs& a = p.a;
  const std::string& arg = args[i];
  auto value = [&]() -> std::optional<std::string> {
    if (i + 1 >= args.size()) return std::nullopt;
    return args[++i];
  };
  auto integer = [&](std::optional<int>& target) -> bool {
    const auto text = value();
    if (!text) return false;
    target = WholeNumber(*text);
    return target.has_value();
  };
  auto text = [&](std::optional<std::string>& target) -> bool {
    target = value();
    return target.has_value();
  };

  if (arg == "--help" || arg == "-h") {
    a.Help = true;
  } else if (arg == "--version") {
    a.Version = true;
  } else if (arg == "--home" || arg == "--db") {
    const auto folder = value();
    if (!folder) return arg + (arg == "--home" ? " takes a folder" : " takes a file");
    (arg == "--home" ? a.Home : a.Database) = *folder;
  } else if (arg == "--answer") {
    const auto answer = value();
    a.AnswerAll = answer ? ParseAnswer(*answer) : std::nullopt;
    if (!a.AnswerAll) return "--answer takes yes, no or cancel";
  } else if (arg == "--kv" || arg == "--takeoff") {
    std::optional<std::string>& target = arg == "--kv" ? a.KiloVolts : a.Takeoff;
    if (!text(target) || !IsDecimal(*target)) return arg + " takes a number";
  } else if (const auto target = kSelectionTargets.find(arg); target != kSelectionTargets.end()) {
    if (!integer(a.*target->second)) return arg + " takes a whole number";
  } else if (const auto flag = kFlags.find(arg); flag != kFlags.end()) {
    a.*flag->second = true;
  } else if (arg == "--stoichiometric-oxygen") {
    p.commandOptions.push_back(arg);
    a.StoichiometricOxygen = true;
  } else if (arg == "--all" || arg == "--json" || arg == "--oxide" || arg == "--elemental") {
    p.commandOptions.push_back(arg);
    if (arg == "--all") a.All = true;
    if (arg == "--json") a.Json = true;
    if (arg == "--oxide" || arg == "--elemental") {
      if (a.DisplayAsOxide && *a.DisplayAsOxide != (arg == "--oxide"))
        return "--oxide and --elemental exclude each other";
      a.DisplayAsOxide = arg == "--oxide";
    }
  } else if (arg == "--name" || arg == "--description" || arg == "--number" || arg == "--weight") {
    p.commandOptions.push_back(arg);
    std::optional<std::string>& field = arg == "--name"          ? a.Name
                                        : arg == "--description" ? a.Description
                                        : arg == "--number"      ? a.Number
                                                                 : a.Composition.WeightString;
    if (!text(field)) return arg + " takes a value";
  } else if (arg == "--elem") {
    p.commandOptions.push_back(arg);
    const auto given = value();
    const auto element = given ? ParseElement(*given) : std::nullopt;
    if (!element) return "--elem takes SYMBOL:LINE:WT[:CATIONS:OXYGENS]";
    a.Composition.Elements.push_back(*element);
  } else if (!a.Command.empty() && FindCliTool(a.Command)) {
    a.Extra.push_back(arg);
  } else if (arg.size() > 1 && arg[0] == '-' && !IsDecimal(arg)) {
    return "unknown argument " + arg;
  } else if (a.Command.empty()) {
    a.Command = arg;
  } else {
    p.positional.push_back(arg);
  }
  return std::nullopt;
}

// The positional arguments of a built-in command. The usage error, or nullopt.
std::optional<std::string> CheckCommandArguments(CliArgs& a, std::vector<std::string> positional) {
  const std::string& c = a.Command;
  auto numbers = [&](std::size_t from) -> bool {
    for (std::size_t k = from; k < positional.size(); ++k) {
      const auto n = WholeNumber(positional[k]);
      if (!n || *n < 1 || *n > 32767) return false;
      a.Numbers.push_back(*n);
    }
    return true;
  };
  // A composition: the formula or, after --elem, more element specifications.
  auto composition = [&](std::size_t from) -> bool {
    CliComposition& comp = a.Composition;
    for (std::size_t k = from; k < positional.size(); ++k) {
      if (!comp.Elements.empty()) {
        const auto element = ParseElement(positional[k]);
        if (!element) return false;
        comp.Elements.push_back(*element);
      } else if (!comp.Formula && !comp.WeightString) {
        comp.Formula = positional[k];
      } else {
        return false;
      }
    }
    const int sources =
        (comp.Formula ? 1 : 0) + (comp.WeightString ? 1 : 0) + (comp.Elements.empty() ? 0 : 1);
    return sources <= 1;
  };

  if (c == "names" || c == "selections") {
    if (!positional.empty()) return c + " takes no arguments";
  } else if (c == "list") {
    if (!numbers(0)) return "list takes standard numbers (1 to 32767)";
    if (a.All == !a.Numbers.empty()) return "list takes standard numbers or --all";
  } else if (c == "delete") {
    if (!numbers(0) || a.Numbers.empty()) return "delete takes standard numbers (1 to 32767)";
  } else if (c == "calc" || c == "new") {
    if (!composition(0) || !a.Composition.given())
      return c + " takes FORMULA, --weight WTSTRING or --elem SYMBOL:LINE:WT...";
  } else if (c == "modify" || c == "duplicate") {
    if (positional.empty() || !WholeNumber(positional[0])) return c + " takes a standard number";
    const std::vector<std::string> rest(positional.begin() + 1, positional.end());
    positional.resize(1);
    if (!numbers(0)) return c + " takes a standard number (1 to 32767)";
    positional = rest;
    if (c == "duplicate" && !positional.empty()) return "duplicate takes one standard number";
    if (c == "modify" && !composition(0))
      return "modify takes FORMULA, --weight WTSTRING or --elem SYMBOL:LINE:WT...";
  } else {  // export, import, new-db
    if (positional.size() != 1) return c + " takes one file";
    a.File = positional[0];
  }
  return std::nullopt;
}

}  // namespace

std::optional<CliArgs> ParseCliArgs(const std::vector<std::string>& args, std::string& error) {
  Parsed p;
  CliArgs& a = p.a;
  auto fail = [&](const std::string& text) {
    error = text;
    return std::nullopt;
  };

  for (std::size_t i = 0; i < args.size(); ++i)
    if (const auto problem = ParseArgument(args, i, p)) return fail(*problem);
  if (a.Help || a.Version) return a;
  if (a.Command.empty()) {
    if (!p.commandOptions.empty()) return fail(p.commandOptions.front() + " needs a command");
    return a;
  }

  if (const CliTool* tool = FindCliTool(a.Command)) {
    for (const std::string& option : p.commandOptions)
      if (!tool->Options.contains(option))
        return fail(option + " does not go with the command " + a.Command);
    if (tool->Check)
      if (const auto problem = tool->Check(a, a.Extra)) return fail(*problem);
    return a;
  }
  const auto known = kCommandOptions.find(a.Command);
  if (known == kCommandOptions.end()) return fail("unknown command " + a.Command);
  for (const std::string& option : p.commandOptions)
    if (!known->second.contains(option))
      return fail(option + " does not go with the command " + a.Command);
  if (const auto problem = CheckCommandArguments(a, p.positional)) return fail(*problem);
  return a;
}

}  // namespace korvant
