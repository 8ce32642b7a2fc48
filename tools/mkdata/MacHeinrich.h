// Heinrich's (1986) parameterisation of mass absorption coefficients for electron probe
// microanalysis: K. F. J. Heinrich, Proc. 11th Int. Congress on X-ray Optics and
// Microanalysis, J. D. Brown and R. H. Packwood (eds.), London (Canada), 1986, p. 67.
#pragma once

#include "MacAbsorber.h"

namespace korvant {

// mu/rho in cm^2/g of photons of energyEv (eV) in the absorber; 0 outside the range of the
// parameterisation (absorbers Z = 3..95, energies above 10 eV), above the K edge of absorbers
// beyond Z = 49 where the expression breaks down, and wherever it is not positive.
// cutoffFactor, when given, receives the cut-off term 1 - exp((b - E) / a) of the value.
double HeinrichMac(const MacAbsorber& absorber, double energyEv, double* cutoffFactor = nullptr);

// Why the expression is not used for this absorber and energy, or nullptr where it is:
// absorbers outside Li..Am; energies below 100 eV, where it is off by factors of 0.01 to
// 2000 against Henke's measured tables; above the K edge of absorbers from Sn on (see
// HeinrichMac); below both the M5 and the N1 edge, where its cut-off term is held at the N1
// edge and the power law climbs far above every compilation (B Ka in U: 8.8e5 against
// 2000-9600 cm2/g).
const char* HeinrichOutOfRange(const MacAbsorber& absorber, double energyEv);

}  // namespace korvant
