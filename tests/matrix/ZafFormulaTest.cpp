// The published expressions one by one: branch boundaries, reference values and the
// numerical pieces (stopping-power integration, PROZA inverse, epsilon guard).
#include <gtest/gtest.h>

#include <cmath>

#include "core/Failure.h"
#include "matrix/BackscatterCoefficient.h"
#include "matrix/BackscatterFactor.h"
#include "matrix/GaussianPhiRhoZ.h"
#include "matrix/MeanIonization.h"
#include "matrix/PouchouPichoir.h"
#include "matrix/StoppingPower.h"
#include "matrix/ZafFixture.h"
#include "matrix/ZafSetup.h"

namespace korvant::test {
namespace {

double Poly(double x, std::initializer_list<double> c) {
  double sum = 0, power = 1;
  for (double ci : c) {
    sum += ci * power;
    power *= x;
  }
  return sum;
}

double BergerSeltzer(double z) {
  return (9.76 * z + 58.5 * std::pow(z, -0.19)) / 1000;
}
double Springer(double z) {
  return z * (9 * (1 + std::pow(z, -2.0 / 3)) + 0.03 * z) / 1000;
}

TEST(MeanIonization, ExpressionsAndSwitchPoints) {
  // Berger and Seltzer's fit stays within 1 % of their tabulated J(Fe) = 286 eV and
  // J(Au) = 790 eV.
  EXPECT_NEAR(MeanIonizationPotential(1, 26), 0.286, 0.003);
  EXPECT_NEAR(MeanIonizationPotential(1, 79), 0.790, 0.008);
  struct Case {
    int option;
    double z, expected;
  } cases[] = {
      {2, 26, 26 * (14 * (1 - std::exp(-2.6)) + 75.5 / std::pow(26, 26 / 7.5) - 26.0 / 126) / 1000},
      {3, 26, 26 * (10.04 + 8.25 * std::exp(-26 / 11.22)) / 1000},
      {4, 26, Springer(26)},
      {5, 26, 26 * 11.5 / 1000},
      {6, 26, 26 * (9.94 + 19.52 / 26) / 1000},
      {7, 26, 26 * 13.5 / 1000},
      // Armstrong: Springer up to Z 29, Berger-Seltzer from 30 on.
      {8, 29, Springer(29)},
      {8, 30, BergerSeltzer(30)},
      {8, 29.99, Springer(29.99)},
      // Joy: 11.5 eV per Z below 13, Berger-Seltzer from 13 on.
      {9, 12, 12 * 11.5 / 1000},
      {9, 13, BergerSeltzer(13)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(MeanIonizationPotential(c.option, c.z), c.expected, 1e-12)
        << c.option << " " << c.z;
  EXPECT_THROW(MeanIonizationPotential(10, 26), Fault);
}

TEST(BackscatterCoefficient, HeinrichRangesSwitchAtTheirLowerBoundary) {
  const std::initializer_list<double> below11 = {-0.007447, 0.0113,    3.298e-4, -2.045e-5,
                                                 3.994e-7,  -3.468e-9, 1.128e-11};
  const std::initializer_list<double> from11 = {-0.01322, 0.01191,   2.676e-4, -1.765e-5,
                                                3.426e-7, -2.931e-9, 9.364e-12};
  const std::initializer_list<double> from16 = {-0.01392, 0.01104,  3.201e-4, -1.848e-5,
                                                3.36e-7,  -2.68e-9, 7.907e-12};
  const std::initializer_list<double> from21 = {-0.01629, 0.009371999, 4.598e-4, -2.49e-5,
                                                4.944e-7, -4.478e-9,   1.53e-11};
  const double z = 29;
  EXPECT_DOUBLE_EQ(BackscatterCoefficient(1, z, 10.99), Poly(z, below11));
  EXPECT_DOUBLE_EQ(BackscatterCoefficient(1, z, 11.0), Poly(z, from11));
  EXPECT_DOUBLE_EQ(BackscatterCoefficient(1, z, 15.99), Poly(z, from11));
  EXPECT_DOUBLE_EQ(BackscatterCoefficient(1, z, 16.0), Poly(z, from16));
  EXPECT_DOUBLE_EQ(BackscatterCoefficient(1, z, 20.99), Poly(z, from16));
  EXPECT_DOUBLE_EQ(BackscatterCoefficient(1, z, 21.0), Poly(z, from21));
  // Copper backscatters about 30 % of the beam (Heinrich 1981).
  EXPECT_NEAR(BackscatterCoefficient(1, z, 20.0), 0.30, 0.02);
  // The fit from 21 kV goes negative for hydrogen; the floor is 1e-6.
  EXPECT_LT(Poly(1, from21), 0.0);
  EXPECT_EQ(BackscatterCoefficient(1, 1, 25.0), 1e-6);
  EXPECT_DOUBLE_EQ(BackscatterCoefficient(1, 1, 10.0), Poly(1, below11));
}

TEST(BackscatterCoefficient, OtherModelsAgreeForCopper) {
  // All four give eta(Cu, 20 kV) close to the measured 0.30.
  for (int option = 2; option <= 4; ++option)
    EXPECT_NEAR(BackscatterCoefficient(option, 29, 20.0), 0.30, 0.03) << option;
  EXPECT_DOUBLE_EQ(BackscatterCoefficient(3, 29, 5.0), BackscatterCoefficient(3, 29, 30.0));
}

TEST(BackscatterFactor, RowModelsGiveOrdinaryValues) {
  // R of Cu Ka (U0 = 2.2) in pure Cu lies near 0.88 for every model; in carbon near 1.
  for (int option : {1, 2, 3, 5, 8, 9}) {
    const double inCu = BackscatterFactorRow(option, 2.2, 20, 29, 63.546);
    const double inC = BackscatterFactorRow(option, 2.2, 20, 6, 12.011);
    EXPECT_NEAR(inCu, 0.88, 0.04) << option;
    EXPECT_GT(inC, inCu) << option;
    EXPECT_LE(inC, 1.01) << option;
  }
  // Option 3 rescales option 2 for the element's own atomic weight.
  const double r2 = BackscatterFactorRow(2, 2.2, 20, 29, 63.546);
  EXPECT_NEAR(BackscatterFactorRow(3, 2.2, 20, 29, 63.546),
              1 - (1 - r2) * 63.546 / (2.058183 * 29 - 0.7585 + 0.005077 * 29 * 29), 1e-12);
  EXPECT_FALSE(BackscatterOptionIsRow(4));
  EXPECT_FALSE(BackscatterOptionIsRow(0));
  EXPECT_THROW(BackscatterFactorRow(4, 2.2, 20, 29, 63.546), Fault);
}

TEST(BackscatterFactor, FrameCubicTurnsNegativeAtHighOvervoltage) {
  // FRAME-I's cubic in U is fitted for ordinary overvoltages only.
  EXPECT_GT(BackscatterFactorRow(1, 10.0, 20, 14, 28.085), 0.0);
  EXPECT_LT(BackscatterFactorRow(1, 19.0, 20, 14, 28.085), 0.0);
}

TEST(BackscatterFactor, FromEta) {
  // Pouchou and Pichoir: R -> 1 as U0 -> 1 (no electron above Ec is lost), and R falls
  // with eta.
  EXPECT_NEAR(BackscatterFactorFromEta(7, 0.3, 1.0001), 1.0, 1e-3);
  EXPECT_LT(BackscatterFactorFromEta(7, 0.4, 3.0), BackscatterFactorFromEta(7, 0.2, 3.0));
  const LoveScottIG ig = LoveScottFunctions(3.0);
  EXPECT_NEAR(BackscatterFactorFromEta(4, 0.3, 3.0), 1 - 0.3 * std::pow(ig.I + 0.3 * ig.G, 1.67),
              1e-12);
  for (int option : {4, 7}) {
    const double r = BackscatterFactorFromEta(option, 0.3, 2.5);
    EXPECT_GT(r, 0.85) << option;
    EXPECT_LT(r, 0.95) << option;
  }
}

TEST(StoppingPower, NumericalIntegrationAgreesWithDuncumbReedAndLoveScott) {
  // S ratios (composition / pure) of a line in ordinary binaries from the three models.
  struct Case {
    double e0, ec;      // keV
    double zi, ai;      // the emitter
    double zm, am, cm;  // the other element and its mass fraction
  } cases[] = {
      {20, 7.112, 26, 55.845, 28, 58.693, 0.5},   // Fe Ka in Fe-Ni
      {15, 1.839, 14, 28.085, 8, 15.999, 0.53},   // Si Ka in SiO2
      {15, 1.305, 12, 24.305, 8, 15.999, 0.40},   // Mg Ka in MgO
      {20, 8.979, 29, 63.546, 79, 196.97, 0.60},  // Cu Ka in Cu-Au
      {15, 0.532, 8, 15.999, 26, 55.845, 0.70},   // O Ka in Fe oxide
  };
  for (const Case& c : cases) {
    const double u0 = c.e0 / c.ec, ci = 1 - c.cm;
    const double ji = MeanIonizationPotential(1, c.zi), jm = MeanIonizationPotential(1, c.zm);
    const double za = ci * c.zi / c.ai + c.cm * c.zm / c.am;
    const double jbar =
        std::exp((ci * c.zi / c.ai * std::log(ji) + c.cm * c.zm / c.am * std::log(jm)) / za);
    const double dr = (ci * StoppingDuncumbReed(c.e0, c.ec, c.zi, c.ai, ji) +
                       c.cm * StoppingDuncumbReed(c.e0, c.ec, c.zm, c.am, jm)) /
                      StoppingDuncumbReed(c.e0, c.ec, c.zi, c.ai, ji);
    const double ls =
        StoppingLoveScott(za, u0, c.ec, jbar) / StoppingLoveScott(c.zi / c.ai, u0, c.ec, ji);
    const double ni = StoppingNumericalIntegration(za, c.ec, u0, jbar) /
                      StoppingNumericalIntegration(c.zi / c.ai, c.ec, u0, ji);
    EXPECT_LT(Rel(ni, dr), 0.03) << c.zi << " " << ni << " " << dr;
    EXPECT_LT(Rel(ni, ls), 0.03) << c.zi << " " << ni << " " << ls;
  }
}

TEST(StoppingPower, NumericalIntegrationIsTheIonisationWeightedMean) {
  // Absolute value: with S(E) = (Z/A)(1/E) ln(1.166 (E + 0.85 J)/J) the integral equals
  // a brute-force trapezoid sum over E of the same weights, and lies between S(E0) and
  // S(Ec) (S falls with E above the maximum of the Bethe curve).
  const double za = 26 / 55.845, j = 0.2862, ec = 7.112, e0 = 20, u0 = e0 / ec;
  auto s = [&](double e) { return za / e * std::log(1.166 * (e + 0.85 * j) / j); };
  double num = 0, den = 0;
  const int steps = 200000;
  for (int k = 0; k <= steps; ++k) {
    const double e = ec + (e0 - ec) * k / steps;
    const double w = (k == 0 || k == steps ? 0.5 : 1.0) * std::log(e / ec) / (e / ec);
    num += w;
    den += w / s(e);
  }
  const double integrated = StoppingNumericalIntegration(za, ec, u0, j);
  EXPECT_LT(Rel(integrated, num / den), 1e-6);
  EXPECT_GT(integrated, s(e0));
  EXPECT_LT(integrated, s(ec));
  // Same normalisation as Duncumb-Reed, which evaluates Bethe at (E0 + Ec)/2.
  EXPECT_LT(Rel(integrated, StoppingDuncumbReed(e0, ec, 26, 55.845, j)), 0.05);
}

TEST(StoppingPower, PouchouPichoirConstants) {
  // K lines: the z0 polynomial applies from Z 12 to 33.
  auto zn = [](int line, double z) {
    const PapConstants k = PapLineConstants(line, z);
    const double q = line <= 2   ? std::exp(2.373 * std::log(z) - 8.902) * 2
                     : line <= 4 ? std::exp(2.946 * std::log(z) - 13.94) * 4
                                 : 0.5 * std::exp(2.946 * std::log(z / 2) - 13.94) * 6;
    return k.IonizationFactor / (0.38 * q);
  };
  EXPECT_NEAR(zn(1, 11), 1.0, 1e-12);
  EXPECT_NEAR(zn(1, 34), 0.86, 1e-12);
  const double z0at12 =
      Poly(12, {2.0988, -0.569943, 0.05759217, -0.0026994591, 6.008776e-5, -5.14088e-7});
  EXPECT_NEAR(zn(1, 12), 1 - z0at12, 1e-12);
  EXPECT_NEAR(
      zn(2, 33),
      1 - Poly(33, {2.0988, -0.569943, 0.05759217, -0.0026994591, 6.008776e-5, -5.14088e-7}),
      1e-12);
  EXPECT_NEAR(zn(3, 47), 0.979 - 0.00187 * 47, 1e-12);
  EXPECT_NEAR(zn(6, 79), 1.0, 1e-12);
  EXPECT_NEAR(PapLineConstants(1, 5).Exponent, 0.86 + 0.12 * std::exp(-1.0), 1e-12);
  EXPECT_EQ(PapLineConstants(4, 50).Exponent, 0.82);
  EXPECT_EQ(PapLineConstants(5, 79).Exponent, 0.78);
  EXPECT_THROW(PapLineConstants(7, 26), Fault);
}

TEST(PhiEquations, SurfaceIonizationOfCopper) {
  // phi(0) of Cu Ka at U0 = 2.2 with eta = 0.3 lies between 1.15 and 1.55 for the
  // equations 1-5 and 7 (measured values about 1.3).
  for (int option : {1, 2, 3, 4, 5, 7}) {
    const double phi0 = PhiSurfaceIonization(option, 2.2, 0.3, 29, 8.979, 1, 29);
    EXPECT_GT(phi0, 1.15) << option;
    EXPECT_LT(phi0, 1.55) << option;
  }
  // August and Wernisch as the expression stands: with eta = 0.3 the term l is negative
  // (0.5 + 8.34/(P + 1) - F/(Q + 1) < 0), so phi(0) = 0.8708 lies below 1.
  EXPECT_NEAR(PhiSurfaceIonization(6, 2.2, 0.3, 29, 8.979, 1, 29), 0.8708, 5e-4);
  EXPECT_NEAR(PhiSurfaceIonization(1, 2.0, 0.3, 29, 8.979, 1, 29), 1 + 2.8 * (1 - 0.45) * 0.3,
              1e-12);
  EXPECT_NEAR(PhiSurfaceIonization(7, 2.0, 0.3, 29, 8.979, 1, 29),
              1 + 0.75 * 3.14159 * 0.3 * (1 - std::exp(-0.5)), 1e-12);
  EXPECT_THROW(PhiSurfaceIonization(8, 2.0, 0.3, 29, 8.979, 1, 29), Fault);
}

TEST(GaussianPhi, Bastin1986Gamma0SwitchesAtOvervoltageThree) {
  auto rational = [](double u) { return 1 + (u - 1) / (0.3384 + 0.4742 * (u - 1)); };
  auto logarithmic = [](double u) {
    const double l = std::log(u + 1);
    return 5 * 3.14159 * (u + 1) / (u * l) * (l - 5 + 5 * std::pow(u + 1, -0.2));
  };
  EXPECT_DOUBLE_EQ(Bastin1986Gamma0(2.999), rational(2.999));
  EXPECT_DOUBLE_EQ(Bastin1986Gamma0(3.0), logarithmic(3.0));
  EXPECT_DOUBLE_EQ(Bastin1986Gamma0(6.0), logarithmic(6.0));
}

TEST(GaussianPhi, IntegralsOfTheDistribution) {
  // F0 against a direct numerical integral of the Gaussian phi(rho z), and F(chi) -> F0
  // as chi -> 0.
  const double alpha = 4000, beta = 9000, gamma0 = 2.2, phi0 = 1.3;
  double direct = 0, directChi = 0;
  const double chi = 2000, h = 1e-7;
  for (int k = 0; k < 20000; ++k) {
    const double rz = (k + 0.5) * h;
    const double phi = gamma0 * std::exp(-alpha * alpha * rz * rz) -
                       (gamma0 - phi0) * std::exp(-alpha * alpha * rz * rz - beta * rz);
    direct += phi * h;
    directChi += phi * std::exp(-chi * rz) * h;
  }
  const PhiIntegrals integrals = GaussianPhiIntegrals(alpha, beta, gamma0, phi0, chi);
  // exp(x^2) erfc(x) of Abramowitz and Stegun 7.1.26 carries up to ~1e-6 relative error.
  EXPECT_LT(Rel(integrals.F0, direct), 2e-5);
  EXPECT_LT(Rel(integrals.FChi, directChi), 2e-5);
  EXPECT_LT(Rel(GaussianPhiIntegrals(alpha, beta, gamma0, phi0, 1e-6).FChi, integrals.F0), 1e-5);
}

TEST(GaussianPhi, ProzaInverseOfTheScaledErrorFunction) {
  // g(N) inverts N = exp(x^2) erfc(x) across every branch of the fit.
  for (double n : {0.01, 0.03165, 0.04, 0.056, 0.08, 0.102, 0.2, 0.306, 0.45, 0.57, 0.65, 0.7, 0.75,
                   0.8, 0.85, 0.9, 0.95, 0.99}) {
    const double x = ProzaInverseErfcx(n);
    // exp(x^2) erfc(x), asymptotic form for large x where exp(x^2) overflows.
    const double erfcx = x < 20 ? std::exp(x * x) * std::erfc(x)
                                : (1 - 1 / (2 * x * x)) / (x * std::sqrt(3.14159265358979));
    EXPECT_NEAR(erfcx, n, 0.02 * n + 0.003) << n;
  }
  EXPECT_THROW(ProzaInverseErfcx(0.0), Fault);
  EXPECT_THROW(ProzaInverseErfcx(1.0), Fault);
}

TEST(GaussianPhi, ProzaFallBackWhenNLeavesTheUnitInterval) {
  const double k = std::sqrt(3.14159) / 2;
  const double gamma0 = 2.5, phi0 = 1.4, f = 3e-4;
  // N inside (0, 1): alpha is kept (this alpha gives N = 0.5 exactly).
  const double alphaIn = (gamma0 - 0.5 * (gamma0 - phi0)) * k / f;
  const ProzaShape inside = ProzaAlphaBeta(alphaIn, gamma0, phi0, f);
  EXPECT_EQ(inside.Alpha, alphaIn);
  EXPECT_NEAR(inside.N, (gamma0 - alphaIn * f / k) / (gamma0 - phi0), 1e-12);
  // N <= 0 and N >= 1: alpha = (phi0 + gamma0) k / (2F), N = 0.5, the 0.306-0.57 branch.
  for (double alpha : {5 * alphaIn, 0.01 * alphaIn}) {  // N < 0 and N > 1
    const ProzaShape out = ProzaAlphaBeta(alpha, gamma0, phi0, f);
    EXPECT_DOUBLE_EQ(out.Alpha, (phi0 + gamma0) * k / (2 * f));
    EXPECT_EQ(out.N, 0.5);
    EXPECT_DOUBLE_EQ(out.Beta, 2 * out.Alpha * 4.852357 * std::exp(-3.680818 * 0.5));
  }
}

TEST(PapSimplified, EpsilonIsKeptAwayFromZero) {
  const double b = 5000;
  EXPECT_EQ(PapEpsilonGuard(b, b).Epsilon, 1e-6);
  EXPECT_DOUBLE_EQ(PapEpsilonGuard(b, b).a, b * (1 + 1e-6));
  EXPECT_EQ(PapEpsilonGuard(b * (1 - 5e-7), b).Epsilon, 1e-6);
  EXPECT_EQ(PapEpsilonGuard(b * (1 + 9e-7), b).Epsilon, 1e-6);
  // From -1e-6 down the value is used as it is.
  const PapEpsilon kept = PapEpsilonGuard(b * (1 - 2e-6), b);
  EXPECT_NEAR(kept.Epsilon, -2e-6, 1e-15);
  EXPECT_EQ(kept.a, b * (1 - 2e-6));
  EXPECT_NEAR(PapEpsilonGuard(2 * b, b).Epsilon, 1.0, 1e-15);
}

TEST(PapSimplified, PhiZeroAboveFOverRbarLimitsTheMeanDepth) {
  // F / Rbar = 1 + X ln(1 + Y (1 - U0^-0.42)) / ln(1 + Y) is 1.27 for Zb = 1 at U0 = 2,
  // below phi0 = 1.58 of eta = 0.4: Rbar becomes F / phi0 and b = sqrt(2) / Rbar.
  PapInputs in{4, 2, 2, 28.085, 0.9, 1e-4, 14, 14, 1, 0.9, 0.17, 0.4, 1000, 0.5};
  const PapSimplifiedResult r = PapSimplifiedModel(in);
  EXPECT_NEAR(r.Phi0, 1.58, 0.01);
  EXPECT_DOUBLE_EQ(r.Rbar, r.F / r.Phi0);
  EXPECT_NEAR(r.b, std::sqrt(2.0) / r.Rbar, 1e-9 * r.b);
  EXPECT_TRUE(std::isfinite(r.f));
  // An ordinary case keeps the first mean depth (phi0 < F / Rbar).
  in.Zb = 14;
  in.Eta = 0.16;
  in.E0 = 15;
  in.U0 = 15 / 2.0;
  const PapSimplifiedResult o = PapSimplifiedModel(in);
  EXPECT_GT(o.Rbar * o.Phi0, 0.0);
  EXPECT_LT(o.Rbar, o.F / o.Phi0);
}

}  // namespace
}  // namespace korvant::test
