// The element table: defaults from data/tables/elements.csv, symbols and atomic weights
// from xraylib; ELEMENTS.DAT written after the default line of every element has been
// checked against its default crystal and the instrument.
#pragma once

#include <string>
#include <vector>

#include "Crystals.h"
#include "Instrument.h"

namespace korvant::mkdata {

struct ElementDefaults {
  int z = 0;
  std::string symbol;  // lower case
  std::string displaySymbol;
  int line = 0;  // 1..6
  std::string crystal;
  float atomicWeight = 0.0f;
  int cations = 0;
  int oxygens = 0;
};

std::vector<ElementDefaults> LoadElements(const std::string& tablePath);

// Fails unless every default line with an emission energy is reflected by its default
// crystal within the motor limits of a spectrometer carrying that crystal.
void CheckDefaultLines(const std::vector<ElementDefaults>& elements,
                       const std::vector<Crystal>& crystals, const Instrument& instrument);

void WriteElements(const std::vector<ElementDefaults>& elements, const std::string& path);

}  // namespace korvant::mkdata
