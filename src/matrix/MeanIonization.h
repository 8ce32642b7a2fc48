// Mean ionisation potential J of the Bethe stopping-power law, per element (pure pass) and
// for a composition (sample pass), by MeanIonizationOption. Full references:
// docs/references.md.
#pragma once

#include <optional>

namespace korvant {

struct MatrixEnv;
struct ZafState;

// J in keV of atomic number z (possibly a non-integer mean Z) by MeanIonizationOption 1..9:
// J = z k(z) / 1000 with k(z) in eV per unit Z of Berger-Seltzer (1964), Duncumb-Da Casa
// (1969), Ruste-Zeller (1977), Springer (1967), Wilson (1941), Heinrich (1981),
// Bloch (1933), Armstrong (Springer below Z 30, Berger-Seltzer from 30) and Joy (11.5 eV
// below Z 13, Berger-Seltzer from 13). Throws Fault for an unknown option.
double MeanIonizationPotential(int option, double z);

// ZAFMip's expression of the current option at atomic number z (a mean Z of a composition
// for the Gaussian phi(rho z) models) for element position i. nullopt after an error box
// titled "ZAFMip2".
std::optional<float> MeanIonizationAtZ(const MatrixEnv& env, const ZafState& zaf, int i, float z);

}  // namespace korvant
