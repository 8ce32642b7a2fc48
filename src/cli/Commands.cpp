#include "cli/Commands.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>

#include "app/Conditions.h"
#include "app/Config.h"
#include "app/Context.h"
#include "app/Log.h"
#include "app/LogSinks.h"
#include "app/ProgramFiles.h"
#include "app/Startup.h"
#include "app/UserSettings.h"
#include "chem/Element.h"
#include "chem/Formula.h"
#include "cli/CliTools.h"
#include "cli/CommandsArgs.h"
#include "cli/CommandsJson.h"
#include "core/Format.h"
#include "core/TerminalUi.h"
#include "core/TextUtil.h"
#include "db/FileInfo.h"
#include "db/StandardStore.h"
#include "forms/FormCond.h"
#include "forms/FormMain.h"
#include "forms/GetCmp.h"
#include "forms/StanFormCommands.h"
#include "forms/ZafDialogs.h"

namespace korvant {

namespace {

// The terminal Ui whose file dialogs are answered from the command line in order; an answer
// may be worked out only when the dialog opens (the default database of the program folder).
class CliUi : public TerminalUi {
 public:
  using TerminalUi::TerminalUi;
  void queueFile(std::function<std::optional<std::string>()> answer) {
    files_.push_back(std::move(answer));
  }
  std::optional<std::string> chooseFile(const FileRequest& request) override {
    if (files_.empty()) return std::nullopt;  // nothing given: the dialog is cancelled
    auto answer = std::move(files_.front());
    files_.pop_front();
    auto path = answer();
    if (!path) return path;
    return confirmReplace(request, std::move(*path));
  }

