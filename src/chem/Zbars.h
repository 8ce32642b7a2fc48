// Mean atomic numbers of a compound by weighted fractions: w_i = a_i P_i^e over the atomic
// fractions a_i, with P the atomic weight (mass-type), the atomic number (Z-type) or the
// elastic cross section, and the four data files of the exponent curves.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "chem/ChemState.h"
#include "core/Sample.h"

namespace korvant {

inline constexpr int kZbarExponents = 30;  // e_j = 1.5 + 0.1 (j - 16): 0.0 .. 2.9

// Exponent j = 1..30.
inline double ZbarExponent(int j) {
  return 1.5 + 0.1 * (j - 16);
}

// The four data files, in the order of their header flags.
enum class ZbarFile { MassFractions = 0, ZFractions = 1, MassZbars = 2, ZZbars = 3 };
using ZbarFileFlags = std::array<bool, 4>;
std::string ZbarFileName(ZbarFile file);

// Fractions f_i = w_i / S and zbar = sum f_i Z_i with w_i = a_i P_i^e (mode 1: the real
// property, mode 0: the integer property). S = 0 gives "Bad sum in fraction calculation"
// (warning "StanFormCalculateZbarFrac") and false.
bool StanFormCalculateZbarFrac(const ChemEnv& env, int mode, int n,
                               const std::vector<double>& atomic, const std::vector<int>& z,
                               const std::vector<double>& real, double exponent,
                               std::vector<double>& fractions, double& zbar);

// Screened Rutherford elastic cross sections (cm2) of elements z at kiloVolts.
std::vector<double> StanFormCalculateElastic(const std::vector<int>& z, double kiloVolts);

// Duncumb's continuum Zbar exp(sum c_i ln Z_i) with the mass fractions normalised to a sum
// of 1 (an analysis totalling 98 % must not lower it).
double DuncumbZbar(const std::vector<double>& c, const std::vector<int>& z);

// Append one line to the Zbar file (zbars[j-1], j = 1..30) or the fraction file
// (fractions[j-1][i-1]); the first write of a run replaces the file and writes its header.
// The file goes to folder. False after an error box.
bool StanFormCalculateSendBarsToFile(const ChemEnv& env, ZbarFileFlags& flags,
                                     const std::string& folder, ZbarFile file,
                                     const std::vector<double>& zbars);
bool StanFormCalculateSendFracsToFile(const ChemEnv& env, ZbarFileFlags& flags,
                                      const std::string& folder, ZbarFile file, int n,
                                      const std::vector<std::vector<double>>& fractions);

}  // namespace korvant
