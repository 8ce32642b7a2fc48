// A realistic element table for the chemistry tests: all 100 symbols with their standard
// atomic weights (IUPAC conventional values; for elements without a stable isotope the
// mass number of the longest-lived isotope), default oxides for the common rock-forming
// elements and charges following the oxide rule (2 x oxygens / cations, -1 without an
// oxide, 0 for noble gases, -2 for oxygen).
#pragma once

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "app/Context.h"
#include "support/ScriptedUi.h"

namespace korvant::test {

struct ElementSeed {
  const char* symbol;
  float weight;
};

inline constexpr std::array<ElementSeed, 100> kElementSeeds{{
    {"H", 1.008f},   {"He", 4.0026f}, {"Li", 6.94f},   {"Be", 9.0122f}, {"B", 10.81f},
    {"C", 12.011f},  {"N", 14.007f},  {"O", 15.999f},  {"F", 18.998f},  {"Ne", 20.180f},
    {"Na", 22.990f}, {"Mg", 24.305f}, {"Al", 26.982f}, {"Si", 28.085f}, {"P", 30.974f},
    {"S", 32.06f},   {"Cl", 35.45f},  {"Ar", 39.948f}, {"K", 39.098f},  {"Ca", 40.078f},
    {"Sc", 44.956f}, {"Ti", 47.867f}, {"V", 50.942f},  {"Cr", 51.996f}, {"Mn", 54.938f},
    {"Fe", 55.845f}, {"Co", 58.933f}, {"Ni", 58.693f}, {"Cu", 63.546f}, {"Zn", 65.38f},
    {"Ga", 69.723f}, {"Ge", 72.630f}, {"As", 74.922f}, {"Se", 78.971f}, {"Br", 79.904f},
    {"Kr", 83.798f}, {"Rb", 85.468f}, {"Sr", 87.62f},  {"Y", 88.906f},  {"Zr", 91.224f},
    {"Nb", 92.906f}, {"Mo", 95.95f},  {"Tc", 98.0f},   {"Ru", 101.07f}, {"Rh", 102.91f},
    {"Pd", 106.42f}, {"Ag", 107.87f}, {"Cd", 112.41f}, {"In", 114.82f}, {"Sn", 118.71f},
    {"Sb", 121.76f}, {"Te", 127.60f}, {"I", 126.90f},  {"Xe", 131.29f}, {"Cs", 132.91f},
    {"Ba", 137.33f}, {"La", 138.91f}, {"Ce", 140.12f}, {"Pr", 140.91f}, {"Nd", 144.24f},
    {"Pm", 145.0f},  {"Sm", 150.36f}, {"Eu", 151.96f}, {"Gd", 157.25f}, {"Tb", 158.93f},
    {"Dy", 162.50f}, {"Ho", 164.93f}, {"Er", 167.26f}, {"Tm", 168.93f}, {"Yb", 173.05f},
    {"Lu", 174.97f}, {"Hf", 178.49f}, {"Ta", 180.95f}, {"W", 183.84f},  {"Re", 186.21f},
    {"Os", 190.23f}, {"Ir", 192.22f}, {"Pt", 195.08f}, {"Au", 196.97f}, {"Hg", 200.59f},
    {"Tl", 204.38f}, {"Pb", 207.2f},  {"Bi", 208.98f}, {"Po", 209.0f},  {"At", 210.0f},
    {"Rn", 222.0f},  {"Fr", 223.0f},  {"Ra", 226.0f},  {"Ac", 227.0f},  {"Th", 232.04f},
    {"Pa", 231.04f}, {"U", 238.03f},  {"Np", 237.0f},  {"Pu", 244.0f},  {"Am", 243.0f},
    {"Cm", 247.0f},  {"Bk", 247.0f},  {"Cf", 251.0f},  {"Es", 252.0f},  {"Fm", 257.0f},
}};

struct OxideSeed {
  int z;
  int cations, oxygens;
};

// Default oxides of the elements the tests build standards from.
inline constexpr std::array<OxideSeed, 16> kOxideSeeds{{
    {1, 2, 1},   // H2O
    {6, 1, 2},   // CO2
    {11, 2, 1},  // Na2O
    {12, 1, 1},  // MgO
    {13, 2, 3},  // Al2O3
    {14, 1, 2},  // SiO2
    {15, 2, 5},  // P2O5
    {19, 2, 1},  // K2O
    {20, 1, 1},  // CaO
    {22, 1, 2},  // TiO2
    {24, 2, 3},  // Cr2O3
    {25, 1, 1},  // MnO
    {26, 2, 3},  // Fe2O3
    {27, 1, 1},  // CoO
    {28, 1, 1},  // NiO
    {29, 1, 1},  // CuO
}};

inline void FillElementTable(ChemState& chem) {
  for (int z = 1; z <= 100; ++z) {
    ElementEntry& e = chem.ElementTable[static_cast<std::size_t>(z)];
    const ElementSeed& seed = kElementSeeds[static_cast<std::size_t>(z - 1)];
    e.DisplaySymbol = seed.symbol;
    e.Symbol = seed.symbol;
    for (char& c : e.Symbol) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    e.AtomicNumber = static_cast<int16_t>(z);
    e.AtomicWeight = seed.weight;
    e.DefaultXray = z <= 30 ? "ka" : (z <= 60 ? "la" : "ma");
    e.DefaultCrystal = z <= 14 ? "TAP" : (z <= 24 ? "PET" : "LIF");
    e.DefaultCations = 1;
    e.DefaultOxygens = 0;
    for (const OxideSeed& o : kOxideSeeds) {
      if (o.z != z) continue;
      e.DefaultCations = static_cast<int16_t>(o.cations);
      e.DefaultOxygens = static_cast<int16_t>(o.oxygens);
    }
    e.Charge =
        e.DefaultOxygens != 0 ? std::nearbyint(2.0f * e.DefaultOxygens / e.DefaultCations) : -1.0f;
  }
  for (int z : {2, 10, 18, 36, 54, 86})
    chem.ElementTable[static_cast<std::size_t>(z)].Charge = 0.0f;
  chem.ElementTable[8].Charge = -2.0f;
}

// A Context on the scripted Ui with the element table filled.
struct ChemFixture {
  ScriptedUi ui;
  Context ctx{ui};
  ChemFixture() { FillElementTable(ctx.chem); }

  float aw(int z) const { return ctx.chem.ElementTable[static_cast<std::size_t>(z)].AtomicWeight; }
};

}  // namespace korvant::test
