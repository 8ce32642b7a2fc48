// Process-wide state of the chemistry subsystem: the element table read from
// ELEMENTS.DAT / CHARGES.DAT, the fixed X-ray line and edge symbol tables, and the data of
// the program folder that the element checks need: the crystal list of CRYSTALS.DAT, the
// in-memory copies of XLINE.DAT / XEDGE.DAT / XFLUR.DAT, and the instrument description.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Array1.h"
#include "xray/Crystals.h"
#include "xray/ElementFiles.h"
#include "xray/Hardware.h"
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

  // Analysing crystals of CRYSTALS.DAT (the third is the reference crystal).
  CrystalList Crystals;
  // XLINE.DAT, XEDGE.DAT, XFLUR.DAT, each read once per start-up on first use.
  ElementFileCache ElementFiles;
  // Spectrometers, motors, detectors and peak calibration of the instrument.
  SpectrometerHardware Hardware;
};

// Position 1..6 of a line symbol among the six line symbols (case and surrounding blanks
// ignored); 0 when it is none of them.
int XrayLineIndex(const std::string& symbol);

}  // namespace korvant
