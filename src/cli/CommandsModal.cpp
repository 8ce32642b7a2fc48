// korvant-cli commands of modal analysis: the groups, phases and standards of the Modal
// Analysis window and its Start, through the same controllers as the window.
#include <charconv>
#include <map>

#include "app/Context.h"
#include "app/Log.h"
#include "cli/CliTools.h"
#include "core/Format.h"
#include "core/ListInput.h"
#include "core/TerminalUi.h"
#include "core/TextUtil.h"
#include "db/ModalGroupStore.h"
#include "forms/FormAddStd.h"
#include "forms/FormModal.h"
#include "modal/ModalRun.h"

namespace korvant {

namespace {

const std::map<std::string, int> kEndMemberTypes = {
    {"none", 0}, {"olivine", 1}, {"feldspar", 2}, {"pyroxene", 3}, {"garnet", 4}};

std::optional<int> wholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool isNumber(const std::string& text) {
  return ListInput::parseNumber(text).has_value() && !Trim(text).empty();
}

// "--option VALUE" pairs and flags of a command's own arguments, and its positionals.
struct ToolArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
};

std::optional<std::string> splitArgs(const std::vector<std::string>& extra,
                                     const std::set<std::string>& valued,
                                     const std::set<std::string>& flags, ToolArgs& out) {
  for (std::size_t i = 0; i < extra.size(); ++i) {
    const std::string& a = extra[i];
    if (valued.contains(a)) {
      if (i + 1 >= extra.size()) return a + " takes a value";
      out.values[a] = extra[++i];
    } else if (flags.contains(a)) {
      out.flags.insert(a);
    } else if (a.size() > 2 && a.starts_with("--")) {
      return "unknown argument " + a;
    } else {
      out.positional.push_back(a);
    }
  }
  return std::nullopt;
}

// The standard numbers of --standards N,N,...
std::optional<std::vector<int>> standardList(const std::string& text) {
  std::vector<int> numbers;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const auto n = wholeNumber(Trim(text.substr(start, comma - start)));
    if (!n || *n < 1 || *n > 32767) return std::nullopt;
    numbers.push_back(*n);
    start = comma + 1;
  }
  return numbers;
}

const std::set<std::string> kGroupValued = {"--minimum-total"};
const std::set<std::string> kGroupFlags = {"--no-normalize", "--no-weight", "--end-members"};
const std::set<std::string> kPhaseValued = {"--standards", "--minimum-vector", "--end-member"};
const std::set<std::string> kRunValued = {"--input", "--output"};

std::optional<std::string> checkModalGroup(const CliArgs&, const std::vector<std::string>& extra) {
  ToolArgs t;
  if (auto problem = splitArgs(extra, kGroupValued, kGroupFlags, t)) return problem;
  if (t.positional.size() != 2 || (t.positional[0] != "new" && t.positional[0] != "delete"))
    return std::string("modal-group takes new NAME or delete GROUP");
  if (t.positional[0] == "delete" && (!t.values.empty() || !t.flags.empty()))
    return std::string("modal-group delete takes no options");
  if (t.values.contains("--minimum-total") && !isNumber(t.values["--minimum-total"]))
    return std::string("--minimum-total takes a number");
  return std::nullopt;
}

std::optional<std::string> checkModalPhase(const CliArgs&, const std::vector<std::string>& extra) {
  ToolArgs t;
  if (auto problem = splitArgs(extra, kPhaseValued, {}, t)) return problem;
  if (t.positional.size() != 2) return std::string("modal-phase takes GROUP NAME");
  const auto numbers =
      t.values.contains("--standards") ? standardList(t.values["--standards"]) : std::nullopt;
  if (!numbers) return std::string("modal-phase needs --standards N,N,...");
  // A phase holds each standard once: a repeat would be dropped without a word.
  for (std::size_t k = 0; k < numbers->size(); ++k)
    for (std::size_t m = 0; m < k; ++m)
      if ((*numbers)[k] == (*numbers)[m])
        return "--standards names standard " + std::to_string((*numbers)[k]) +
               " more than once: give each standard once";
  if (t.values.contains("--minimum-vector") && !isNumber(t.values["--minimum-vector"]))
    return std::string("--minimum-vector takes a number");
  if (t.values.contains("--end-member") &&
      !kEndMemberTypes.contains(ToLower(t.values["--end-member"])))
    return std::string("--end-member takes olivine, feldspar, pyroxene, garnet or none");
  return std::nullopt;
}

