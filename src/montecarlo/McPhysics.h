// The physical models of the Monte Carlo electron-trajectory engine: elastic scattering,
// continuous energy loss and inner-shell ionisation. Energies in keV, lengths in cm,
// cross-sections in cm2 per atom. Full references: docs/montecarlo.md.
#pragma once

namespace korvant {

inline constexpr double kAvogadro = 6.02214076e23;  // 1/mol
inline constexpr double kElectronRest = 510.999;    // m c^2, keV

// Elastic scattering: the empirical cross-sections of Browning, Li, Chui, Ye, Pease,
// Czyzewski and Joy (1994), J. Appl. Phys. 76, 2016, fitted to Mott cross-sections from
// 0.1 to 30 keV, in the form given by Joy (1995), "Monte Carlo Modeling for Electron
// Microscopy and Microanalysis", Oxford University Press:
// total sigma = 3.0e-18 Z^1.7 / (E + 0.005 Z^1.7 E^0.5 + 0.0007 Z^2 / E^0.5) cm2;
// a fraction R / (1 + R), R = 300 E / Z + Z^3 / (3e5 E), of the events follows a screened
// Rutherford distribution with alpha = 7e-3 / E, the rest is isotropic.
double McElasticCrossSection(int z, double e);
double McRutherfordFraction(int z, double e);
inline constexpr double kBrowningScreening = 7.0e-3;  // alpha E, keV

// Polar deflection of a screened Rutherford event from a uniform number r in [0, 1): the
// inverse of the cumulative distribution, cos(theta) = 1 - 2 alpha r / (1 + alpha - r)
// (evaluated in that form inside the trajectory loop, McEngine.cpp).

// Joy and Luo (1989) k of the low-energy form of Bethe's law: k = 0.731 + 0.0688 log10 Z.
double McJoyLuoK(int z);

// Bethe's stopping power with the low-energy form of Joy and Luo (1989), Scanning 11, 176:
// -dE/d(rho s) = 78500 (Z/A) / E ln(1.166 (E + k J) / J), keV cm2/g for one element of
// mean ionisation potential j (keV). Multiply by the mass fraction and the density for
// keV/cm in a material.
double McStoppingPower(int z, double a, double j, double e);

// Inner-shell ionisation cross-sections (cm2 per atom) of the shell a line family ionises,
// from the edge energy ec (keV) and the electron energy e (keV); 0 at or below the edge.
// K shell: Casnati, Tartari and Baraldi (1982), J. Phys. B 15, 155, with their
// relativistic factor. L3 and M5 shells: Bethe's form with the overvoltage exponent of
// Pouchou and Pichoir (1991): sigma = 6.51e-20 n b ln U / (U^m Ec^2), m = 0.82 (L) and
// 0.78 (M), n the occupancy of the shell (4 for L3, 6 for M5) and b = 0.9.
double McCasnatiK(int z, double ec, double e);
double McIonisationCrossSection(char family, int z, double ec, double e);

}  // namespace korvant
