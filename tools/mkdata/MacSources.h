// Readers of the published cross-section compilations the mass absorption coefficient
// tables are made from. All energies are in eV, all results in cm^2/g; a value that a
// compilation does not cover (element or energy outside its range) is returned as 0.
#pragma once

#include <string>
#include <vector>

namespace korvant {

// Where the Debian packages python3-xraydb and python3-periodictable put their data.
inline constexpr const char* kXraydbPath = "/usr/lib/python3/dist-packages/xraydb/xraydb.sqlite";
inline constexpr const char* kHenkeDir = "/usr/lib/python3/dist-packages/periodictable/xsf";

// Element symbol of xraylib ("Fe"); empty outside its table.
std::string ElementSymbol(int z);

// A tiny JSON reader for the flat numeric arrays of xraydb ("[1.0, 2.5e-3, ...]").
// Throws std::runtime_error naming `what` on anything else.
std::vector<double> ParseJsonNumberArray(const std::string& text, const std::string& what);

// Elam, Ravel & Sieber (2002): photoabsorption, coherent and incoherent scattering cross
// sections, tabulated as ln(mu) against ln(E) with cubic-spline second derivatives
// (Z = 1..98, 100 eV to 1 MeV).
class ElamTables {
 public:
  // Reads the tables from the xraydb SQLite file; throws std::runtime_error on failure.
  explicit ElamTables(const std::string& sqlitePath);

  bool has(int z) const;
  double photo(int z, double energyEv) const;
  double coherent(int z, double energyEv) const;
  double incoherent(int z, double energyEv) const;
  double total(int z, double energyEv) const;  // photo + coherent + incoherent

 private:
  struct Spline {
    std::vector<double> lnE, lnValue, second;
    double at(double energyEv) const;
  };
  struct Element {
    Spline photo, coherent, incoherent;
  };
  std::vector<Element> elements_;  // index z - 1; empty splines when not tabulated
};

// Chantler (2005), FFAST: total attenuation, log-log interpolated (Z = 1..92).
class ChantlerTables {
 public:
  explicit ChantlerTables(const std::string& sqlitePath);
  double total(int z, double energyEv) const;

 private:
  struct Element {
    std::vector<double> lnE, lnMu;
  };
  std::vector<Element> elements_;  // index z - 1; empty when not tabulated
};

// Henke, Gullikson & Davis (1993): atomic scattering factor f2 from the .nff files,
// photoabsorption mu/rho = 2 r_e lambda f2 N_A / A (Z = 1..92, 10 eV to 30 keV).
class HenkeTables {
 public:
  // atomicWeights[z - 1] (g/mol) turns the atomic cross section into cm^2/g.
  HenkeTables(const std::string& directory, const std::vector<double>& atomicWeights);
  double photo(int z, double energyEv) const;

 private:
  struct Element {
    std::vector<double> lnE, lnF2;
    double atomicWeight = 0.0;
  };
  std::vector<Element> elements_;  // index z - 1; empty when not tabulated
};

}  // namespace korvant
