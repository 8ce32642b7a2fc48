// The analysing crystals of CRYSTALS.DAT: name, 2d spacing, refractive constant, note and
// line symbol of up to 40 crystals. The third crystal is the reference crystal whose 2d
// scales every spectrometer position.
#pragma once

#include <optional>
#include <string>

#include "core/Array1.h"

namespace korvant {

struct XrayEnv;

class ListInput;
class Ui;

inline constexpr int MaxCrystals = 40;
inline constexpr int ReferenceCrystal = 3;
inline constexpr const char* kCrystalsFileName = "CRYSTALS.DAT";

struct CrystalEntry {
  std::string Name;   // e.g. "LIF"; blank: an unused entry
  float TwoD = 0.0f;  // angstroms
  float K = 0.0f;     // refractive constant of sin(theta) = n lambda / (2d (1 - k / n^2))
  std::string Note;   // second name or note (not used by the program)
  std::string Line;   // X-ray line symbol
};

using CrystalList = Array1<CrystalEntry, MaxCrystals>;

// Reads the crystal list from the opened CRYSTALS.DAT: one crystal per line, five items
// (name, 2d, k, note, line), lines 1 to 40 until the end of the file; later lines are not
// read. A line with a blank name is kept as it is; otherwise 1 < 2d <= 300, k >= 0 and the
// line symbol is one of the six line symbols. The first bad line (also a line with too few
// or too many items) gives "Invalid crystal data in " + path + " on line " + n (warning
// "InitCrystals", false). An unreadable number is an error box titled "InitCrystals".
bool InitCrystals(Ui& ui, ListInput& in, CrystalList& crystals);

// Position 1..40 of a crystal name in the list (trimmed, case ignored); 0 when none.
int CrystalIndex(const CrystalList& crystals, const std::string& name);

// The crystal of that name (trimmed, case ignored) among the 40 entries; an unknown name
// gives "Crystal name not found in crystal list from " + path of CRYSTALS.DAT (warning
// "MiscGetCrystalParameters", nullopt).
std::optional<CrystalEntry> FindCrystalParameters(const XrayEnv& env, const std::string& name);

}  // namespace korvant
