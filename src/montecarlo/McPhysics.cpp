#include "montecarlo/McPhysics.h"

#include <cmath>

namespace korvant {

namespace {
constexpr double kBohrRadius = 0.52917721e-8;  // cm
constexpr double kRydberg = 13.6057e-3;        // keV
}  // namespace

double McElasticCrossSection(int z, double e) {
  const double z17 = std::pow(static_cast<double>(z), 1.7);
  const double root = std::sqrt(e);
  return 3.0e-18 * z17 / (e + 0.005 * z17 * root + 0.0007 * z * z / root);
}

double McRutherfordFraction(int z, double e) {
  const double zz = z;
  const double r = 300.0 * e / zz + zz * zz * zz / (3e5 * e);
  return r / (1.0 + r);
}

double McJoyLuoK(int z) {
  return 0.731 + 0.0688 * std::log10(static_cast<double>(z));
}

double McStoppingPower(int z, double a, double j, double e) {
  const double k = McJoyLuoK(z);
  return 78500.0 * (z / a) / e * std::log(1.166 * (e + k * j) / j);
}

double McCasnatiK(int /*z*/, double ec, double e) {
  if (e <= ec || ec <= 0.0) return 0.0;
  const double u = e / ec;
  // psi = (Ec/R)^(d1 + d2/U + d3/U^2), phi = 10.57 exp(-1.736/U + 0.317/U^2).
  const double exponent = -0.0318 + 0.3160 / u - 0.1135 / (u * u);
  const double psi = std::pow(ec / kRydberg, exponent);
  const double phi = 10.57 * std::exp(-1.736 / u + 0.317 / (u * u));
  // Relativistic factor with I = Ec / mc2 and T = E / mc2.
  const double i = ec / kElectronRest, t = e / kElectronRest;
  const double bracket = (i + t) * (2.0 + t) * (1.0 + i) * (1.0 + i) /
                         (t * (2.0 + t) * (1.0 + i) * (1.0 + i) + i * (2.0 + i));
  const double fr = (2.0 + i) / (2.0 + t) * ((1.0 + t) / (1.0 + i)) * ((1.0 + t) / (1.0 + i)) *
                    std::pow(bracket, 1.5);
  const double rOverEc = kRydberg / ec;
  constexpr double nK = 2.0;
  return nK * kBohrRadius * kBohrRadius * rOverEc * rOverEc * psi * phi * std::log(u) / u * fr;
}

double McIonisationCrossSection(char family, int z, double ec, double e) {
  if (e <= ec || ec <= 0.0) return 0.0;
  if (family == 'K') return McCasnatiK(z, ec, e);
  const double u = e / ec;
  const bool l = family == 'L';
  const double m = l ? 0.82 : 0.78;
  const double n = l ? 4.0 : 6.0;
  constexpr double b = 0.9;
  return 6.51e-20 * n * b * std::log(u) / (std::pow(u, m) * ec * ec);
}

}  // namespace korvant
