// Electron range and X-ray transmission of a composition, and the continuum absorption of
// five reference lines.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace korvant {

// Kanaya and Okayama (J. Phys. D 5 (1972) 43) electron range in micrometres:
// R = 0.0276 A E0^1.67 / (rho Z^0.89), A and Z mass-fraction means, E0 in keV, rho g/cm3.
double KanayaOkayamaRange(double meanA, double meanZ, double kiloVolts, double density);

// Fraction of the X-rays of mass absorption mu (cm2/g) generated at depth t (micrometres)
// that leave a layer of density rho (g/cm3): exp(-mu rho t 1e-4).
double XrayTransmission(double mu, double density, double microns);

// 1 / sin(take-off), degrees, with pi = 3.14159 as everywhere in the matrix correction.
double Cosecant(double takeoffDegrees);

// One reference line of the continuum-absorption table.
struct ContinuumReference {
  const char* Symbol;
  int Z;
  double Wavelength;  // line, angstrom
  double TwoD;        // crystal 2d, angstrom
  double Edge;        // absorption edge, keV
};
inline constexpr std::array<ContinuumReference, 5> kContinuumReferences{{
    {"Fe", 26, 1.9373, 4.0267, 7.112},
    {"Ti", 22, 2.7497, 4.0267, 4.967},
    {"K", 19, 3.7424, 8.648, 3.608},
    {"Al", 13, 8.3401, 25.745, 1.56},
    {"Na", 11, 11.9101, 25.745, 1.073},
}};
inline constexpr double kHcKeVAngstrom = 12.39854;

// One column of the continuum table: the MAC of the sample and the absorption terms of
// the reference element (Gstd) and the sample (Gsmp). Excited is false when the
// reference edge lies at or above the beam energy: no ionisation, no column values.
struct ContinuumColumn {
  double Wavelength = 0.0, Energy = 0.0, SampleMac = 0.0;
  double Gstd = 0.0, Gsmp = 0.0, Absc = 0.0;
  bool Excited = true;
};

// h = 1.2e-6 (E0^1.65 - Eedge^1.65) of Heinrich's absorption expression; g = (1 + h mu
// csc)^2; for the continuum G = 1.15 g - 0.15 / g.
ContinuumColumn ContinuumTerms(double wavelength, double stdMac, double smpMac, double kiloVolts,
                               double edge, double cosecant, bool continuum);

}  // namespace korvant
