#include "forms/FormMain.h"

#include "app/Config.h"
#include "app/Context.h"
#include "app/FileDialogs.h"
#include "app/Log.h"
#include "app/ProgramFiles.h"
#include "app/Startup.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Hourglass.h"
#include "core/Platform.h"
#include "core/TextUtil.h"
#include "db/FileInfo.h"
#include "db/StandardDatabase.h"
#include "db/StandardExchange.h"
#include "db/StandardStore.h"
#include "db/Transaction.h"
#include "forms/BatchReport.h"
#include "forms/FileInfoForm.h"
#include "forms/FormCond.h"
#include "forms/FormEmp.h"
#include "forms/StanFormCommands.h"
#include "forms/StandardAsker.h"
#include "forms/ZafDialogs.h"
#include "matrix/ZafOptions.h"
#include "matrix/ZafSetup.h"

namespace korvant {

bool MainShowFileInformation(Context& ctx, const ModalDialogs& dialogs, const std::string& path) {
  FileInfoForm info;
  if (!FileInfoLoad(ctx, info, kStandardDatabaseKind, path)) return false;
  if (dialogs.FileInformation) dialogs.FileInformation(info);
  if (info.Open) FileInfoCancel(info);
  return true;
}

bool MainOpenDatabase(Context& ctx, ListModel& list) {
  std::string path = "standard.mdb";
  if (!IOGetMDBFileName(ctx, 4, path)) return false;
  Hourglass busy(ctx.ui);
  return StandardOpenMDBPath(ctx, list, path);
}

bool MainNewDatabase(Context& ctx) {
  std::string path = "standard.mdb";
  if (!IOGetMDBFileName(ctx, 3, path)) return false;
  return StandardOpenNewFile(ctx, path);
}

bool MainOpenExchangeFile(Context& ctx, int mode, ListModel& list) {
  if (ctx.db.DatabasePath.empty() && !MainOpenDatabase(ctx, list)) return false;
  std::string path = "standard.dat";
  // Export: save dialog with the overwrite question (an existing file is deleted).
  if (!IOGetFileName(ctx, mode == 1 ? 1 : 2, "DAT", path)) return false;
  return StandardOpenDATFile(ctx, mode, path);
}

bool MainUnloadTransactions(Context& ctx, const std::string& procedure) {
  if (!ctx.db.Transactions.TransactionPending) return true;
  const Answer a = ctx.ui.ask(
      "TransactionUnload",
      "The program is attempting to terminate the application, " + std::string("from procedure ") +
          procedure + ". However " + "there are apparently some pending transactions " +
          "that have not been saved. " + kCrLf + kCrLf +
          "Would you like to try and save the pending transactions " +
          "(recommended)? Otherwise, click No to just terminate the " +
          "application without saving the pending transactions. " +
          "In any case it is strongly suggested that this warning " +
          "(including the procedure name above) be reported to " + "Velmora technical support.",
      Answer::Yes, false);
  return TransactionUnload(ctx, a != Answer::No);
}

bool MainInitData(Context& ctx) {
  if (!InitData(ctx)) return false;
  return guard(ctx.ui, "InitData", [&] {
    InitStandard(ctx);
    InitStandardIndex(ctx);
    InitZafOptions(ctx.app.MACTypeFlag, ctx.matrix.Options, ctx.matrix.FactorsNeedUpdate);
    InitConditions(ctx);
    return true;
  });
}

StartupResult MainStartupChain(Context& ctx, MainWindowState& form,
                               const std::string& programFolder) {
  if (ctx.app.StartupComplete) return StartupResult::Complete;
  if (!InitFiles(ctx, programFolder) || !InitINI(ctx) || !MainInitData(ctx))
    return StartupResult::Ended;
  ctx.app.StartupComplete = true;
  ctx.ui.pumpEvents();
  // A cancelled or refused database leaves the program without one; start-up goes on.
  MainOpenDatabase(ctx, ctx.windows.StandardList);
  StanFormUpdate(ctx, form);
  return StartupResult::Complete;
}

void StanFormUpdate(Context& ctx, MainWindowState& form) {
  const bool open = !ctx.db.DatabasePath.empty();
  MainMenuEnables& m = form.Menu;
  m.FileNew = m.FileOpen = !open;
  m.FileSaveAs = m.FileClose = m.FileImport = m.FileExport = m.FileInformation = open;
  m.Standard = open;
  m.OptionsFind = m.OptionsMatch = m.OptionsModalAnalysis = m.OptionsInterferences = open;
  form.Caption =
      open ? std::string("KORVANT For ") + kPlatformName + " [" + ctx.db.DatabasePath + "]"
           : kMainCaptionNoDatabase;
}

void StanFormClear(Context& ctx, MainWindowState& form) {
  form.Caption.clear();
  ctx.windows.StandardList.clear();
  form.LabelStandard.clear();
  form.Summary = SummaryTexts{};
  form.ListFailures.clear();  // their numbers belong to the database that was open
}

bool MenuFileNew(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs) {
  if (!MainNewDatabase(ctx)) return false;
  MainShowFileInformation(ctx, dialogs, ctx.db.DatabasePath);
  StanFormClear(ctx, form);
  StanFormUpdate(ctx, form);
  return true;
}

bool MenuFileOpen(Context& ctx, MainWindowState& form) {
  const bool opened = MainOpenDatabase(ctx, ctx.windows.StandardList);
  if (opened) form.ListFailures.clear();
  // Also after a refusal: a failed open can leave another DatabasePath than before.
  StanFormUpdate(ctx, form);
  return opened;
}

bool MenuFileSaveAs(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs) {
  return StanFormSaveAsFile(ctx, form, dialogs);
}

bool MenuFileClose(Context& ctx, MainWindowState& form) {
  IOCloseOUTFile(ctx);
  if (!InitINI(ctx) || !MainInitData(ctx)) return false;
  StanFormClear(ctx, form);
  // The log is the analyst's record: only File Close (and Edit Clear All) empties it.
  if (ctx.logSink) ctx.logSink->trimFront(ctx.logSink->length());
  StanFormUpdate(ctx, form);
  return true;
}

bool MenuFileImport(Context& ctx, MainWindowState& form) {
  if (!MainOpenExchangeFile(ctx, 2, ctx.windows.StandardList)) return false;
  ctx.ui.statusShow();
  bool read = false;
  {
    StandardAsker asker(ctx.ui, form.AskReplaceEach);
    read = StandardReadDATFile(ctx, asker.question());
  }
  ctx.ui.statusHide();
  StandardCloseDATFile(ctx);
  // What was stored before a failure or Cancel stays stored, so the list shows it.
  Hourglass busy(ctx.ui);
  const bool listed = StandardLoadList(ctx, ctx.windows.StandardList);
  StanFormUpdate(ctx, form);
  return read && listed;
}

bool MenuFileExport(Context& ctx) {
  if (!MainOpenExchangeFile(ctx, 1, ctx.windows.StandardList)) return false;
  ctx.ui.statusShow();
  const bool written = StandardWriteDATFile(ctx);
  ctx.ui.statusHide();
  const std::string path = ctx.db.Exchange.ImportExportPath;
  // Only a complete export replaces the chosen file.
  if (!StandardCloseDATFile(ctx, written) || !written) return false;
  const int count = ctx.db.StandardIndex.Count;
  ctx.ui.information("Export", std::to_string(count) + (count == 1 ? " standard" : " standards") +
                                   " exported to " + path);
  return true;
}

bool MenuFileInformation(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs) {
  if (!MainShowFileInformation(ctx, dialogs, ctx.db.DatabasePath)) return false;
  StanFormUpdate(ctx, form);
  return true;
}

std::string StandardListTitle(int mode) {
  return mode == 1 ? "List Selected Standards" : "List All Standards";
}

bool MenuStandardList(Context& ctx, MainWindowState& form, int mode) {
  BatchReport batch(ctx);
  ctx.ui.statusShow();
  std::vector<ListFailure> failures;
  const bool listed = StanFormListStandards(ctx, form, mode, &failures);
  ctx.ui.statusHide();
  form.ListFailures = failures;
  if (failures.empty()) {
    batch.showKeptFrom(0);
    return listed;
  }
  // The boxes kept are the failed standards' refusals, which the log and the failure list
  // name: one summary instead.
  batch.showKeptFrom(batch.kept().size());
  const std::string text =
      std::to_string(failures.size()) + " of " +
      std::to_string(mode == 1 ? ctx.windows.StandardList.selectedCount()
                               : ctx.db.StandardIndex.Count) +
      " standards could not be calculated. The log names each with its reason; Standard > "
      "Show Failures lists them.";
  if (form.OnListSummary)
    form.OnListSummary(StandardListTitle(mode), text);
  else
    ctx.ui.warning(StandardListTitle(mode), text);
  return listed;
}

bool ListAvailableStandardsDoubleClick(Context& ctx, MainWindowState& form) {
  const ListModel& list = ctx.windows.StandardList;
  if (list.currentIndex() < 0) return true;
  const int number = list.entry(list.currentIndex()).ItemData;
  if (number <= 0) return true;
  return StanFormCalculate(ctx, form, static_cast<int16_t>(number));
}

bool MenuAnalyticalZafSelections(Context& ctx, const ModalDialogs& dialogs) {
  FormGetZafAll dialog;
  if (!ZafSelectionsCommandLoad(ctx, dialog)) return false;
  if (!dialogs.ZafSelections || !dialogs.ZafSelections(dialog)) return false;
  return TypeZAFSelections(ctx);
}

bool MenuAnalyticalOperatingConditions(Context& ctx, const ModalDialogs& dialogs) {
  FormCond dialog;
  if (!CondLoad(ctx, dialog)) return false;
  const bool stored = dialogs.Conditions && dialogs.Conditions(dialog);
  if (dialogs.ConditionsClosed) dialogs.ConditionsClosed();
  return stored;
}

bool MenuAnalyticalEmpiricalMacs(Context& ctx, const ModalDialogs& dialogs) {
  FormEmp dialog;
  if (!EmpLoad(ctx, dialog)) return false;
  return dialogs.EmpiricalMacs && dialogs.EmpiricalMacs(dialog);
}

MainStatusTexts MainStatus(const Context& ctx) {
  MainStatusTexts t;
  const AnalyticalConditions& c = ctx.matrix.Conditions;
  t.Conditions = Trim(NumStr(c.KiloVolts)) + " keV, " + Trim(NumStr(c.Takeoff)) + "\u00B0 take-off";
  const ZafOptions& o = ctx.matrix.Options;
  const std::string model = o.ZafSelection > 0
                                ? ZafCaption(ZafList::Preset, o.ZafSelection)
                                : ZafCaption(ZafList::Absorption, o.AbsorptionOption);
  if (o.CorrectionMethod == ZafMethod::ZafOrPhiRhoZ)
    t.Correction = model;
  else if (UsesCorrectionSelections(o.CorrectionMethod))
    t.Correction = ZafCaption(ZafList::Method, o.CorrectionMethod) + ", " + model;
  else
    t.Correction = ZafCaption(ZafList::Method, o.CorrectionMethod);
  const std::string& file = MacTableFileName(o.MACTypeFlag);
  t.MacTable = "MACs: " + file.substr(0, file.rfind('.'));
  t.MacTableCaption = ZafCaption(ZafList::MacType, o.MACTypeFlag);
  return t;
}

bool MenuOutputSaveToDiskLog(Context& ctx) {
  if (ctx.app.DiskLogOpen) {
    IOCloseOUTFile(ctx);
    return true;
  }
  return IOOpenOUTFile(ctx);
}

}  // namespace korvant