std::optional<std::string> checkModalRun(const CliArgs&, const std::vector<std::string>& extra) {
  ToolArgs t;
  if (auto problem = splitArgs(extra, kRunValued, {}, t)) return problem;
  if (t.positional.size() != 1) return std::string("modal takes GROUP");
  return std::nullopt;
}

void writeLines(Context& ctx, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) IOWriteLog(ctx, line);
}

// The Modal Analysis window loaded on the group GROUP (a number or a name).
bool openOnGroup(Context& ctx, FormModal& form, const std::string& group) {
  if (!ModalLoadForm(ctx, form)) return false;
  const auto number = wholeNumber(group);
  const int found = number ? *number : ModalFindGroup(ctx, group);
  if (found <= 0 || form.Groups.findItemData(found) < 0) {
    ctx.ui.warning("korvant-cli",
                   "Modal group " + group + " was not found in " + ctx.db.DatabasePath);
    return false;
  }
  return ModalUpdateListGroups(ctx, form, found);
}

TerminalUi* terminal(Context& ctx) {
  return dynamic_cast<TerminalUi*>(&ctx.ui);
}

bool runModalGroups(CliToolRun& run) {
  Context& ctx = run.ctx;
  ListModel groups(false);
  if (!StandardModalUpdateGroupList(ctx, groups)) return false;
  if (groups.count() == 0) IOWriteLog(ctx, "No modal groups in " + ctx.db.DatabasePath);
  for (const ListEntry& e : groups.entries()) {
    ModalGroup group;
    int16_t number = static_cast<int16_t>(e.ItemData);
    if (!StandardGetModalGroup(ctx, number, group)) return false;
    writeLines(ctx, ModalGroupLines(ctx, group));
  }
  return true;
}

bool runModalGroup(CliToolRun& run) {
  Context& ctx = run.ctx;
  ToolArgs t;
  splitArgs(run.extra, kGroupValued, kGroupFlags, t);
  FormModal form;
  if (t.positional[0] == "delete") {
    if (!openOnGroup(ctx, form, t.positional[1])) return false;
    // The command line names the group to delete: that is the Yes of the question.
    if (!run.args.AnswerAll && terminal(ctx)) terminal(ctx)->setAnswer(Answer::Yes);
    const int16_t number = form.Group.GroupNumber;
    if (!ModalGroupDelete(ctx, form)) return false;
    ListModel groups(false);
    if (!StandardModalUpdateGroupList(ctx, groups)) return false;
    IOWriteLog(ctx, groups.findItemData(number) < 0 ? "Modal group " + NumStr(number) + " deleted"
                                                    : "Modal group " + NumStr(number) + " kept");
    return true;
  }
  if (!ModalLoadForm(ctx, form)) return false;
  if (TerminalUi* ui = terminal(ctx)) ui->queueInput(t.positional[1]);
  if (!ModalGroupNew(ctx, form)) return false;
  if (!t.values.empty() || !t.flags.empty()) {
    if (t.values.contains("--minimum-total")) form.TextMinimumTotal = t.values["--minimum-total"];
    form.CheckNormalize = !t.flags.contains("--no-normalize");
    form.CheckWeight = !t.flags.contains("--no-weight");
    form.CheckDoEndMembers = t.flags.contains("--end-members");
    if (!ModalSaveOptionsGroup(ctx, form)) return false;
  }
  writeLines(ctx, ModalGroupLines(ctx, form.Group));
  return true;
}

