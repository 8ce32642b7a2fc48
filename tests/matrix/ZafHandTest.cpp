// Compositions worked through by hand: every factor recomputed here, step by step in double
// precision from the published expressions, against the terms run on a working record
// built by hand (no data file involved).
#include <gtest/gtest.h>

#include <cmath>

#include "matrix/ZafFixture.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafTerms.h"

namespace korvant::test {
namespace {

constexpr double kPi = 3.14159;

// Fe-Ni, 60/40 wt %, 20 kV, 40 degrees. MACs in cm2/g (Heinrich 1986 values rounded).
struct FeNi {
  static constexpr double E0 = 20, Psi = 40;
  static constexpr double Z[2] = {26, 28};
  static constexpr double A[2] = {55.845f, 58.693f};
  static constexpr double Ec[2] = {7.112f, 8.333f};
  static constexpr double Mac[2][2] = {{71.4f, 93.1f}, {379.6f, 58.9f}};
  static constexpr double C[2] = {0.6f, 0.4f};
  static constexpr double YieldKa[2] = {0.351f, 0.414f};

  static void build(ZafState& zaf) {
    BuildHandState(zaf,
                   {{26, 55.845f, 1, 7.112f, 6.404f, 0.705f, 0.0f, 0.351f, 0.0f, 0.0f},
                    {28, 58.693f, 1, 8.333f, 7.478f, 0.851f, 0.0f, 0.414f, 0.0f, 0.0f}},
                   20.0f, 40.0f, {{71.4f, 93.1f}, {379.6f, 58.9f}}, {0.6f, 0.4f});
  }
  static double u0(int i) { return static_cast<float>(E0 / static_cast<float>(Ec[i])); }
  static double csc() { return 1 / std::sin(Psi * kPi / 180); }
  static double sampleMac(int i) { return C[0] * Mac[i][0] + C[1] * Mac[i][1]; }

