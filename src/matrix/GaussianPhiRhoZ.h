// Gaussian phi(rho z) absorption models (absorption options 7 to 11, 14 and 15) and the
// surface ionisation phi(0) by PhiEquationOption.
#pragma once

#include <optional>

namespace korvant {

struct Context;
struct ZafState;

// phi(rho z) = gamma0 exp(-alpha^2 (rho z)^2) - (gamma0 - phi0) exp(-alpha^2 (rho z)^2 -
// beta rho z) (Packwood and Brown 1981) for every analysed element, pure (mode 0) or in the
// composition (mode 1): fills PhiIntegral (the integral without absorption) and
// PureAbsorption or SampleAbsorption (1/f(chi)); option 15 fills MeanDepth in mode 0.
// Errors: box titled "ZAFPhiCal", false.
bool ZAFPhiCal(Context& ctx, ZafState& zaf, int mode);

// phi(0) of element position i by PhiEquationOption 1..7 (Reuter 1972, Love and Scott
// 1978, Riveros 1987, Pouchou and Pichoir 1991, Karduck and Rehbach 1983, August and
// Wernisch 1989, Packwood 1986). nullopt after an error box titled "ZAFPhi".
std::optional<float> ZAFPhi(Context& ctx, const ZafState& zaf, int i, float u0, float eta,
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

// Integrals of the Gaussian phi(rho z) with exp(x^2) erfc(x) = ZAFErrorFunction:
// F0 (no absorption) and F(chi).
struct PhiIntegrals {
  double F0;
  double FChi;
};
PhiIntegrals GaussianPhiIntegrals(double alpha, double beta, double gamma0, double phi0,
                                  double chi);

}  // namespace korvant
