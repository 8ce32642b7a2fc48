// The commands of the Standard menu and File Save As: create, modify, duplicate and delete
// standards, list their names, display many of them, and copy the open database.
#pragma once

#include "forms/FormMain.h"
#include "forms/StanForm.h"

namespace korvant {

struct Context;

// "&New": a new standard through the composition dialog, then displayed and selected.
bool StanFormNew(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs);
// "&Modify": the current entry's standard through the composition dialog (its number fixed).
bool StanFormModify(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs);
// "&Duplicate": the current entry's standard stored again under a new number.
bool StanFormDuplicate(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs);
// "Delete": the current entry's standard (refused when several entries are selected).
bool StanFormDeleteSingleStandard(Context& ctx, MainWindowState& form);
// "Delete Selected": every selected standard, one question each.
bool StanFormDeleteSelected(Context& ctx, MainWindowState& form);
// "&List Standard Names": the list texts to the log.
bool StanFormListNames(Context& ctx);
// Display the selected standards (mode 1) or every standard (mode 2), in list order, with
// Status-window progress; Cancel stops before the next standard with the failure result.
bool StanFormListStandards(Context& ctx, MainWindowState& form, int mode);
// File "Save &As": copy the open database to a new file, which becomes the open one.
bool StanFormSaveAsFile(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs);

}  // namespace korvant