 private:
  std::deque<std::function<std::optional<std::string>()>> files_;
};

// A command-line value that the dialogs refuse: a usage error after their message.
struct Refused {};

// --kv and --takeoff through the conditions dialog, validated as its OK validates them.
void ApplyConditions(Context& ctx, const CliArgs& a) {
  if (!a.KiloVolts && !a.Takeoff) return;
  FormCond form;
  if (!CondLoad(ctx, form)) throw Refused{};
  if (a.KiloVolts) form.KiloVolts = *a.KiloVolts;
  if (a.Takeoff) form.Takeoff = *a.Takeoff;
  if (!CondSave(ctx, form)) throw Refused{};
}

// One option button clicked in a dialog: it must exist and be enabled there.
void Click(Ui& ui, const OptionButtons& buttons, const char* option, int value,
           const std::function<void()>& click) {
  // The range named is that of the buttons a person could click here, not of every button.
  int first = buttons.First + buttons.count(), last = buttons.First - 1;
  for (int b = buttons.First; b < buttons.First + buttons.count(); ++b)
    if (buttons.enabled(b)) first = std::min(first, b), last = std::max(last, b);
  if (value < buttons.First || value >= buttons.First + buttons.count()) {
    ui.warning("korvant-cli", std::string(option) + " takes " + std::to_string(first) + " to " +
                                  std::to_string(last));
    throw Refused{};
  }
  if (!buttons.enabled(value)) {
    ui.warning("korvant-cli", std::string(option) + " " + std::to_string(value) +
                                  " is not available with the other selections" +
                                  (buttons.List == ZafList::Method
                                       ? ""
                                       : " (--preset 0 chooses the individual corrections)"));
    throw Refused{};
  }
  click();
}

// The correction selections through the three selection dialogs, in the order a person
// clicks them: method; preset, then the individual expressions; the MAC table.
void ApplySelections(Context& ctx, const CliArgs& a) {
  Ui& ui = ctx.ui;
  const bool individual = a.Preset || a.Absorption || a.StoppingPower || a.Backscatter ||
                          a.MeanIonization || a.PhiEquation || a.BackscatterCoefficient ||
                          a.Fluorescence || a.ElectronFractions;
  if (a.Method || a.EmpiricalAlpha || individual) {
    FormGetZafAll all;
    if (!ZafSelectionsCommandLoad(ctx, all)) throw Refused{};
    if (a.Method)
      Click(ui, all.Method, "--method", *a.Method, [&] { GetZAFAllClickMethod(all, *a.Method); });
    if (a.EmpiricalAlpha) {
      if (!all.EmpiricalAlphaEnabled) {
        ui.warning("korvant-cli", "--empirical-alpha needs an alpha-factor method (--method 1-3)");
        throw Refused{};
      }
      all.EmpiricalAlphaChecked = true;
    }
    if (individual) {
      FormGetZaf sub;
      if (!GetZAFAllOptions(ctx, all, sub)) throw Refused{};
      if (a.Preset)
        Click(ui, sub.Preset, "--preset", *a.Preset,
              [&] { GetZAFClickPreset(ctx, sub, *a.Preset); });
      if (a.Absorption)
        Click(ui, sub.Absorption, "--abs", *a.Absorption,
              [&] { GetZAFClickAbsorption(sub, *a.Absorption); });
      if (a.Backscatter)
        Click(ui, sub.Backscatter, "--bks", *a.Backscatter,
              [&] { GetZAFClickBackscatter(ctx, sub, *a.Backscatter); });
      const std::pair<OptionButtons*, std::pair<const char*, std::optional<int>>> others[] = {
          {&sub.StoppingPower, {"--stp", a.StoppingPower}},
          {&sub.MeanIonization, {"--mip", a.MeanIonization}},
          {&sub.PhiEquation, {"--phi", a.PhiEquation}},
          {&sub.BackscatterCoefficient, {"--bsc", a.BackscatterCoefficient}},
          {&sub.Fluorescence, {"--flu", a.Fluorescence}}};
      for (const auto& [buttons, option] : others)
        if (option.second)
          Click(ui, *buttons, option.first, *option.second,
                [&] { GetZAFClickOption(*buttons, *option.second); });
      if (a.ElectronFractions) {
        if (!sub.ElectronFractionsEnabled) {
          ui.warning("korvant-cli",
                     "--electron-fractions is not available with this backscatter correction");
          throw Refused{};
        }
        sub.ElectronFractionsChecked = true;
      }
      if (!GetZAFSave(ctx, sub)) throw Refused{};
    }
    if (!GetZAFAllSave(ctx, all)) throw Refused{};
  }
  if (a.MacTable) {
    FormMac mac;
    if (!GetZAFAllLoadMAC(ctx, mac)) throw Refused{};
    Click(ui, mac.Table, "--mac", *a.MacTable, [&] { mac.Table.Selected = *a.MacTable; });
    if (!GetZAFAllSaveMAC(ctx, mac)) throw Refused{};
  }
}

// The Output-menu toggles.
void ApplyOutputOptions(Context& ctx, const CliArgs& a) {
  AppState& app = ctx.app;
  app.DebugMode = app.DebugMode || a.Debug;
  app.ExtendedFormat = app.ExtendedFormat || a.Extended;
  app.CalculateChargeBalance = app.CalculateChargeBalance || a.ChargeBalance;
  app.CalculateRanges = app.CalculateRanges || a.Ranges;
  app.CalculateAlternativeZbars = app.CalculateAlternativeZbars || a.Zbars;
  app.CalculateContinuumAbsorption = app.CalculateContinuumAbsorption || a.Continuum;
  // Each invocation continues the MQ batch and extraction files of the ones before.
  ctx.mq.ContinueEarlierRuns = true;
  ctx.mq.WriteDisplayedFiles = !a.NoMqFiles;
}

// Select the list entries of the given standards, the first of them current. False (after
// the message) when one is not in the list.
bool SelectStandards(Context& ctx, const std::vector<int>& numbers) {
  ListModel& list = ctx.windows.StandardList;
  list.clearSelection();
  list.setCurrentIndex(-1);
  for (int number : numbers) {
    const int index = list.findItemData(number);
    if (index < 0) {
      ctx.ui.warning("korvant-cli", "Standard number " + NumStr(number) +
                                        " is not in the standard list of " + ctx.db.DatabasePath);
      return false;
    }
    list.setSelected(index, true);
    if (list.currentIndex() < 0) list.setCurrentIndex(index);
  }
  return true;
}

// The elements of a composition given as a formula or a weight-percent string.
std::optional<std::vector<CliElement>> ElementsOf(Context& ctx, const CliComposition& c) {
  if (!c.Formula && !c.WeightString) return c.Elements;
  Sample parsed;
  if (!InitSample(ctx.ui, parsed)) return std::nullopt;
  const bool ok = c.Formula ? FormulaFormulaToSample(ctx, *c.Formula, parsed)
                            : FormulaWeightToSample(ctx, *c.WeightString, parsed);
  if (!ok) return std::nullopt;
  std::vector<CliElement> elements;
  for (int i = 1; i <= parsed.ChannelCount; ++i) {
    char weight[32];
    std::snprintf(weight, sizeof weight, "%.9g", static_cast<double>(parsed.WeightPercents[i]));
    elements.push_back({parsed.ElementSymbols[i], "", weight, std::nullopt, std::nullopt});
  }
  return elements;
}

// The composition dialog as a person fills it from the command line: number, name and
// description boxes; the display option; the composition replaced row by row through the
// element dialog, weights typed as elemental percents; then OK. Anything the dialog refuses
// has shown its message; the dialog is then cancelled.
void FillComposition(Context& ctx, const CliArgs& a, FormGetCmp& form) {
  auto cancel = [&] { GetCmpCancel(form); };
  if (a.Number) form.TextNumber = *a.Number;
  if (a.Name) form.TextName = *a.Name;
  if (a.Description) form.TextDescription = *a.Description;
  if (a.DisplayAsOxide && !GetCmpClickDisplayAsOxide(ctx, form, *a.DisplayAsOxide)) return cancel();

  if (a.Composition.given()) {
    const auto elements = ElementsOf(ctx, a.Composition);
    if (!elements) return cancel();
    form.EnterOxide = false;
    // Clearing from the last row keeps the rows before it where they are.
    for (int row = form.Working.ChannelCount; row >= 1; --row) {
      FormSetCmp sub;
      if (!GetCmpSetCmpLoadElement(ctx, form, row, sub) || !GetCmpSetCmpClear(ctx, sub) ||
          !GetCmpSetCmpSave(ctx, form, sub))
        return cancel();
    }
    for (const CliElement& e : *elements) {
      FormSetCmp sub;
      if (!GetCmpSetCmpLoadElement(ctx, form, form.Working.ChannelCount + 1, sub)) return cancel();
      sub.ComboElement = e.Symbol;
      if (!GetCmpSetCmpUpdateCombo(ctx, form, sub)) return cancel();
      if (!e.Line.empty()) sub.ComboXRay = e.Line;
      if (e.Cations || e.Oxygens) {
        if (!sub.CationsEnabled) {
          ctx.ui.warning("korvant-cli",
                         "Cations and oxygens are entered for oxide standards only (--oxide)");
          return cancel();
        }
        sub.ComboCations = std::to_string(*e.Cations);
        sub.ComboOxygens = std::to_string(*e.Oxygens);
      }
      sub.TextComposition = e.Weight;
      if (!GetCmpSetCmpSave(ctx, form, sub)) return cancel();
    }
  }
  if (!GetCmpSaveAll(ctx, form)) cancel();
}

}  // namespace

// A composition that is not in the database, as a standard record (calc).
std::optional<Sample> CalcSample(Context& ctx, const CliArgs& a) {
  Sample s;
  if (!InitSample(ctx.ui, s)) return std::nullopt;
  const CliComposition& c = a.Composition;
  int absorbersOnly = 0;
  if (c.Formula || c.WeightString) {
    const bool ok = c.Formula ? FormulaFormulaToSample(ctx, *c.Formula, s)
                              : FormulaWeightToSample(ctx, *c.WeightString, s);
    if (!ok) return std::nullopt;
  } else {
    if (static_cast<int>(c.Elements.size()) > MaxChannels) {
      ctx.ui.warning("calc", "Too many elements (at most " + std::to_string(MaxChannels) + ")");
      return std::nullopt;
    }
    // LINE "-": an element that only absorbs (no line of its own). Such channels follow
    // the analysed ones, as the unanalysed channels of every sample do.
    std::vector<CliElement> elements = c.Elements;
    std::stable_partition(elements.begin(), elements.end(),
                          [](const CliElement& e) { return e.Line != "-"; });
    int n = 0;
    for (const CliElement& e : elements) {
      const int element = ElementIndex(ctx.chem, e.Symbol);
      if (element == 0) {
        ctx.ui.warning("calc", "Element " + e.Symbol + " is not a valid element symbol");
        return std::nullopt;
      }
      const ElementEntry& entry = ctx.chem.ElementTable[element];
      ++n;
      s.ElementSymbols[n] = entry.Symbol;
      if (e.Line == "-") ++absorbersOnly;
      s.XrayLines[n] = e.Line == "-" ? std::string() : e.Line;
      const auto weight = ParseFloat(e.Weight, NumberForm::Decimal);
      if (!weight) {
        ctx.ui.warning("calc", "Weight " + e.Weight + " of " + e.Symbol + " is not a number");
        return std::nullopt;
      }
      s.WeightPercents[n] = *weight;
      s.NumCations[n] = static_cast<int16_t>(e.Cations.value_or(entry.DefaultCations));
      s.NumOxygens[n] = static_cast<int16_t>(e.Oxygens.value_or(entry.DefaultOxygens));
    }
    s.ChannelCount = static_cast<int16_t>(n);
  }
  s.Name = a.Name.value_or(c.Formula ? *c.Formula : c.WeightString ? *c.WeightString : "");
  s.DisplayAsOxide = a.DisplayAsOxide.value_or(false) ? -1 : 0;
  StandardPrepareLoaded(ctx, s);
  if (absorbersOnly > 0) {
    s.AnalyzedChannelCount = static_cast<int16_t>(s.ChannelCount - absorbersOnly);
    for (int i = s.AnalyzedChannelCount + 1; i <= s.ChannelCount; ++i) s.XrayLines[i].clear();
  }
  if (a.StoichiometricOxygen) s.OxideOrElemental = OxideOrElementalMode::Oxide;
  return s;
}

namespace {

// What a command of the main window's own runs with: the started program, the main window's
// controller, the parsed arguments, the modal dialogs (the composition dialog filled from
// the arguments), and what the run reports back.
struct BuiltinRun {
  Context& ctx;
  CliUi& ui;
  MainWindowState& form;
  const CliArgs& a;
  ModalDialogs& dialogs;
  bool& dialogCancelled;                   // a refusal inside the composition dialog
  std::vector<ListFailure>& listFailures;  // standards list could not calculate
};

// As the List All / List Selected menu commands run it, keeping the failed standards.
bool ListStandards(BuiltinRun& r, int mode) {
  r.ui.statusShow();
  const bool listed = StanFormListStandards(r.ctx, r.form, mode, &r.listFailures);
  r.ui.statusHide();
  return listed;
}

bool RunList(BuiltinRun& r) {
  if (r.a.All) {
    ListModel& list = r.ctx.windows.StandardList;
    list.clearSelection();
    list.setCurrentIndex(list.count() > 0 ? 0 : -1);
    return ListStandards(r, 2);
  }
  return SelectStandards(r.ctx, r.a.Numbers) && ListStandards(r, 1);
}

// The file of export, import and new-db is the answer of the file dialog.
void QueueFileArgument(BuiltinRun& r) {
  r.ui.queueFile([&a = r.a] { return std::optional<std::string>(a.File); });
}

// The commands of the main window's own menus, in the order of the help text: name, whether
// it needs an open standard database, and the menu command it runs (false when it ended
// with the error flag). The tool commands are the table of CliTools().
struct BuiltinCommand {
  std::string_view Name;
  bool NeedsDatabase;
  bool (*Run)(BuiltinRun&);
};

const BuiltinCommand kBuiltinCommands[] = {
    {"names", true, [](BuiltinRun& r) { return StanFormListNames(r.ctx); }},
    {"list", true, RunList},
    {"calc", false,
     [](BuiltinRun& r) {
       const auto sample = CalcSample(r.ctx, r.a);
       return sample && StanFormCalculateSample(r.ctx, r.form, *sample);
     }},
    {"new", true, [](BuiltinRun& r) { return StanFormNew(r.ctx, r.form, r.dialogs); }},
    {"modify", true,
     [](BuiltinRun& r) {
       return SelectStandards(r.ctx, r.a.Numbers) && StanFormModify(r.ctx, r.form, r.dialogs) &&
              !r.dialogCancelled;
     }},
    {"duplicate", true,
     [](BuiltinRun& r) {
       return SelectStandards(r.ctx, r.a.Numbers) && StanFormDuplicate(r.ctx, r.form, r.dialogs);
     }},
    {"delete", true,
     [](BuiltinRun& r) {
       return SelectStandards(r.ctx, r.a.Numbers) &&
              (r.a.Numbers.size() == 1 ? StanFormDeleteSingleStandard(r.ctx, r.form)
                                       : StanFormDeleteSelected(r.ctx, r.form));
     }},
    {"export", true,
     [](BuiltinRun& r) {
       QueueFileArgument(r);
       return MenuFileExport(r.ctx);
     }},
    {"import", true,
     [](BuiltinRun& r) {
       QueueFileArgument(r);
       return MenuFileImport(r.ctx, r.form);
     }},
    {"new-db", false,
     [](BuiltinRun& r) {
       QueueFileArgument(r);
       return MenuFileNew(r.ctx, r.form, r.dialogs);
     }},
    {"selections", false, [](BuiltinRun& r) { return TypeZAFSelections(r.ctx); }},
};

const BuiltinCommand* FindBuiltinCommand(const std::string& name) {
  for (const BuiltinCommand& command : kBuiltinCommands)
    if (command.Name == name) return &command;
  return nullptr;
}

bool NeedsDatabase(const std::string& command) {
  if (const CliTool* tool = FindCliTool(command)) return tool->NeedsDatabase;
  const BuiltinCommand* builtin = FindBuiltinCommand(command);
  return !builtin || builtin->NeedsDatabase;
}

int Usage(std::ostream& err, const std::string& text) {
  err << "korvant-cli: " << text << "\n" << CliUsage();
  return kCliUsage;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const std::string& defaultHome, std::ostream& out,
           std::ostream& err) {
  std::string error;
  std::optional<CliArgs> parsed = ParseCliArgs(args, error);
  if (!parsed) return Usage(err, error);
  // Paths on the command line are taken from the working folder; the start-up chain then
  // makes the program folder the current one.
  for (std::string* path : {&parsed->Home, &parsed->Database, &parsed->File})
    if (!path->empty()) *path = std::filesystem::absolute(*path).string();
  const CliArgs& a = *parsed;
  if (a.Help) {
    out << CliUsage();
    return kCliOk;
  }

  CliUi ui(err);
  ui.setAnswer(a.AnswerAll);
  Context ctx(ui);
  if (a.Version) {
    out << ProgramNameAndVersion(ctx) << "\n";
    return kCliOk;
  }
  const std::string home = a.Home.empty() ? defaultHome : a.Home;
  StreamLogSink terminal(out);
  StringLogSink discarded;  // --json: the document replaces the log text
  ctx.logSink = a.Json ? static_cast<LogSink*>(&discarded) : &terminal;
  MainWindowState form;
  JsonListing json;
  if (a.Json) form.OnDisplayed = [&](const MainWindowState& f) { json.add(ctx, f.Display); };

  bool toolOwnsJson = false;
  // Standards of list that could not be calculated: the document names them, and the
  // command fails.
  std::vector<ListFailure> listFailures;
  auto finish = [&](bool ok) {
    IODumpLog(ctx);
    IOCloseOUTFile(ctx);
    for (const ListFailure& f : listFailures) json.addFailure(f.Number, f.Name, f.Message);
    if (a.Json && (ok || !listFailures.empty()) && !toolOwnsJson) out << json.text();
    return ok ? kCliOk : kCliFailed;
  };

  if (a.Command.empty()) {
    // The start-up links that need no database: the banner of a fresh start.
    const bool started = InitFiles(ctx, home) && InitINI(ctx) && MainInitData(ctx);
    return finish(started);
  }

  // The database dialog of the start-up chain: --db, or STANDARD.MDB of the program folder.
  // A new database is created by File New, which needs none open.
  if (a.Command != "new-db")
    ui.queueFile([&]() -> std::optional<std::string> {
      return a.Database.empty() ? ctx.app.ProgramPath + kStandardDatabaseName : a.Database;
    });
  if (MainStartupChain(ctx, form, home) != StartupResult::Complete) return finish(false);
  // Only when asked: a script's numbers must not depend on what was last chosen in a window.
  if (a.UserSettings)
    if (const auto saved = LoadUserSettings(UserSettingsPath(), CaptureUserSettings(ctx)))
      ApplyUserSettings(ctx, *saved);
  try {
    ApplyConditions(ctx, a);
    ApplySelections(ctx, a);
  } catch (const Refused&) {
    // The refusal's own message has named the value; the usage text would only bury it.
    IODumpLog(ctx);
    err << "korvant-cli: the selections were refused\n";
    return kCliUsage;
  }
  ApplyOutputOptions(ctx, a);
  if (NeedsDatabase(a.Command) && ctx.db.DatabasePath.empty()) {
    ui.warning("korvant-cli", "No standard database is open");
    return finish(false);
  }

  const std::string& c = a.Command;
  ModalDialogs dialogs;
  // A refusal inside the dialog cancels it; Modify displays the standard after a Cancel as
  // well, so the command's result also carries the refusal.
  bool dialogCancelled = false;
  dialogs.Composition = [&](FormGetCmp& dialog) {
    FillComposition(ctx, a, dialog);
    dialogCancelled = dialogCancelled || dialog.Cancelled;
  };
  bool ok = false;
  if (const BuiltinCommand* builtin = FindBuiltinCommand(c)) {
    BuiltinRun run{ctx, ui, form, a, dialogs, dialogCancelled, listFailures};
    ok = builtin->Run(run);
  } else if (const CliTool* tool = FindCliTool(c)) {
    CliToolRun run{ctx, form, a, a.Extra, out};
    toolOwnsJson = tool->OwnsJson;
    ok = tool->Run(run);
  }
  return finish(ok);
}

}  // namespace korvant