  // Reed (1965) fluorescence of Fe Ka by Ni Ka, with the intensity term of option 1.
  static double fluorescenceOfFe() {
    const double muJ = sampleMac(0), muK = sampleMac(1);
    const double v = 333000 / (std::pow(E0, 1.65) - std::pow(Ec[0], 1.65)) / muK;
    const double u = csc() * muJ / muK;
    const double q = std::log(1 + u) / u + std::log(1 + v) / v;
    const double jump = 1.11728 - 0.07368 * std::log(26.0);
    const double base = C[1] * 1.0 * YieldKa[1] * jump / 2;
    const double x = (E0 / Ec[1] - 1) / (u0(0) - 1);
    const double term = x < 2.0 / 3 ? base * std::pow(x, 1.59) : base * 1.87 * std::pow(x, 3.19);
    return term * (A[0] / A[1]) * q * Mac[1][0] / muK;
  }
};

struct Factors {
  double a, f, z, stp, bks, k;
};

void ExpectFactors(ZafFixture& fx, const Factors expected[2], double tolerance) {
  for (int i = 1; i <= 2; ++i) {
    const auto got = ZafSixFactors(fx.zaf, i);
    const Factors& e = expected[i - 1];
    EXPECT_NEAR(got[0], e.a, tolerance * e.a) << "A " << i;
    EXPECT_NEAR(got[1], e.f, tolerance * e.f) << "F " << i;
    EXPECT_NEAR(got[2], e.z, tolerance * e.z) << "Z " << i;
    EXPECT_NEAR(got[3], e.a * e.z * e.f, tolerance * e.a * e.z) << "ZAF " << i;
    EXPECT_NEAR(got[4], e.stp, tolerance * e.stp) << "S " << i;
    EXPECT_NEAR(got[5], e.bks, tolerance * e.bks) << "R " << i;
    EXPECT_NEAR(fx.zaf.KRatio[i], e.k, tolerance * e.k) << "k " << i;
  }
}

void RunPasses(ZafFixture& fx) {
  ASSERT_TRUE(ZAFPurePass(fx.ctx, fx.zaf));
  ASSERT_TRUE(ZAFSamplePass(fx.ctx, fx.zaf));
  for (int i = 1; i <= 2; ++i) ASSERT_TRUE(ZAFCombineFactors(fx.ctx, fx.zaf, i, "ZAFStd"));
  ASSERT_TRUE(fx.ui.boxes.empty()) << fx.ui.boxLines().front();
}

TEST(HandCalculation, PhilibertWithDuncumbReed) {
  ZafFixture fx;
  fx.preset(2);  // Philibert absorption, Duncumb-Reed stopping and FRAME-I backscatter
  FeNi::build(fx.zaf);
  RunPasses(fx);

  // Mean ionisation of Duncumb and Da Casa.
  auto j = [](double z) {
    return z * (14 * (1 - std::exp(-0.1 * z)) + 75.5 / std::pow(z, z / 7.5) - z / (100 + z)) / 1000;
  };
  Factors expected[2];
  for (int i = 0; i < 2; ++i) {
    const double e0 = FeNi::E0, ec = FeNi::Ec[i], u = FeNi::u0(i);
    // Stopping power, Duncumb and Reed: S = 2Z/(A(E0 + Ec)) ln(583 (E0 + Ec)/(1000 J)).
    double s[2], r[2];
    for (int m = 0; m < 2; ++m) {
      s[m] = 2 * FeNi::Z[m] / (FeNi::A[m] * (e0 + ec)) *
             std::log(583 * (e0 + ec) / (1000 * j(FeNi::Z[m])));
      // Backscatter, FRAME-I: R = b - c ln(d Z + 25).
      const double b = 0.00873 * u * u * u - 0.1669 * u * u + 0.9662 * u + 0.4523;
      const double c = 0.002703 * u * u * u - 0.05182 * u * u + 0.302 * u - 0.1836;
      const double d = 0.887 - 3.44 / u + 9.33 / (u * u) - 6.43 / (u * u * u);
      r[m] = b - c * std::log(d * FeNi::Z[m] + 25);
    }
    const double sComp = FeNi::C[0] * s[0] + FeNi::C[1] * s[1];
    const double rComp = FeNi::C[0] * r[0] + FeNi::C[1] * r[1];
    expected[i].stp = sComp / s[i];
    expected[i].bks = r[i] / rComp;
    expected[i].z = expected[i].stp * expected[i].bks;

    // Philibert: sigma = 450000 / (E0^1.65 - Ec^1.65), h = 1.2 A / Z^2.
    const double sigma = 450000 / (std::pow(e0, 1.65) - std::pow(ec, 1.65));
    auto invF = [&](double chi, double h) {
      return (1 + h / (1 + h) * chi / sigma) * (1 + chi / sigma);
    };
    const double h[2] = {1.2 * FeNi::A[0] / (26.0 * 26), 1.2 * FeNi::A[1] / (28.0 * 28)};
    const double pure = invF(FeNi::Mac[i][i] * FeNi::csc(), h[i]);
    const double comp =
        invF(FeNi::sampleMac(i) * FeNi::csc(), FeNi::C[0] * h[0] + FeNi::C[1] * h[1]);
    expected[i].a = comp / pure;
  }
  // Ni Ka cannot excite itself and Fe Ka lies below the Ni K edge: only Fe gains.
  const double flu = FeNi::fluorescenceOfFe();
  expected[0].f = 1 / (1 + flu);
  expected[1].f = 1;
  for (int i = 0; i < 2; ++i)
    expected[i].k = FeNi::C[i] / expected[i].z * (1 / expected[i].f) / expected[i].a;

  ExpectFactors(fx, expected, 2e-5);
  // Reed's correction for Fe Ka by Ni Ka in this alloy is of the order of 5-12 % (8.8 %).
  EXPECT_GT(flu, 0.05);
  EXPECT_LT(flu, 0.12);
  EXPECT_GT(fx.zaf.KRatio[1], 0.6);  // fluorescence dominates
  EXPECT_LT(fx.zaf.KRatio[2], 0.4);  // Ni Ka absorbed by Fe
}

// Pouchou and Pichoir's full model written out step by step.
struct PapHand {
  double e0, ec, u0, a, m, q;
  double zbar, zbarB, j, eta, chi, zOverA, rOverS;
  double f() const {
    const double F = rOverS * a / (66892 * q) * ec * ec * std::pow(u0, m) / std::log(u0);
    const double d[3] = {6.6e-6, 1.12e-5 * (1.35 - 0.45 * j * j), 2.2e-6 / j};
    const double p[3] = {0.78, 0.1, 0.25 * j - 0.5};
    double r0 = 0;
    for (int k = 0; k < 3; ++k)
      r0 += std::pow(j, 1 - p[k]) * d[k] * (std::pow(e0, 1 + p[k]) - std::pow(ec, 1 + p[k])) /
            (1 + p[k]);
    r0 /= zOverA;
    const double q0 =
        1 - 0.535 * std::exp(-std::pow(21 / zbarB, 1.2)) - 2.5e-4 * std::pow(zbarB / 20, 3.5);
    const double qq = q0 + (1 - q0) * std::exp(-(u0 - 1) * zbar / 40);
    const double rx = qq * (1 + std::pow(u0, -std::pow(zbar, 0.45))) * r0;
    const double rm = (0.11 + 0.41 * std::exp(-std::pow(zbar / 12.75, 0.75))) *
                      (1 - std::exp(-std::pow(u0 - 1, 0.35) / 1.19)) *
                      (1 - std::exp(-(u0 - 0.5) * std::pow(zbar, 0.4) / 4)) * rx;
    const double phi0 = 1 + 3.3 * (1 - std::pow(u0, 2.3 * eta - 2)) * std::pow(eta, 1.2);
    const double dd = (rx - rm) * (F - phi0 * rx / 3) * ((rx - rm) * F - phi0 * rx * (rm + rx / 3));
    const double rc =
        1.5 * ((F - phi0 * rx / 3) / phi0 - std::sqrt(std::fabs(dd)) / (phi0 * (rx - rm)));
    const double a1 = phi0 / (rm * (rc - rx * (rc / rm - 1)));
    const double b1 = phi0 - a1 * rm * rm;
    const double a2 = a1 * (rc - rm) / (rc - rx);
    const double x = chi;
    const double fChi =
        -(a1 / x) * (((rc - rm) * (rc - rm + 2 / x) + 2 / (x * x)) * std::exp(-x * rc) -
                     rm * (rm - 2 / x) - 2 / (x * x)) -
        (b1 / x) * (std::exp(-x * rc) - 1) -
        (a2 / x) * ((2 / (x * x)) * std::exp(-x * rx) -
                    ((rc - rx) * (rc - rx + 2 / x) + 2 / (x * x)) * std::exp(-x * rc));
    const double fPrime = (a1 / 3) * (std::pow(rc - rm, 3) + std::pow(rm, 3)) + b1 * rc +
                          (a2 / 3) * std::pow(rx - rc, 3);
    // The parabolas are built to integrate to F.
    EXPECT_NEAR(fPrime, F, 1e-6 * F);
    return fChi / fPrime;
  }
};

TEST(HandCalculation, PouchouPichoirFull) {
  ZafFixture fx;
  fx.preset(9);  // PAP full: absorption 12, stopping 5, backscatter 7, J of Ruste-Zeller
  FeNi::build(fx.zaf);
  RunPasses(fx);

  auto j = [](double z) { return z * (10.04 + 8.25 * std::exp(-z / 11.22)) / 1000; };
  auto eta = [](double z) {
    return 0.00175 * z + 0.37 * (1 - std::exp(-0.015 * std::pow(z, 1.3)));
  };
  auto backscatter = [](double n, double u) {
    const double w = 0.595 + n / 3.7 + std::pow(n, 4.55);
    const double q = (2 * w - 1) / (1 - w);
    const double g =
        ((u - 1 - (1 - std::pow(u, -(q + 1))) / (q + 1)) / (2 + q)) / (1 + u * (std::log(u) - 1));
    return 1 - n * w * (1 - g);
  };
  const double c0 = FeNi::C[0], c1 = FeNi::C[1];
  const double za[2] = {26 / FeNi::A[0], 28 / FeNi::A[1]};
  const double zOverA = c0 * za[0] + c1 * za[1];
  const double jBar =
      std::exp((c0 * za[0] * std::log(j(26)) + c1 * za[1] * std::log(j(28))) / zOverA);
  const double sqrtZ = c0 * std::sqrt(26.0) + c1 * std::sqrt(28.0);
  const double etaBar = eta(sqrtZ * sqrtZ);

  Factors expected[2];
  for (int i = 0; i < 2; ++i) {
    const double z = FeNi::Z[i], e0 = FeNi::E0, ec = FeNi::Ec[i], u0 = FeNi::u0(i);
    // K-line ionisation constants (Z 12..33 takes the z0 polynomial).
    const double m = 0.86 + 0.12 * std::exp(-(z / 5) * (z / 5));
    const double z0 = 2.0988 - 0.569943 * z + 0.05759217 * z * z - 0.0026994591 * z * z * z +
                      6.008776e-5 * std::pow(z, 4) - 5.14088e-7 * std::pow(z, 5);
    const double q = 0.38 * std::exp(2.373 * std::log(z) - 8.902) * (1 - z0) * 2;
    auto stopping = [&](double jj, double mm) {
      const double v0 = e0 / jj;
      const double d[3] = {6.6e-6, 1.12e-5 * (1.35 - 0.45 * jj * jj), 2.2e-6 / jj};
      const double p[3] = {0.78, 0.1, jj / 4 - 0.5};
      double sum = 0;
      for (int k = 0; k < 3; ++k) {
        const double t = 1 + p[k] - m;
        sum += d[k] * std::pow(v0 / u0, p[k]) *
               (t * std::pow(u0, t) * std::log(u0) - std::pow(u0, t) + 1) / (t * t);
      }
      return 1 / (66892 * (q / FeNi::A[i]) * (u0 / v0 / mm) * sum);
    };
    const double sPure = stopping(j(z), za[i]), sComp = stopping(jBar, zOverA);
    const double rPure = backscatter(eta(z), u0), rComp = backscatter(etaBar, u0);
    expected[i].stp = sComp / sPure;
    expected[i].bks = rPure / rComp;
    expected[i].z = expected[i].stp * expected[i].bks;

    const PapHand pure{e0,
                       ec,
                       u0,
                       FeNi::A[i],
                       m,
                       q,
                       z,
                       z,
                       j(z),
                       eta(z),
                       FeNi::Mac[i][i] * FeNi::csc(),
                       za[i],
                       rPure / sPure};
    const PapHand comp{e0,
                       ec,
                       u0,
                       FeNi::A[i],
                       m,
                       q,
                       c0 * 26 + c1 * 28,
                       std::exp(c0 * std::log(26.0) + c1 * std::log(28.0)),
                       jBar,
                       etaBar,
                       FeNi::sampleMac(i) * FeNi::csc(),
                       zOverA,
                       rComp / sComp};
    expected[i].a = pure.f() / comp.f();
  }
  const double flu = FeNi::fluorescenceOfFe();
  expected[0].f = 1 / (1 + flu);
  expected[1].f = 1;
  for (int i = 0; i < 2; ++i)
    expected[i].k = FeNi::C[i] / expected[i].z * (1 / expected[i].f) / expected[i].a;

  ExpectFactors(fx, expected, 5e-5);
  // The PAP constants come from the absorption term too (stopping option 5 is not needed).
  EXPECT_NEAR(fx.zaf.PapExponent[1], 0.86 + 0.12 * std::exp(-(26.0 / 5) * (26.0 / 5)), 1e-6);
}

TEST(HandCalculation, PapModelsDoNotDependOnTheStoppingOption) {
  // Absorption 12, 13 and 15 take m, Q and the S of their F from their own pure pass:
  // with Love-Scott stopping they are the same as with Pouchou and Pichoir's.
  for (int option : {12, 13, 15}) {
    ZafFixture fx;
    fx.preset(9);
    fx.ctx.matrix.Options.AbsorptionOption = static_cast<int16_t>(option);
    FeNi::build(fx.zaf);
    RunPasses(fx);
    const float m = fx.zaf.PapExponent[2], q = fx.zaf.PapIonizationFactor[2];
    const float pure = fx.zaf.PureAbsorption[2], comp = fx.zaf.SampleAbsorption[2];
    ZafFixture other;
    other.preset(9);
    other.ctx.matrix.Options.AbsorptionOption = static_cast<int16_t>(option);
    other.ctx.matrix.Options.StoppingPowerOption = 4;
    FeNi::build(other.zaf);
    other.zaf.PapExponent[2] = 0.0f;  // no earlier calculation may leave a value used here
    other.zaf.PapIonizationFactor[2] = 0.0f;
    RunPasses(other);
    EXPECT_EQ(other.zaf.PapExponent[2], m) << option;
    EXPECT_EQ(other.zaf.PapIonizationFactor[2], q) << option;
    // F of the phi(rho z) is fixed by R / S in Pouchou and Pichoir's normalisation, so the
    // absorption term is the same whatever stopping term the atomic-number factor uses.
    EXPECT_EQ(other.zaf.PureAbsorption[2], pure) << option;
    EXPECT_EQ(other.zaf.SampleAbsorption[2], comp) << option;
    EXPECT_GT(comp, pure) << option;  // Ni Ka is absorbed by iron
  }
}

}  // namespace
}  // namespace korvant::test
