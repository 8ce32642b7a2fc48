// The analysing crystals: read from data/tables/crystals.csv, refractive constants
// computed, 2d checked against xraylib's unit cells, CRYSTALS.DAT written.
#pragma once

#include <string>
#include <vector>

namespace korvant::mkdata {

struct Crystal {
  std::string name;
  double twoD = 0.0;  // angstroms
  double k = 0.0;     // refractive constant of sin(theta) = n lambda / (2d (1 - k / n^2))
  std::string note;
  std::string line;
};

inline constexpr int kMaxCrystals = 40;
inline constexpr int kReferenceCrystal = 3;  // its 2d scales every spectrometer position

std::vector<Crystal> LoadCrystals(const std::string& tablePath);
const Crystal* FindCrystal(const std::vector<Crystal>& crystals, const std::string& name);
void WriteCrystals(const std::vector<Crystal>& crystals, const std::string& path);

// sin(theta) of the first-order reflection of a line of energy eV; above 1 when the crystal
// cannot reflect it.
double SinTheta(const Crystal& crystal, double energyEv);

}  // namespace korvant::mkdata
