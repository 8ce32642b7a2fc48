// The numbers of the Output-menu tables of a displayed standard (electron and X-ray ranges,
// continuum absorption, alternative Zbars), kept beside the log text so that scripts can
// read them without parsing columns.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "matrix/Ranges.h"

namespace korvant {

struct RangeTable {
  float KiloVolts = 0.0f;
  // Kanaya-Okayama radius (micrometres) at the densities 1 to 8 g/cm3.
  std::vector<double> Radius;
  // One block of the transmission table: a density and a group of channels, and one row per
  // generation depth (micrometres) with the transmitted fraction of each channel's line.
  struct Block {
    int Density = 0;
    std::vector<std::string> Symbols, Lines;
    std::vector<int> Thickness;
    std::vector<std::vector<double>> Transmission;
  };
  std::vector<Block> Blocks;
};

struct ContinuumTable {
  std::array<ContinuumColumn, kContinuumReferences.size()> Characteristic{}, Continuum{};
};

struct ZbarTable {
  struct Channel {
    std::string Symbol;
    double MassFraction = 0, ElectronFraction = 0, PercentDifference = 0, AtomicFraction = 0,
           ElasticFraction = 0, AOverZ = 0;
  };
  std::vector<Channel> Channels;
  // (name, value) of each Zbar definition, in the order of the listing.
  std::vector<std::pair<std::string, double>> Definitions;
};

// What the last display calculated; empty where the option was off.
struct OutputTables {
  std::optional<RangeTable> Ranges;
  std::optional<ContinuumTable> Continuum;
  std::optional<ZbarTable> Zbars;
};

}  // namespace korvant
