#include "Crystals.h"

#include <xraylib.h>

#include <cctype>
#include <cmath>

#include "SourceTable.h"
#include "XrayData.h"

namespace korvant::mkdata {

namespace {

constexpr double kElectronRadiusAngstrom = 2.8179403262e-5;  // classical electron radius
constexpr double kAvogadro = 6.02214076e23;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoDTolerance = 0.005;  // relative, against xraylib's unit cell

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Formula of one formula unit: element Z -> atoms, electrons and molar mass.
struct Formula {
  std::vector<int> z;
  std::vector<double> atoms;
  double electrons = 0.0;
  double molarMass = 0.0;
  int heaviest = 0;  // index into z
};

Formula ParseFormula(const std::string& text) {
  xrl_error* error = nullptr;
  compoundData* data = CompoundParser(text.c_str(), &error);
  if (data == nullptr) {
    if (error != nullptr) xrl_error_free(error);
    throw GenError("xraylib cannot parse the formula " + text);
  }
  Formula f;
  for (int i = 0; i < data->nElements; ++i) {
    f.z.push_back(data->Elements[i]);
    f.atoms.push_back(data->nAtoms[i]);
    f.electrons += data->Elements[i] * data->nAtoms[i];
    if (data->Elements[i] > f.z[f.heaviest]) f.heaviest = i;
  }
  f.molarMass = data->molarMass;
  FreeCompoundData(data);
  return f;
}

// Electrons per cubic angstrom from xraylib's unit cell: the formula units in the cell are
// counted by the heaviest element (light atoms such as H are often left out of the cell).
double CellElectronDensity(const std::string& cellName, const Formula& f, const std::string& hkl,
                           double twoD, const std::string& where) {
  xrl_error* error = nullptr;
  Crystal_Struct* cell = Crystal_GetCrystal(cellName.c_str(), nullptr, &error);
  if (cell == nullptr) {
    if (error != nullptr) xrl_error_free(error);
    throw GenError(where + ": xraylib has no crystal " + cellName);
  }
  double marker = 0.0;
  for (int i = 0; i < cell->n_atom; ++i)
    if (cell->atom[i].Zatom == f.z[f.heaviest]) marker += cell->atom[i].fraction;
  double units = marker / f.atoms[f.heaviest];
  double density = units * f.electrons / cell->volume;
  if (hkl.size() == 3) {
    double d = Crystal_dSpacing(cell, hkl[0] - '0', hkl[1] - '0', hkl[2] - '0', nullptr);
    if (std::fabs(2.0 * d - twoD) > kTwoDTolerance * twoD) {
      Crystal_Free(cell);
      throw GenError(where + ": 2d " + std::to_string(twoD) + " differs from 2 d(" + hkl +
                     ") = " + std::to_string(2.0 * d) + " of xraylib's " + cellName);
    }
  }
  Crystal_Free(cell);
  if (units <= 0.0) throw GenError(where + ": no formula unit found in xraylib's " + cellName);
  return density;
}

}  // namespace

std::vector<Crystal> LoadCrystals(const std::string& tablePath) {
  std::vector<Crystal> crystals;
  for (const Row& row : ReadRows(tablePath, true)) {
    const std::string where = tablePath + ", line " + std::to_string(row.line);
    if (row.fields.size() != 9) throw RowError(tablePath, row, "expected 9 fields");
    Crystal c;
    c.name = row.fields[0];
    c.twoD = NumberField(tablePath, row, 1);
    const std::string& cell = row.fields[2];
    const std::string& hkl = row.fields[3];
    const std::string& density = row.fields[4];
    const std::string& formula = row.fields[5];
    c.note = row.fields[6];
    c.line = row.fields[7];
    if (!(c.twoD > 1.0 && c.twoD <= 300.0)) throw RowError(tablePath, row, "2d out of range");
    double electronDensity = 0.0;  // electrons per cubic angstrom
    if (cell != "-") {
      electronDensity = CellElectronDensity(cell, ParseFormula(formula), hkl, c.twoD, where);
    } else if (density != "-") {
      Formula f = ParseFormula(formula);
      double rho = NumberField(tablePath, row, 4);
      electronDensity = rho * kAvogadro * f.electrons / f.molarMass * 1e-24;
    }
    // Three significant digits are all the electron densities support; the value checked
    // below is the value written.
    c.k = std::stod(PlainNumberDigits(
        kElectronRadiusAngstrom * electronDensity * c.twoD * c.twoD / (2.0 * kPi), 3));
    bool lineKnown = false;
    for (const char* s : kXrayLineNames) lineKnown = lineKnown || c.line == s;
    if (!lineKnown) throw RowError(tablePath, row, "unknown line symbol " + c.line);
    if (FindCrystal(crystals, c.name) != nullptr)
      throw RowError(tablePath, row, "crystal " + c.name + " listed twice");
    crystals.push_back(c);
  }
  if (crystals.size() > kMaxCrystals) throw GenError(tablePath + ": more than 40 crystals");
  if (crystals.size() < kReferenceCrystal || Upper(crystals[kReferenceCrystal - 1].name) != "LIF")
    throw GenError(tablePath + ": the third crystal (the reference crystal) must be LIF");
  return crystals;
}

const Crystal* FindCrystal(const std::vector<Crystal>& crystals, const std::string& name) {
  for (const Crystal& c : crystals)
    if (Upper(c.name) == Upper(name)) return &c;
  return nullptr;
}

void WriteCrystals(const std::vector<Crystal>& crystals, const std::string& path) {
  TextFile file;
  for (const Crystal& c : crystals)
    file.line(Quoted(c.name) + "," + PlainNumber(static_cast<float>(c.twoD)) + "," +
              PlainNumber(static_cast<float>(c.k)) + "," + Quoted(c.note) + "," + Quoted(c.line));
  file.write(path);
}

double SinTheta(const Crystal& crystal, double energyEv) {
  return kHcEvAngstrom / energyEv / (crystal.twoD * (1.0 - crystal.k));
}

}  // namespace korvant::mkdata
