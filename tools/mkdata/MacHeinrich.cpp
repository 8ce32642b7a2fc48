/*
 * Evaluates one closed formula, c * (12397 / E)^n * Z^4 / A times an exponential cut-off, whose
 * parameters c, n, a and b come from polynomials in Z chosen by where the energy lies among the
 * absorber's edges. HeinrichMac tests the edges from K downwards and returns 0 for what it does
 * not cover. HeinrichOutOfRange is a separate, stricter test that HeinrichMac does not consult, so
 * a positive coefficient alone does not show that the energy is in the accepted range.
 */
#include "MacHeinrich.h"

#include <cmath>

namespace korvant {

double HeinrichMac(const MacAbsorber& absorber, double energyEv, double* cutoffFactor) {
  if (cutoffFactor != nullptr) *cutoffFactor = 0.0;
  const int zi = absorber.z;
  const double e = energyEv;
  // The negated comparisons also reject a NaN energy or weight. cutoffFactor is already zeroed for
  // this early return and the later one.
  if (zi < 3 || zi > 95 || !(e > 10.0) || !(absorber.atomicWeight > 0.0)) return 0.0;
  const double z = zi;
  const double z2 = z * z, z3 = z2 * z, z4 = z3 * z, z5 = z4 * z;
  const auto& edge = absorber.edgeEv;
  const double eK = edge[0], eL1 = edge[1], eL2 = edge[2], eL3 = edge[3], eM1 = edge[4],
               eM2 = edge[5], eM3 = edge[6], eM4 = edge[7], eM5 = edge[8], eN1 = edge[9];

  double c = 0.0, n = 0.0, a = 0.0, b = 0.0;
  double cutoffEnergy = e;  // energy in the exponential cut-off term
  // Strict comparisons put an energy exactly on K, L3 or M1 in the branch below that edge. An edge
  // of 0 is exceeded by every energy that gets this far, so with eM1 = 0 the two lowest branches
  // are not reached.
  if (e > eK) {
    if (zi < 6) {
      c = 1.808599e-3 * z - 2.87536e-4;
      a = -14.15422 * z2 + 155.6055 * z + 24.4545;
      b = 18.2 * z - 103.0;
      n = -0.01273815 * z2 + 0.02652873 * z + 3.34745;
    } else {
      c = 5.253e-3 + 1.33257e-3 * z - 7.5937e-5 * z2 + 1.69357e-6 * z3 - 1.3975e-8 * z4;
      a = -0.152624 * z3 + 6.52 * z2 + 47.0 * z;
      b = 0.0;
      n = 3.112 - 0.0121 * z;
      // From Z = 50 the cut-off scale a turns negative (and from Z = 57 C as well, which
      // makes the product positive but a thousand times too large): Heinrich notes the
      // expression is poor above the K edge beyond Z = 49. Not tabulated there.
      if (a <= 0.0) return 0.0;
    }
  } else if (e > eL3) {
    c = -0.0924e-3 + 0.141478e-3 * z - 0.00524999e-3 * z2 + 9.85296e-8 * z3 - 9.07306e-10 * z4 +
        3.19245e-12 * z5;
    a = -1.16286e-4 * z4 + 0.01253775 * z3 + 0.067429 * z2 + 17.8096 * z;
    b = 0.0;
    n = -4.982e-5 * z2 + 1.889e-3 * z + 2.7575;
    // From L1 up c stays unscaled. Below L2 at Z = 50 the factor is 0.8933 - 0.4145 + 0.1595 =
    // 0.6383.
    if (e >= eL2 && e < eL1) {
      c *= 0.858;
    } else if (e < eL2) {
      c *= 0.8933 - 8.29e-3 * z + 6.38e-5 * z2;
    }
  } else if (e > eM1) {
    n = 4.4509e-6 * z3 - 1.08246e-3 * z2 + 0.084597 * z + 0.5385;
    c = zi < 30 ? 7.2773258e-9 * z4 - 1.1641145e-6 * z3 + 6.9602789e-5 * z2 - 1.8517159e-3 * z +
                      1.889757e-2
                : 1.497763e-10 * z4 - 4.0585911e-8 * z3 + 4.0424792e-6 * z2 - 1.73663566e-4 * z +
                      3.0039e-3;
    a = -1.8641019e-4 * z4 + 2.63199611e-2 * z3 - 0.822863477 * z2 + 10.2575657 * z;
    b = zi < 61 ? -1.683474e-4 * z4 + 0.018972278 * z3 - 0.536839169 * z2 + 5.654 * z
                : 3.1779619e-3 * z4 - 0.699473097 * z3 + 51.114164 * z2 - 1232.4022 * z;
  } else if (e >= eM5) {
    a = (4.62 - 0.04 * z) * z;
    double c0 = -1.29086e-9 * z3 + 2.209365e-7 * z2 - 7.83544e-6 * z + 7.7708e-5;
    c = c0 * (4.865e-6 * z3 - 6.561e-4 * z2 + 0.0162 * z + 1.406);
    b = (3.78e-4 * z2 - 0.052 * z + 2.51) * eM4;
    n = 3.0 - 0.004 * z;
    if (e >= eM2) {
      c *= -1.285e-4 * z2 + 0.01955 * z + 0.584;
    } else if (e >= eM3) {
      c *= 0.001366 * z + 1.082;
    } else if (e >= eM4) {
      c *= 0.95;
    } else {
      c *= 4.0664e-4 * z2 - 4.8e-2 * z + 1.6442;
    }
  } else {
    c = 1.08 * (-6.69827e-9 * z3 + 1.707073e-6 * z2 - 1.4653e-4 * z + 4.3156e-3);
    a = 5.39309e-3 * z3 - 0.61239 * z2 + 19.64 * z;
    b = 4.5 * z - 113.0;
    n = 0.3736 + 0.02401 * z;
    if (e < eN1) cutoffEnergy = eN1;
  }

  const double cutoff = 1.0 - std::exp((b - cutoffEnergy) / a);
  if (cutoffFactor != nullptr) *cutoffFactor = cutoff;
  double mu = c * std::pow(12397.0 / e, n) * z4 / absorber.atomicWeight * cutoff;
  // With a positive, an energy below b makes the cut-off negative: the result becomes 0, but
  // cutoffFactor has already received the negative value.
  return std::isfinite(mu) && mu > 0.0 ? mu : 0.0;
}

const char* HeinrichOutOfRange(const MacAbsorber& absorber, double energyEv) {
  const auto& edge = absorber.edgeEv;
  if (absorber.z < 3 || absorber.z > 95) return "absorber outside Li..Am";
  if (energyEv < 100.0) return "below 100 eV";
  if (absorber.z >= 50 && edge[0] > 0.0 && energyEv > edge[0])
    return "above the K edge of absorbers from Sn on";
  // An edge of 0 disables this test, and an energy between the two edges passes.
  if (edge[8] > 0.0 && edge[9] > 0.0 && energyEv < edge[8] && energyEv < edge[9])
    return "below the M5 and N1 edges";
  return nullptr;
}

}  // namespace korvant
