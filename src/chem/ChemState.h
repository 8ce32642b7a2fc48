// Process-wide state of the chemistry subsystem: the element table read from
// ELEMENTS.DAT / CHARGES.DAT and the fixed X-ray line and edge symbol tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/AnalyticalConditions.h"
#include "core/Array1.h"
#include "xray/XrayState.h"
#include "xray/XraySymbols.h"

namespace korvant {

inline constexpr int MaxElm = 100;

struct ElementEntry {
  std::string Symbol;         // lower case, e.g. "fe": the key of every symbol look-up
  std::string DisplaySymbol;  // capitalised, e.g. "Fe"
  int16_t AtomicNumber = 0;
  std::string DefaultXray;     // one of ka kb la lb ma mb
  std::string DefaultCrystal;  // one of the crystal names
  float AtomicWeight = 0.0f;   // g/mol
  int16_t DefaultCations = 0;
  int16_t DefaultOxygens = 0;
  float Charge = 0.0f;  // default ionic charge (valence)
};

struct ChemState {
  // Indexed 1..100 by the line of ELEMENTS.DAT (equal to the atomic number).
  Array1<ElementEntry, MaxElm> ElementTable;
  // 1 ka, 2 kb, 3 la, 4 lb, 5 ma, 6 mb, 7 blank (no line).
  Array1<std::string, 7> XraySymbols;
  // 1 k, 2 l1, 3 l2, 4 l3, 5 m1, 6 m2, 7 m3, 8 m4, 9 m5.
  Array1<std::string, MaxEdg> EdgeSymbols;
};

// What the chemistry procedures read besides the X-ray data: the element table, the
// operating conditions of the run and the default conditions of the configuration file.
struct ChemEnv : XrayEnv {
  const ChemState& Chem;
  const AnalyticalConditions& Conditions;
  const AnalyticalConditions& ConfigConditions;
};

}  // namespace korvant
