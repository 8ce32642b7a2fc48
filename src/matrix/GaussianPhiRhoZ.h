// Gaussian phi(rho z) absorption models (absorption options 7 to 11, 14 and 15) and the
// surface ionisation phi(0) by PhiEquationOption. Full references: docs/references.md.
//
// phi(rho z) = gamma0 exp(-alpha^2 (rho z)^2) - (gamma0 - phi0) exp(-alpha^2 (rho z)^2 -
// beta rho z) (Packwood and Brown 1981). A model gives alpha, beta and gamma0 (its "shape")
// of one analysed line, pure or in the composition; ZAFPhiCal adds phi(0) and integrates.
#pragma once

#include <optional>

#include "matrix/ZafTerms.h"

namespace korvant {

struct MatrixEnv;
struct ZafState;

// What a Gaussian model reads for analysed element I (mode 0 pure, 1 composition).
struct GaussianInputs {
  double E0, Ec, U0;    // keV, keV, E0 / Ec
  double Zbar, Abar;    // Zi, Ai; in the composition sum c Z/A / sum c/A and sum c / sum c/A
  double J;             // mean ionisation potential at Zbar, keV
  double Eta;           // backscatter coefficient of the element or the composition
  double Gamma0;        // the default gamma0 of Packwood and Brown (1981)
  double Zi, Ai;        // the analysed element itself
  double Chi;           // mu/rho cosec(take-off), cm2/g
  float SumCZ, SumCZA;  // sum c Z and sum c Z/A (single precision, as summed)
  int I, Mode;
  const ZafState* Zaf;  // for the models that sum over the composition themselves
};

// alpha (cm2/g), beta (cm2/g), gamma0 and the mean Z given to the phi(0) equation.
struct GaussianShape {
  double Alpha, Beta, Gamma0, ZPhi;
};
using GaussianShapeFunction = GaussianShape (*)(const GaussianInputs& in);
// A model that fixes alpha and beta from phi(0) and the generated intensity (PROZA).
using GaussianNormalisation = GaussianShape (*)(const GaussianInputs& in,
                                                const GaussianShape& shape, double phi0);

// Packwood and Brown's parametrisation as published by Brown and Packwood (1982),
// X-Ray Spectrom. 11: alpha = 395000 Z^0.95 / (A E0^1.25) sqrt(ln(1.166 E0/J) / (E0 - Ec)),
// beta = 0.4 alpha Z^0.6, default gamma0.
GaussianShape PackwoodBrown1982Shape(const GaussianInputs& in);
// Bastin, van Loo and Heijligers (1984), X-Ray Spectrom. 13: alpha = 175000 / (E0^1.25
// (U0 - 1)^0.55) sqrt(ln(1.166 E0/J) / Ec), beta = 0.4 alpha Z^1.7 / A (U0 - 1)^0.3,
// gamma0 = 0.98 default gamma0 e^(0.001 Z).
GaussianShape Bastin1984Shape(const GaussianInputs& in);
// Packwood and Brown (1981), X-Ray Spectrom. 10, with Armstrong's constants (Microbeam
// Analysis): alpha = 297000 Z^1.05 / (A E0^1.25) sqrt(ln(1.166 E0/J) / (E0 - Ec)),
// beta = 8.5e5 Z^2 / (A E0^2 (gamma0 - 1)), default gamma0.
GaussianShape ArmstrongPackwoodBrownShape(const GaussianInputs& in);
// Bastin, Heijligers and van Loo (1986), Scanning 8: alpha as in 1984, beta = alpha
// Z^(Z / (0.4765 + 0.5473 Z)) / A, gamma0 = Bastin1986Gamma0.
GaussianShape Bastin1986Shape(const GaussianInputs& in);
// Riveros and co-workers (1987), X-Ray Spectrom.: alpha = 2.14e5 Z^1.16 / (A E0^1.25)
// sqrt(ln(1.166 E0/J) / (E0 - Ec)), beta = 10900 Z^1.5 / (A (E0 - Ec)), gamma0 = (1 + eta)
// U0 ln U0 / (U0 - 1). The beta constant 10900 is kept as the model was programmed; later
// papers of the same group write 1.1e5.
GaussianShape Riveros1987Shape(const GaussianInputs& in);
// Packwood's newer parametrisation (preset "Packwood Phi(pz) (EPQ-91)", Electron Probe
// Quantitation, Heinrich and Newbury eds., Plenum 1991): with Z', M' = Z/A
// and L = (Z/A) ln(1.166 (E0 + Ec) / (2 J)) of the element or summed over the composition,
// alpha = ((Z' - 1.3) / Z') 450000 sqrt(M') E0^-0.75 sqrt(L / (E0^2 - Ec^2)), beta = 0.4
// alpha Z'^0.6, gamma0 = U0 / (U0 - 1) 10 pi (1 + (10 / ln U0)(U0^-0.1 - 1)).
GaussianShape Packwood1986Shape(const GaussianInputs& in);
// PROZA (Bastin and Heijligers 1991, Electron Probe Quantitation): alpha of the pure
// elements from ProzaAlphaTable (combined for a composition as sum c Z/A / sum (c Z /
// (A alpha))), gamma0 from the fits in U0 and Z; ProzaNormalise then fixes alpha and beta.
GaussianShape ProzaModelShape(const GaussianInputs& in);
// MeanDepth[j][i] = 216140 Zj^1.163 / (sqrt(U0 - 1) E0^1.25 Aj) sqrt(ln(1.166 E0 / Ji) /
// Ec): the PROZA alpha of every pure element j for the line of i (pure pass).
void ProzaAlphaTable(const MatrixEnv& env, ZafState& zaf);
// The total generated intensity F from R/S in Pouchou and Pichoir's normalisation (R and S
// of PROZA's own stopping term ZAFPapStopping, whatever the stopping option), then
// ProzaAlphaBeta.
GaussianShape ProzaNormalise(const GaussianInputs& in, const GaussianShape& shape, double phi0);

// For every analysed element, pure (mode 0) or in the composition (mode 1), by the model of
// AbsorptionOption: fills PhiIntegral (the integral without absorption) and PureAbsorption
// or SampleAbsorption (1/f(chi)); PROZA fills MeanDepth in mode 0. Errors: box titled
// "ZAFPhiCal", false.
bool ZAFPhiCal(const MatrixEnv& env, ZafState& zaf, int mode);

// phi(0) of element position i by PhiEquationOption 1..7 (Reuter 1972, Love and Scott
// 1978, Riveros 1987, Pouchou and Pichoir 1991, Karduck and Rehbach 1983, August and
// Wernisch 1989, Packwood 1986). nullopt after an error box titled "ZAFPhi".
std::optional<float> ZAFPhi(const MatrixEnv& env, const ZafState& zaf, int i, float u0, float eta,
                            float zbar, float ec);

// The same without the box: throws Fault. lineIndex and zi are the analysed line and the
// atomic number of the element (equation 6 only).
double PhiSurfaceIonization(int option, double u0, double eta, double zbar, double ec,
                            int lineIndex, double zi);

// Inverse x = g(N) of N = exp(x^2) erfc(x), the piecewise fit of the PROZA model
// (Bastin, Dijkstra and Heijligers 1998) for 0 < N < 1.
double ProzaInverseErfcx(double n);

// gamma0 of Bastin, Heijligers and van Loo (1986): a rational fit below U0 = 3, the
// logarithmic form of U0 + 1 from U0 = 3 on.
double Bastin1986Gamma0(double u0);

// PROZA's alpha and beta from the total generated intensity f: N = (gamma0 - alpha f /
// (sqrt(pi)/2)) / (gamma0 - phi0); when N is outside (0, 1) alpha becomes (phi0 + gamma0)
// (sqrt(pi)/2) / (2 f) and N = 0.5; beta = 2 alpha g(N).
struct ProzaShape {
  double Alpha;
  double Beta;
  double N;
};
ProzaShape ProzaAlphaBeta(double alpha, double gamma0, double phi0, double f);

// Integrals of the Gaussian phi(rho z) (Packwood and Brown 1981) with exp(x^2) erfc(x) =
// ZAFErrorFunction (Abramowitz and Stegun 1964, eq. 7.1.26): F0 (no absorption) and F(chi).
struct PhiIntegrals {
  double F0;
  double FChi;
};
PhiIntegrals GaussianPhiIntegrals(double alpha, double beta, double gamma0, double phi0,
                                  double chi);

}  // namespace korvant
