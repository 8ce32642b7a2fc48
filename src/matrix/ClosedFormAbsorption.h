// The closed-form absorption expressions (absorption options 1 to 6) and the absorption term
// ZAFAbs, which computes 1/f(chi) of every absorption option by its row in the model table
// (CorrectionModels.h): the closed forms here, the Gaussian phi(rho z) models through
// ZAFPhiCal (GaussianPhiRhoZ.h), Pouchou and Pichoir's models through ZAFPap
// (PouchouPichoir.h). Full references: docs/references.md.
#pragma once

#include "matrix/ZafTerms.h"

namespace korvant {

struct MatrixEnv;
struct ZafState;

// What a closed-form expression reads for one analysed line: the pure element (mode 0) or
// the composition (mode 1). Energies in keV, chi in cm2/g.
struct ClosedFormInputs {
  double Chi;         // mu/rho cosec(take-off)
  double E0, Ec, U0;  // U0 = E0 / Ec
  double Z;           // Zi, or sum c Z
  double ZOverA;      // Zi/Ai, or sum c Z/A
  double J;           // Ji, or exp(sum c (Z/A) ln J / sum c Z/A), keV
  double Eta;         // eta of the element or of the composition
  double PhilibertH;  // h(i) = 1.2 Ai / Zi^2, or sum c h (PhilibertHTable)
  double MeanDepth;   // MeanDepth[i][i], or sum c MeanDepth[j][i] (SewellLoveScottDepths)
};

// 1/f(chi), and the energy term the model keeps in PhilibertSigma (sigma or gamma, checked
// under EnergyTermName; none when EnergyTermName is null).
struct ClosedFormResult {
  double InvF;
  double EnergyTerm = 0.0;
  const char* EnergyTermName = nullptr;
};
using ClosedFormExpression = ClosedFormResult (*)(const ClosedFormInputs& in);

// Philibert (1963) in the simplified form of FRAME (Yakowitz, Myklebust and Heinrich 1973):
// sigma = 450000 / (E0^1.65 - Ec^1.65), 1/f = (1 + (h / (1 + h)) chi / sigma)(1 + chi / sigma).
// sigma is kept in single precision, as PhilibertSigma holds it.
ClosedFormResult PhilibertAbsorption(const ClosedFormInputs& in);
// h(j) = 1.2 Aj / Zj^2 of every element (pure pass of option 1).
void PhilibertHTable(const MatrixEnv& env, ZafState& zaf);

// Heinrich's quadratic model: gamma = 1.2e-6 (E0^1.65 - Ec^1.65), 1/f = (1 + gamma chi)^2.
ClosedFormResult HeinrichQuadraticAbsorption(const ClosedFormInputs& in);

// Heinrich's duplex model (1989, Microbeam Analysis): gamma = E0^1.65 - Ec^1.65, h = 0.18 +
// 2 / gamma + 8e-6 Ec + 0.005 sqrt(Z), x = 1.65e-6 gamma chi, 1/f = (1 + x)^2 / (1 + h x).
ClosedFormResult HeinrichDuplexAbsorption(const ClosedFormInputs& in);

// Love and Scott (1983), J. Phys. D: the mean depth of ionisation rho z = ((7.870001e-6
// sqrt(J) E0^1.5 + 7.35e-7 E0^2) / (Z/A)) (0.49269 - 1.0987 eta + 0.78557 eta^2) ln U0 /
// (0.70256 - 1.09865 eta + 1.0046 eta^2 + ln U0), with f of a uniform distribution over
// 2 rho z: f = (1 - exp(-2 chi rho z)) / (2 chi rho z).
ClosedFormResult LoveScottAbsorption(const ClosedFormInputs& in);

// Sewell, Love and Scott (1985), J. Phys. D 18 (the universal correction procedure): the mean
// depth of the line of i in every pure element j, MeanDepth[j][i] = ((7.870001e-6 sqrt(Jj)
// E0^1.5 + 7.35e-7 E0^2) / (Zj/Aj)) ln U0 / ((2.4 + 0.07 Zj) ln U0 + 1.04 + 0.48 etaj),
// mass-weighted for a composition (pure pass of options 5 and 6).
void SewellLoveScottDepths(const MatrixEnv& env, ZafState& zaf);
// Option 5: the mean depth with the uniform f of LoveScottAbsorption.
ClosedFormResult SewellLoveScottIAbsorption(const ClosedFormInputs& in);
// Option 6: the quadrilateral phi(rho z) of the same work, peak depth rho zm = rho z (0.29 +
// (0.662 + 0.443 U0^0.2) / sqrt(Z)) and surface value phi0 = a0 - (a0 - 1) e^u
// exp(-u U0^(1.23 - 1.25 eta)), a0 = 2.2 + 0.00188 Z, u = 0.01 + 0.00719 Z.
ClosedFormResult SewellLoveScottIIAbsorption(const ClosedFormInputs& in);

}  // namespace korvant
