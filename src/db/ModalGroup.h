// The modal group record: the phases used together in a modal analysis, each phase
// represented by standards of the same database.
#pragma once

#include <cstdint>
#include <string>

#include "core/Array1.h"

namespace korvant {

inline constexpr int MaxModalGroups = 48;
inline constexpr int MaxModalPhases = 32;
inline constexpr int MaxModalStandards = 48;  // standards per phase

struct ModalGroup {
  int16_t GroupNumber = 0;  // 1..48
  std::string GroupName;
  float MinimumTotal = 0.0f;
  int16_t NormalizeFlag = 0;  // -1 true, 0 false
  int16_t WeightFlag = 0;
  int16_t DoEndMembers = 0;
  int16_t NumberOfPhases = 0;  // 0..32
  Array1<std::string, MaxModalPhases> PhaseNames;
  Array1<float, MaxModalPhases> MinimumVectors;
  Array1<int16_t, MaxModalPhases>
      EndMemberNumbers;  // 0 none, 1 olivine, 2 feldspar, 3 pyroxene, 4 garnet
  Array1<int16_t, MaxModalPhases> NumberOfStandards;                           // 0..48
  Array1<Array1<int16_t, MaxModalStandards>, MaxModalPhases> StandardNumbers;  // [phase][slot]

  bool operator==(const ModalGroup&) const = default;
};

// The values new groups and phases take: the last ones entered in the modal dialog; and the
// input and output data files of the last run (empty until the dialog first opens).
struct ModalGroupDefaults {
  std::string InputDataFile;
  std::string OutputDataFile;
  float MinimumTotal = 95.0f;
  float MinimumVector = 4.0f;
  int16_t NormalizeFlag = -1;
  int16_t WeightFlag = -1;
};

// Empty a group record: no phases, the default minimum total and flags, DoEndMembers
// false, all 32 phases blank with the default minimum vector, type 0 and no standards.
void ModalInitGroup(const ModalGroupDefaults& defaults, ModalGroup& group);

}  // namespace korvant
