// The main window's commands without the window: the start-up chain after the window has
// loaded, the menu and caption rules of the open database, and the command sequences of the
// File, Standard, Analytical and Output menus and of the list double-click. The desktop and
// korvant-cli both run these; a front end supplies only the modal dialogs.
#pragma once

#include <functional>
#include <string>

#include "forms/StanForm.h"

namespace korvant {

struct Context;
class ListModel;
struct FileInfoForm;
struct FormCond;
struct FormGetCmp;
struct FormEmp;
struct FormGetZafAll;

// Front-end hooks that show a modal dialog on its loaded controller and return when it has
// closed. A missing hook is a dialog closed at once with Cancel.
struct ModalDialogs {
  // "Standard Composition": closes by GetCmpSaveAll (OK) or GetCmpCancel.
  std::function<void(FormGetCmp&)> Composition;
  // "File Information": closes by FileInfoSave or FileInfoCancel.
  std::function<void(FileInfoForm&)> FileInformation;
  // "Matrix Correction Methods": true when it closed without the error flag (OK).
  std::function<bool(FormGetZafAll&)> ZafSelections;
  // "Analytical Conditions": true when OK stored the conditions.
  std::function<bool(FormCond&)> Conditions;
  // "Add Empirical MACs (mass absorption coefficients) to Run": true when OK saved.
  std::function<bool(FormEmp&)> EmpiricalMacs;
  // Runs after "Analytical Conditions" has closed, however it closed (an open MQ options
  // window follows the new conditions).
  std::function<void()> ConditionsClosed;
};

inline constexpr const char* kMainCaptionNoDatabase = "KORVANT (Compositional Database)";

// Load the file information of the database at path and show the File Information dialog;
// false when the file's checks refused it (the dialog is then not shown).
bool MainShowFileInformation(Context& ctx, const ModalDialogs& dialogs, const std::string& path);

// Data initialisation of the start-up chain and of File Close: InitData, then the defaults
// that the other subsystems keep (standards of the run, standard index, correction
// selections, operating conditions).
bool MainInitData(Context& ctx);

enum class StartupResult {
  Ended,       // InitFiles, InitINI or data initialisation failed: the program ends
  Incomplete,  // ZAFInitZAF failed: the chain runs again at the next activation
  Complete,
};
// The first activation without the window's own parts: InitFiles, InitINI, MainInitData,
// ZAFInitZAF, then the standard database (asked for through the Ui; a cancelled or failed
// open leaves none) and StanFormUpdate.
StartupResult MainStartupChain(Context& ctx, MainWindowState& form,
                               const std::string& programFolder);

// The analyst chooses an existing standard database, which is then checked, indexed and
// listed in list; the current database stays as it was when the file is refused, and a
// cancelled choice fails silently.
bool MainOpenDatabase(Context& ctx, ListModel& list);
// The analyst chooses the name of a new standard database (an old file of that name goes),
// which is created and becomes the current one.
bool MainNewDatabase(Context& ctx);
// The analyst chooses the exchange file of File Export (mode 1) or File Import (mode 2),
// which is then opened; the standard database is chosen first when none is open.
bool MainOpenExchangeFile(Context& ctx, int mode, ListModel& list);
// At program end, from procedure: a pending transaction is committed unless the analyst
// answers No to the question.
bool MainUnloadTransactions(Context& ctx, const std::string& procedure);

// Menus and caption from DatabasePath.
void StanFormUpdate(Context& ctx, MainWindowState& form);
// Empty the caption, the standards list, the description block, the log window and the six
// summary fields.
void StanFormClear(Context& ctx, MainWindowState& form);

// File menu.
bool MenuFileNew(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs);
bool MenuFileOpen(Context& ctx, MainWindowState& form);
bool MenuFileSaveAs(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs);
bool MenuFileClose(Context& ctx, MainWindowState& form);
bool MenuFileImport(Context& ctx, MainWindowState& form);
bool MenuFileExport(Context& ctx);
bool MenuFileInformation(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs);

// Standard menu: "List &Selected Standards" (mode 1) and "List &All Standards" (mode 2),
// each between showing and hiding the Status window. A standard that cannot be calculated
// shows no box: the log names it with its reason, form.ListFailures keeps it, and the
// listing closes with one summary of them all. A refusal of the command itself (no
// standard failed) shows as its box.
bool MenuStandardList(Context& ctx, MainWindowState& form, int mode);
// The title of that command's boxes: "List Selected Standards" or "List All Standards".
std::string StandardListTitle(int mode);

// Double-click on the standards list: display the current entry's standard.
bool ListAvailableStandardsDoubleClick(Context& ctx, MainWindowState& form);

// Analytical menu.
bool MenuAnalyticalZafSelections(Context& ctx, const ModalDialogs& dialogs);
bool MenuAnalyticalOperatingConditions(Context& ctx, const ModalDialogs& dialogs);
bool MenuAnalyticalEmpiricalMacs(Context& ctx, const ModalDialogs& dialogs);

// The main window's status bar: what every calculation runs with, always in sight. Each
// field opens its dialog (Analytical Conditions, Matrix Correction Methods, the MAC table).
struct MainStatusTexts {
  std::string Conditions;  // "15 keV, 40° take-off"
  std::string Correction;  // the method, and the preset or absorption model it uses
  std::string MacTable;    // "MACs: LINEMU"
  std::string MacTableCaption;  // the table's full caption (the compilations it holds)
};
MainStatusTexts MainStatus(const Context& ctx);

// Output, "&Save To Disk Log".
bool MenuOutputSaveToDiskLog(Context& ctx);

}  // namespace korvant
