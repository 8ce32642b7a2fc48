// Controller of the dialog "Add Standards to Run" (FormADDSTD): the standards of a modal
// phase (the process-wide standards in run) next to every standard of the database; any
// number of database standards can be moved into the set and members removed again, and
// OK keeps the result while Cancel restores the set as it was when the dialog opened.
#pragma once

#include <cstdint>

#include "core/Array1.h"
#include "core/ListModel.h"
#include "db/DbState.h"

namespace korvant {

struct Context;

struct FormAddStd {
  static constexpr const char* Caption = "Add Standards to Run";
  static constexpr const char* HelpContextKey = "FormADDSTD";
  static constexpr const char* AvailableCaption = "Available Standards in Database (multi-select)";
  static constexpr const char* CurrentCaption = "Current Standards in Run";

  ListModel ListAvailableStandards{true};  // extended multiple selection
  ListModel ListCurrentStandards{true};    // item data = standard number

  // The set when the dialog was loaded (for Cancel).
  Array1<int16_t, MaxStandardsInRun> InitialNumbers{};
  int InitialCount = 0;
  // Standards moved into the set while the dialog is open, in the order added (a removed
  // one is taken out of the order).
  Array1<int16_t, MaxStandardsInRun> AddedNumbers{};
  int AddedCount = 0;

  bool Open = false;
  bool Accepted = false;  // closed by OK
};

// Fill the dialog from ctx.db.StandardsInRun (the caller has loaded the set's numbers).
bool AddStdLoad(Context& ctx, FormAddStd& form);
// The entry of one standard in the current list ("@@@@" number, a blank, the name).
bool AddStdAddToList(Context& ctx, FormAddStd& form, int16_t number);
// "Add Standard To Run >>": every selected available standard, in list order, through
// AddStdCheck; stops at the first refusal.
bool AddStdAdd(Context& ctx, FormAddStd& form);
// One standard into the set, or its refusal.
bool AddStdCheck(Context& ctx, FormAddStd& form, int16_t number);
// "<< Remove Standard from Run": the selected entry of the current list.
bool AddStdRemove(Context& ctx, FormAddStd& form);
// Append one standard to ctx.db.StandardsInRun with its name and description.
bool AddStdSaveStd(Context& ctx, int16_t number);
// OK: the added standards into the set, in the order added; the dialog stays open after a
// refusal.
bool AddStdSave(Context& ctx, FormAddStd& form);
// Cancel: the set as it was when the dialog was loaded.
bool AddStdCancel(Context& ctx, FormAddStd& form);

}  // namespace korvant
