// The controller of FormEMP, the dialog that moves entries of EMPMAC.DAT into the run list
// of empirical mass absorption coefficients.
#pragma once

#include <string>
#include <vector>

#include "matrix/EmpiricalMac.h"

namespace korvant {

struct Context;

// A list-box item: its text and the number it remembers (record or slot number).
struct EmpListItem {
  std::string Text;
  int Data = 0;
};

// Controller of FormEMP: the file's available entries, the run's current entries and the
// working copy of the run list while the dialog is open.
struct FormEmp {
  std::string Caption;
  std::string LabelAvailable;
  std::string LabelCurrent;
  std::vector<EmpListItem> Available;
  int AvailableSelected = -1;  // index into Available, -1 = none
  std::vector<EmpListItem> Current;
  int CurrentSelected = -1;  // index into Current, -1 = none
  EmpiricalMacList Working;
};

// Fill the dialog: captions, the available list from EMPMAC.DAT, the working copy and the
// current list from the run list. false: the dialog is not shown (missing file).
bool EmpLoad(Context& ctx, FormEmp& form);
// The available list from EMPMAC.DAT (stops at the first bad record with its warning).
bool EmpLoadListAvailable(Context& ctx, FormEmp& form);
// Store an entry in the first empty working slot and list it; refuses when all are used.
bool EmpLoadArray(Context& ctx, FormEmp& form, const EmpiricalMac& entry);
// The current list from the working copy.
bool EmpLoadListCurrent(Context& ctx, FormEmp& form);
// "Add To Run >>": the selected available entry into the working copy.
bool EmpAddEmp(Context& ctx, FormEmp& form);
// Record number (1-based) of EMPMAC.DAT, converted.
std::optional<EmpiricalMac> EmpGetEmpParameters(Context& ctx, int record);
// Refuses an emitter, line and absorber combination already in the working copy.
bool EmpCheckEmp(Context& ctx, const FormEmp& form, const EmpiricalMac& entry);
// "Delete From Run": empties the slot of the selected current entry.
bool EmpDeleteEmp(Context& ctx, FormEmp& form);
// "OK": the working copy, packed, becomes the run list.
bool EmpSave(Context& ctx, const FormEmp& form);

}  // namespace korvant
