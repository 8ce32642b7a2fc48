// Heinrich's (1986) parameterisation of mass absorption coefficients for electron probe
// microanalysis: K. F. J. Heinrich, Proc. 11th Int. Congress on X-ray Optics and
// Microanalysis, J. D. Brown and R. H. Packwood (eds.), London (Canada), 1986, p. 67.
#pragma once

#include "MacAbsorber.h"

namespace korvant {

// mu/rho in cm^2/g of photons of energyEv (eV) in the absorber; 0 outside the range of the
// parameterisation (absorbers Z = 3..95, energies above 10 eV), above the K edge of absorbers
// beyond Z = 49 where the expression breaks down, and wherever it is not positive.
double HeinrichMac(const MacAbsorber& absorber, double energyEv);

}  // namespace korvant