bool runModalPhase(CliToolRun& run) {
  Context& ctx = run.ctx;
  ToolArgs t;
  splitArgs(run.extra, kPhaseValued, {}, t);
  FormModal form;
  if (!openOnGroup(ctx, form, t.positional[0])) return false;
  if (TerminalUi* ui = terminal(ctx)) ui->queueInput(t.positional[1]);
  if (!ModalPhaseNew(ctx, form)) return false;

  // The standards through the standards-in-run dialog: select them, Add, OK.
  const std::vector<int> numbers = *standardList(t.values["--standards"]);
  bool added = false;
  const bool stored = ModalStandardAdd(ctx, form, [&](FormAddStd& dialog) {
    ListModel& available = dialog.ListAvailableStandards;
    available.clearSelection();
    for (int n : numbers) {
      const int i = available.findItemData(n);
      if (i < 0) {
        ctx.ui.warning("AddStdCheck",
                       "Standard number " + NumStr(n) + " was not found in " + ctx.db.DatabasePath);
        return;
      }
      available.setSelected(i, true);
    }
    added = AddStdAdd(ctx, dialog) && AddStdSave(ctx, dialog);
  });
  if (!stored || !added) return false;

  if (t.values.contains("--minimum-vector") || t.values.contains("--end-member")) {
    if (t.values.contains("--minimum-vector"))
      form.TextMinimumVector = t.values["--minimum-vector"];
    if (t.values.contains("--end-member"))
      form.OptionEndMember = kEndMemberTypes.at(ToLower(t.values["--end-member"]));
    if (!ModalSaveOptionsPhase(ctx, form)) return false;
  }
  writeLines(ctx, ModalGroupLines(ctx, form.Group));
  return true;
}

bool runModal(CliToolRun& run) {
  Context& ctx = run.ctx;
  ToolArgs t;
  splitArgs(run.extra, kRunValued, {}, t);
  FormModal form;
  if (!openOnGroup(ctx, form, t.positional[0])) return false;
  if (t.values.contains("--input")) form.TextInputDataFile = t.values["--input"];
  if (t.values.contains("--output")) form.TextOutputDataFile = t.values["--output"];
  return ModalStart(ctx, form);
}

}  // namespace

namespace {

CliTool tool(std::string name, std::string usage, decltype(CliTool::Check) check,
             decltype(CliTool::Run) run) {
  CliTool t;
  t.Name = std::move(name);
  t.Usage = std::move(usage);
  t.Check = std::move(check);
  t.Run = std::move(run);
  return t;
}

}  // namespace

void AddModalTools(std::vector<CliTool>& tools) {
  tools.push_back(tool("modal-groups",
                       "  modal-groups             the modal groups of the database with their "
                       "phases and standards\n",
                       nullptr, runModalGroups));
  tools.push_back(
      tool("modal-group",
           "  modal-group new NAME [--minimum-total T] [--no-normalize] [--no-weight]\n"
           "              [--end-members]\n"
           "                           Modal Analysis, Groups New (and Update Group)\n"
           "  modal-group delete GROUP Modal Analysis, Groups Delete (GROUP: number or name)\n",
           checkModalGroup, runModalGroup));
  tools.push_back(
      tool("modal-phase",
           "  modal-phase GROUP NAME --standards N,N,... [--minimum-vector V]\n"
           "              [--end-member olivine|feldspar|pyroxene|garnet]\n"
           "                           Modal Analysis, Phases New with its standards (and Update "
           "Phase)\n",
           checkModalPhase, runModalPhase));
  tools.push_back(tool("modal",
                       "  modal GROUP [--input FILE] [--output FILE]\n"
                       "                           Modal Analysis, Start: fit every point of the "
                       "input data file\n"
                       "                             (default: MODAL.DAT of the user data "
                       "folder)\n",
                       checkModalRun, runModal));
}

}  // namespace korvant
