#include "forms/StanFormCommands.h"

#include <filesystem>
#include <vector>

#include "app/Context.h"
#include "app/FileDialogs.h"
#include "app/Log.h"
#include "core/Failure.h"
#include "core/FileReplace.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "db/FileInfo.h"
#include "db/StandardDatabase.h"
#include "db/StandardStore.h"
#include "forms/GetCmp.h"
#include "forms/StandardAsker.h"

namespace korvant {

namespace {

// The standard number of the list's current entry; nullopt when the list has none.
std::optional<int16_t> CurrentNumber(const Context& ctx) {
  const ListModel& list = ctx.windows.StandardList;
  if (list.currentIndex() < 0) return std::nullopt;
  return static_cast<int16_t>(list.entry(list.currentIndex()).ItemData);
}

// Show the composition dialog; true when it closed by OK.
bool RunComposition(const ModalDialogs& dialogs, FormGetCmp& dialog) {
  if (dialogs.Composition) dialogs.Composition(dialog);
  if (dialog.Open) GetCmpCancel(dialog);
  return !dialog.Cancelled;
}

// Standard index and list rebuilt from the database and the given standard selected. Run
// after every change to the database, also when the display that came before it failed,
// so that the list never shows a standard that is gone or hides one that was stored.
bool ReloadAndSelect(Context& ctx, int16_t number) {
  Hourglass busy(ctx.ui);
  if (!StandardGetMDBIndex(ctx) || !StandardLoadList(ctx, ctx.windows.StandardList)) return false;
  StandardSelectList(number, ctx.windows.StandardList);
  return true;
}

// After a standard was stored: show it and reload the list. When that fails (another program
// holding the database past the wait, a damaged file) the store still happened, and the box
// says so, so that nobody stores it a second time.
bool ShowStored(Context& ctx, MainWindowState& form, int16_t number) {
  const bool shown = number <= 0 || StanFormCalculate(ctx, form, number);
  const bool reloaded = ReloadAndSelect(ctx, number);
  if (number > 0 && (!reloaded || !shown))
    ctx.ui.warning("StanFormStored", "Standard number " + std::to_string(number) +
                                         " was stored in " + ctx.db.DatabasePath +
                                         ", but it could not be " +
                                         (reloaded ? "shown" : "listed") +
                                         " afterwards (see the message before this one).");
  return reloaded && shown;
}

// "number name" of a standard of the index, for the log line of a delete.
std::string IndexEntryText(const Context& ctx, int16_t number) {
  if (const int row = StandardGetRow(ctx, number); row > 0)
    return std::to_string(number) + " " + ctx.db.StandardIndex.Rows[idx(row)].Name;
  return std::to_string(number);
}

// One log line naming what a delete removed, so the log keeps the record of it.
void LogDeleted(Context& ctx, const std::vector<std::string>& standards) {
  if (standards.empty()) return;
  std::string line = standards.size() == 1 ? "Standard deleted from " : "Standards deleted from ";
  line += ctx.db.DatabasePath + ":";
  for (std::size_t i = 0; i < standards.size(); ++i) line += (i == 0 ? " " : ", ") + standards[i];
  IOWriteLog(ctx, line);
}

bool ReloadAfterDelete(Context& ctx, MainWindowState& form) {
  StanFormClear(ctx, form);
  Hourglass busy(ctx.ui);
  const bool reloaded = StandardGetMDBIndex(ctx) && StandardLoadList(ctx, ctx.windows.StandardList);
  StanFormUpdate(ctx, form);
  return reloaded;
}

// The warning before deleting from the default database, which the acquisition programs'
// databases refer to. OK / Cancel with Cancel preselected: only Yes goes on.
bool ConfirmDefaultDatabaseDelete(Context& ctx, const std::string& title) {
  if (ToUpper(FileNameOf(ctx.db.DatabasePath)) != kStandardDatabaseName) return true;
  // OK/Cancel with Cancel preselected: a stray Enter deletes nothing.
  return ctx.ui.confirm(title,
                        "Warning- The user should be aware that deleting a standard composition "
                        "from the default Standard Database that is also referenced by a "
                        "Quellmark Database file, will result in the Quellmark Database file "
                        "being unusable. Be sure that the standard to be deleted is not used by "
                        "any Quellmark Database files.",
                        false);
}

}  // namespace

bool StanFormNew(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs) {
  return guard(ctx.ui, "StanFormNew", [&] {
    if (ctx.db.StandardIndex.Count >= MaxStandards) {
      ctx.ui.warning("StanFormNew",
                     "There are too many standards already in the standard database");
      return false;
    }
    Sample& standard = form.Display.StandardOnDisplay;
    if (!InitSample(ctx.ui, standard)) return false;
    standard.Name = "Standard Name";
    standard.Description = "Standard Description";

    FormGetCmp dialog;
    if (!GetCmpLoad(ctx, dialog, standard, kGetCmpModeNew)) return false;
    if (!RunComposition(dialogs, dialog)) return false;
    if (!GetCmpReturn(ctx, dialog, standard)) return false;
    return ShowStored(ctx, form, standard.Number);
  });
}

bool StanFormModify(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs) {
  return guard(ctx.ui, "StanFormModify", [&] {
    const auto number = CurrentNumber(ctx);
    if (!number) return true;
    Sample& standard = form.Display.StandardOnDisplay;
    if (!StandardGetMDBStandard(ctx, *number, standard)) return false;
    FormGetCmp dialog;
    if (!GetCmpLoad(ctx, dialog, standard, kGetCmpModeModify)) return false;
    RunComposition(dialogs, dialog);  // displayed again also after Cancel
    if (!GetCmpReturn(ctx, dialog, standard)) return false;
    const bool shown = StanFormCalculate(ctx, form, *number);
    return ReloadAndSelect(ctx, *number) && shown;
  });
}

bool StanFormDuplicate(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs) {
  return guard(ctx.ui, "StanFormDuplicate", [&] {
    const auto number = CurrentNumber(ctx);
    if (!number) return true;
    Sample& standard = form.Display.StandardOnDisplay;
    if (!StandardGetMDBStandard(ctx, *number, standard)) return false;
    FormGetCmp dialog;
    if (!GetCmpLoad(ctx, dialog, standard, kGetCmpModeNew)) return false;
    if (!RunComposition(dialogs, dialog)) return false;
    if (!GetCmpReturn(ctx, dialog, standard)) return false;
    return ShowStored(ctx, form, standard.Number);
  });
}

bool StanFormDeleteSingleStandard(Context& ctx, MainWindowState& form) {
  return guard(ctx.ui, "StanFormDeleteSingleStandard", [&] {
    const auto number = CurrentNumber(ctx);
    if (!number) return true;
    if (ctx.windows.StandardList.selectedCount() >= 2) {
      ctx.ui.warning("StanFormDeleteSingleStandard",
                     "More than one standard is selected in the standard list. Select a single "
                     "standard and try again.");
      return false;
    }
    if (!ConfirmDefaultDatabaseDelete(ctx, "StanFormDeleteSingleStandards")) return false;
    const std::string text = IndexEntryText(ctx, *number);
    StandardAsker asker(ctx.ui);
    if (!StandardDeleteRecord(ctx, *number, asker.question())) return false;
    LogDeleted(ctx, {text});
    return ReloadAfterDelete(ctx, form);
  });
}

bool StanFormDeleteSelected(Context& ctx, MainWindowState& form) {
  return guard(ctx.ui, "StanFormDeleteSelected", [&] {
    if (!CurrentNumber(ctx)) return true;
    if (!ConfirmDefaultDatabaseDelete(ctx, "StanFormDeleteSelectedStandards")) return false;
    std::vector<int16_t> numbers;
    for (const ListEntry& e : ctx.windows.StandardList.entries())
      if (e.Selected) numbers.push_back(static_cast<int16_t>(e.ItemData));
    // One transaction: every standard answered Yes is deleted, or (a Cancel, a failure, a
    // killed program) none, and the box says so.
    StandardBatchResult result;
    bool deleted = false;
    {
      StandardAsker asker(ctx.ui);
      deleted = StandardDeleteRecords(ctx, numbers, asker.question(), result);
    }
    if (!deleted)
      ctx.ui.warning("StanFormDeleteSelected", "No standard was deleted: the database " +
                                                   ctx.db.DatabasePath + " is as it was.");
    std::vector<std::string> texts;
    for (const int16_t number : result.Deleted) texts.push_back(IndexEntryText(ctx, number));
    LogDeleted(ctx, texts);
    return ReloadAfterDelete(ctx, form) && deleted;
  });
}

bool StanFormListNames(Context& ctx) {
  return guard(ctx.ui, "StanFormListNames", [&] {
    IOWriteLog(ctx, "");
    for (const ListEntry& e : ctx.windows.StandardList.entries()) IOWriteLog(ctx, e.Text);
    IOWriteLog(ctx, "");
    return StandardIndexComplete(ctx, "StanFormListNames", true);
  });
}

bool StanFormListStandards(Context& ctx, MainWindowState& form, int mode,
                           std::vector<ListFailure>* failures) {
  std::vector<ListFailure> failed;
  int total = 0;
  const bool completed = guard(ctx.ui, "StanFormListStandards", [&] {
    if (mode != 1 && !StandardIndexComplete(ctx, "StanFormListStandards", true)) return false;
    // List Selected works on the selection; List All lists every standard whatever is
    // selected or current (none is, after File Close and a new open).
    if (mode == 1 && !CurrentNumber(ctx)) return true;
    StandardReadSession reading(ctx);  // one open file for every standard listed
    // A copy: displaying a standard does not change the list, but the loop must not depend
    // on that.
    const std::vector<ListEntry> entries = ctx.windows.StandardList.entries();
    total = mode == 1 ? ctx.windows.StandardList.selectedCount() : ctx.db.StandardIndex.Count;
    int n = 0;
    for (std::size_t position = 0; position < entries.size(); ++position) {
      const ListEntry& e = entries[position];
      if (mode == 1 && !e.Selected) continue;
      n = mode == 1 ? n + 1 : static_cast<int>(position) + 1;
      ctx.ui.statusSetText("Calculating Standard " + NumStr(e.ItemData) + " (" + NumStr(n) +
                           " of " + NumStr(total) + ")");
      ctx.ui.pumpEvents();
      if (ctx.ui.statusCancelled()) return false;
      const int boxes = ctx.ui.boxesShown();
      if (StanFormCalculate(ctx, form, static_cast<int16_t>(e.ItemData))) continue;
      // One standard that cannot be calculated does not hide the others.
      const StandardRow* row = nullptr;
      if (const int r = StandardGetRow(ctx, static_cast<int16_t>(e.ItemData)); r > 0)
        row = &ctx.db.StandardIndex.Rows[idx(r)];
      ListFailure f{e.ItemData, row ? row->Name : std::string(),
                    ctx.ui.boxesShown() > boxes ? ctx.ui.lastBox() : std::string("refused")};
      IOWriteLog(ctx, "");
      IOWriteLog(ctx, "Standard " + NumStr(f.Number) + " " + f.Name +
                          " could not be calculated: " + f.Message);
      failed.push_back(std::move(f));
    }
    return true;
  });
  if (!failed.empty()) {
    std::string which;
    for (const ListFailure& f : failed)
      which += (which.empty() ? "" : ", ") + std::to_string(f.Number) + " " + f.Name;
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, NumStr(static_cast<int>(failed.size())) + " of " + NumStr(total) +
                        " standards could not be calculated: " + which);
  }
  if (failures) *failures = failed;
  return completed && failed.empty();
}

// The largest database Save As copies (32767 standards of 40 elements take some 60 MB).
constexpr std::size_t kMaxDatabaseBytes = std::size_t{1} << 30;

bool StanFormSaveAsFile(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs) {
  return guard(ctx.ui, "StanFormSaveAsFile", [&] {
    // The bytes of the open database as they are before the file dialog, written whole
    // beside the chosen name and renamed over it (never through a link there).
    const std::string bytes = ReadRegularFile(CurrentDatabasePath(ctx), kMaxDatabaseBytes);
    std::string path;
    if (!IOGetMDBFileName(ctx, 3, path, "Save Standard Database As")) return false;
    ReplaceFile(path, bytes);
    ctx.db.DatabasePath = path;

    MainShowFileInformation(ctx, dialogs, path);
    StanFormUpdate(ctx, form);
    return true;
  });
}

}  // namespace korvant
