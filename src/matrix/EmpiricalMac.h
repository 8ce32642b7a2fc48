// Empirical mass absorption coefficients: the run list that overrides tabulated MACs, and
// the controller of the dialog that moves entries of EMPMAC.DAT into it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Array1.h"

namespace korvant {

struct Context;

inline constexpr int MaxEmpiricalMacs = 20;

struct EmpiricalMac {
  int16_t Emitter = 0;   // atomic number; 0 = empty slot
  int16_t Line = 0;      // 1..6 ka kb la lb ma mb
  int16_t Absorber = 0;  // atomic number
  float Value = 0.0f;    // cm2/g
  std::string Comment;

  bool operator==(const EmpiricalMac&) const = default;
};

using EmpiricalMacList = Array1<EmpiricalMac, MaxEmpiricalMacs>;

struct EmpiricalMacValue {
  float Value = 0.0f;  // 0 when nothing matches
  std::string Comment;
};

// Value of the last slot of list matching the three keys (0 and "" when none matches).
EmpiricalMacValue EmpLookup(const EmpiricalMacList& list, int emitterZ, int line, int absorberZ);

// Empirical coefficient of the run: kind 1 = MAC (the only kind of this program; any other
// kind matches nothing). nullopt after an error box titled "EmpLoadMACAPF".
std::optional<EmpiricalMacValue> EmpLoadMACAPF(Context& ctx, int kind, int emitterZ, int line,
                                               int absorberZ);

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

// Path of EMPMAC.DAT in the program folder.
std::string EmpMacPath(const Context& ctx);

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
