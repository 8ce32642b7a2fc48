// The commands of the Standard menu and File Save As: create, modify, duplicate and delete
// standards, list their names, display many of them, and copy the open database.
#pragma once

#include <string>
#include <vector>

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
// Display the selected standards (mode 1; nothing without a current entry) or every
// standard of the list (mode 2, whatever the selection), in list order, with
// Status-window progress; Cancel stops before the next standard with the failure result.
// A standard that cannot be calculated is reported (its box, and a log line in its place)
// and the listing goes on; at the end one log line counts and names every such standard and
// the result is false. failures, when given, receives them.
bool StanFormListStandards(Context& ctx, MainWindowState& form, int mode,
                           std::vector<ListFailure>* failures = nullptr);
// File "Save &As": copy the open database to a new file, which becomes the open one.
bool StanFormSaveAsFile(Context& ctx, MainWindowState& form, const ModalDialogs& dialogs);

}  // namespace korvant
