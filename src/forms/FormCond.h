// The controller of FormCOND ("Analytical Conditions"): the default operating conditions
// and the column-condition file COLUMN.DAT.
#pragma once

#include <cstdint>
#include <string>

#include "app/Conditions.h"

namespace korvant {

struct Context;

struct FormCond {
  std::string Caption = "Analytical Conditions";
  // Option buttons "Use Analytical Conditions (TKCS)" (0), "Use Column Condition String" (1).
  int ColumnConditionMethod = 0;
  bool MethodButtonsVisible = true;
  std::string KiloVolts, Takeoff, BeamCurrent, BeamSize;  // box texts
  bool KiloVoltsEnabled = true;
  bool TakeoffEnabled = true;
  bool BeamCurrentEnabled = true;
  bool BeamSizeEnabled = true;
  bool ForceBeamSize = false;  // "Force Size"
  std::string ColumnCondition;
  bool ColumnConditionEnabled = true;
  std::string PreAcquireLabel = "SX50 Pre Acquire String (e.g., MODE FIX)";
  std::string PostAcquireLabel = "SX50/51 Post Acquire String (e.g., MODE TV)";
  std::string PreAcquire, PostAcquire;
  bool AcquireEnabled = true;  // both boxes and their labels
};

bool CondLoad(Context& ctx, FormCond& form);
// Typing in the column-condition box: the first record of that name fills the four boxes.
bool CondLoadColumn(Context& ctx, FormCond& form, const std::string& name);
// "OK": true when stored (the dialog closes); false after a warning (it stays open).
bool CondSave(Context& ctx, FormCond& form);
// The four box texts under name: replaced in place in its record, or appended.
bool CondSaveColumn(Context& ctx, const FormCond& form, const std::string& name);

}  // namespace korvant
