#include "matrix/GaussianPhiRhoZ.h"

#include <cmath>
#include <string>

#include "core/Context.h"
#include "core/Failure.h"
#include "matrix/MeanIonization.h"
#include "matrix/PouchouPichoir.h"
#include "matrix/StoppingPower.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"

namespace korvant {

namespace {

double SqrtPiHalf() {
  return std::sqrt(kPi) / 2.0;
}

bool IsAnalysed(const ZafState& zaf, int i) {
  return zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb;
}

// Default surface-to-peak parameter gamma0 of Packwood and Brown (1981).
double DefaultGamma0(double u0) {
  const double lnU0 = std::log(u0);
  return 5.0 * kPi * u0 / ((u0 - 1.0) * lnU0) * (lnU0 - 5.0 + 5.0 * std::pow(u0, -0.2));
}

// The sqrt(ln(1.166 E0 / J) / E) energy-loss term of the alpha expressions.
double LossTerm(double e0, double j, double e) {
  return std::sqrt(std::log(1.166 * e0 / j) / e);
}

}  // namespace

double PhiSurfaceIonization(int option, double u0, double eta, double zbar, double ec,
                            int lineIndex, double zi) {
  switch (option) {
    case 1:  // Reuter (1972)
      return 1.0 + 2.8 * (1.0 - 0.9 / u0) * eta;
    case 2: {  // Love and Scott (1978)
      const double i = 3.43378 - 10.7872 / u0 + 10.97628 / (u0 * u0) - 3.62286 / (u0 * u0 * u0);
      const double g = -0.59299 + 21.55329 / u0 - 30.55248 / (u0 * u0) + 9.59218 / (u0 * u0 * u0);
      return 1.0 + (eta / (1.0 + eta)) * (i + g * std::log(1.0 + eta));
    }
    case 3:  // Riveros (1987)
      return 1.0 + eta * u0 * std::log(u0) / (u0 - 1.0);
    case 4:  // Pouchou and Pichoir (1991)
      return PapPhi0(u0, eta);
    case 5: {  // Karduck and Rehbach (1983)
      const double d =
          -0.01 + 0.04805 * zbar - 5.1599e-4 * zbar * zbar + 2.0802e-6 * std::pow(zbar, 3);
      return 1.0 +
             std::pow(1.0 - 1.0 / std::sqrt(u0), (1.0 + 0.005 * zbar / ec) * (0.68 + 3.7 / zbar)) *
                 (1.0 + 0.05 / ec) * d;
    }
    case 6: {  // August and Wernisch (1989)
      double m = 0.78;
      if (lineIndex == kZafLineKa || lineIndex == kZafLineKb)
        m = 0.86 + 0.12 * std::exp(-(zi / 5.0) * (zi / 5.0));
      else if (lineIndex == kZafLineLa || lineIndex == kZafLineLb)
        m = 0.82;
      const double a = 0.52 + 1.28 * eta - 0.72 * eta * eta;
      const double p = 67.2945 + 279.67 * a - 383.52 * a * a + 179.276 * a * a * a;
      const double f = 24.3 - 78.4 * a + 127.44 * a * a - 68.733 * a * a * a;
      const double q = 1.0 / (1.3956 - 3.7819 * a + 4.5441 * a * a - 2.0704 * a * a * a);
      const double l = eta / (0.5 + 8.34 / (p + 1.0) - f / (q + 1.0));
      const double lnU0 = std::log(u0);
      const double o = m - p - 1.0;
      const double u = (-o * lnU0 - 1.0 + std::pow(u0, o)) / (o * o);
      const double b = m - q - 1.0;
      const double t = (-b * lnU0 - 1.0 + std::pow(u0, b)) / (b * b) + 8.34 * u - f * u;
      return 1.0 + 2.0 * l * t / lnU0;
    }
    case 7:  // Packwood (1986)
      return 1.0 + 0.75 * kPi * eta * (1.0 - std::exp((1.0 - u0) / 2.0));
    default:
      fault("Unknown phi(pz) equation option " + std::to_string(option));
  }
}

std::optional<float> ZAFPhi(Context& ctx, const ZafState& zaf, int i, float u0, float eta,
                            float zbar, float ec) {
  return guard(ctx.ui, "ZAFPhi", [&]() -> std::optional<float> {
    const double phi0 = PhiSurfaceIonization(ctx.matrix.Options.PhiEquationOption, u0, eta, zbar,
                                             ec, zaf.LineIndex[i], zaf.AtomicNumber[i]);
    return ZafChecked(ctx, zaf, phi0, "phi(0)", i);
  });
}

double ProzaInverseErfcx(double n) {
  if (n >= 0.9 && n < 1.0) return 0.9628832 - 0.964244 * n;
  if (n > 0.8 && n < 0.9) return 1.122405 - 1.141942 * n;
  if (n > 0.7 && n <= 0.8) return 13.4381 * std::exp(-5.180503 * n);
  if (n > 0.57 && n <= 0.7) return 5.909606 * std::exp(-4.015891 * n);
  if (n > 0.306 && n <= 0.57) return 4.852357 * std::exp(-3.680818 * n);
  if (n > 0.102 && n <= 0.306) return (1.0 - 0.5379956 * n) / (1.685638 * n);
  if (n > 0.056 && n <= 0.102) return (1.0 - 1.043744 * n) / (1.60482 * n);
  if (n > 0.03165 && n <= 0.056) return (1.0 - 2.749786 * n) / (1.447465 * n);
  if (n > 0.0 && n <= 0.03165) return (1.0 - 4.894396 * n) / (1.341313 * n);
  fault("PROZA parameter N outside (0, 1)");
}

double Bastin1986Gamma0(double u0) {
  if (u0 < 3.0) return 1.0 + (u0 - 1.0) / (0.3384 + 0.4742 * (u0 - 1.0));
  const double ln1 = std::log(u0 + 1.0);
  return 5.0 * kPi * (u0 + 1.0) / (u0 * ln1) * (ln1 - 5.0 + 5.0 * std::pow(u0 + 1.0, -0.2));
}

ProzaShape ProzaAlphaBeta(double alpha, double gamma0, double phi0, double f) {
  double n = (gamma0 - alpha * f / SqrtPiHalf()) / (gamma0 - phi0);
  if (n <= 0.0 || n >= 1.0) {
    alpha = (phi0 + gamma0) * SqrtPiHalf() / (2.0 * f);
    n = 0.5;
  }
  return {alpha, 2.0 * alpha * ProzaInverseErfcx(n), n};
}

PhiIntegrals GaussianPhiIntegrals(double alpha, double beta, double gamma0, double phi0,
                                  double chi) {
  const double k = SqrtPiHalf();
  auto erfcx = [](double x) {
    return static_cast<double>(ZAFErrorFunction(static_cast<float>(x)));
  };
  const double f0 = k * (gamma0 - (gamma0 - phi0) * erfcx(beta / (2.0 * alpha))) / alpha;
  const double fChi = k *
                      (gamma0 * erfcx(chi / (2.0 * alpha)) -
                       (gamma0 - phi0) * erfcx((beta + chi) / (2.0 * alpha))) /
                      alpha;
  return {f0, fChi};
}

bool ZAFPhiCal(Context& ctx, ZafState& zaf, int mode) {
  return guard(ctx.ui, "ZAFPhiCal", [&]() -> bool {
    const ZafOptions& options = ctx.matrix.Options;
    const int option = options.AbsorptionOption;
    const int n = zaf.ElementCount;

    // PROZA: alpha of every pure element j for the line of i (Bastin et al. 1998).
    if (option == 15 && mode == 0) {
      // alpha = 216140 Z^1.163 / (sqrt(U0 - 1) E0^1.25 A) x sqrt(ln(1.166 E0 / J) / Ec): the
      // powers of Z once per element, the beam terms once per line.
      ZafVector<double> zPower;
      for (int j = 1; j <= n; ++j) zPower[j] = std::pow(zaf.AtomicNumber[j], 1.163);
      for (int i = 1; i <= n; ++i) {
        if (!IsAnalysed(zaf, i)) continue;
        const double e0 = zaf.BeamEnergy[i], ec = zaf.CriticalEnergy[i];
        const double u0 = e0 / ec;
        const double beam = std::sqrt(u0 - 1.0) * std::pow(e0, 1.25);
        const double loss = LossTerm(e0, zaf.MeanIonization[i], ec);
        for (int j = 1; j <= n; ++j)
          zaf.MeanDepth[j][i] =
              ZafChecked(ctx, zaf, 216140.0 * zPower[j] / (beam * zaf.AtomicWeight[j]) * loss,
                         "PROZA alpha", i);
      }
    }
    // Composition sums shared by the elements: sum c, sum c/A, sum c Z/A, sum c Z.
    float sumC = 0.0f, sumCA = 0.0f, sumCZA = 0.0f, sumCZ = 0.0f;
    for (int k = 1; mode == 1 && k <= n; ++k) {
      const float c = zaf.MassFraction[k];
      sumC += c;
      sumCA += c / zaf.AtomicWeight[k];
      sumCZA += c * zaf.AtomicNumber[k] / zaf.AtomicWeight[k];
      sumCZ += c * zaf.AtomicNumber[k];
    }

    for (int i = 1; i <= n; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      const double e0 = zaf.BeamEnergy[i], ec = zaf.CriticalEnergy[i];
      const double ai = zaf.AtomicWeight[i], zi = zaf.AtomicNumber[i];

      // 1. Pure element or composition.
      double zbar = zi, abar = ai, mac = 0.0, j = zaf.MeanIonization[i];
      float eta = zaf.PureBackscatterCoefficient[i];
      if (mode == 0) {
        mac = zaf.Mac[i][i];
      } else {
        zbar = ZafChecked(ctx, zaf, sumCZA / sumCA, "mean atomic number", i);
        abar = ZafChecked(ctx, zaf, sumC / sumCA, "mean atomic weight", i);
        mac = ZAFSampleMac(zaf, i);
        const std::optional<float> jbar = ZAFMip2(ctx, zaf, i, static_cast<float>(zbar));
        if (!jbar) return false;
        j = *jbar;
        eta = zaf.SampleBackscatterCoefficient[i];
      }
      const double chi = mac * zaf.Cosecant[i];

      // 2. Overvoltage and the default gamma0.
      const double u0 = e0 / ec;
      double gamma0 = DefaultGamma0(u0);

      // 3. alpha, beta and gamma0 of the model.
      double alpha = 0.0, beta = 0.0;
      double zPhi = zbar;  // mean Z passed to the phi(0) equation
      switch (option) {
        case 7:  // Packwood and Brown (1982)
          alpha = 395000.0 * std::pow(zbar, 0.95) / (abar * std::pow(e0, 1.25)) *
                  LossTerm(e0, j, e0 - ec);
          beta = 0.4 * alpha * std::pow(zbar, 0.6);
          break;
        case 8:  // Bastin, van Loo and Heijligers (1984)
          alpha = 175000.0 / (std::pow(e0, 1.25) * std::pow(u0 - 1.0, 0.55)) * LossTerm(e0, j, ec);
          beta = 0.4 * alpha * std::pow(zbar, 1.7) / abar * std::pow(u0 - 1.0, 0.3);
          gamma0 = 0.98 * gamma0 * std::exp(0.001 * zbar);
          break;
        case 9:  // Armstrong's version of Packwood and Brown (1981)
          alpha = 297000.0 * std::pow(zbar, 1.05) / (abar * std::pow(e0, 1.25)) *
                  LossTerm(e0, j, e0 - ec);
          beta = 8.5e5 * zbar * zbar / (abar * e0 * e0 * (gamma0 - 1.0));
          break;
        case 10:  // Bastin, Heijligers and van Loo (1986)
          alpha = 175000.0 / (std::pow(e0, 1.25) * std::pow(u0 - 1.0, 0.55)) * LossTerm(e0, j, ec);
          beta = alpha * std::pow(zbar, zbar / (0.4765 + 0.5473 * zbar)) / abar;
          gamma0 = Bastin1986Gamma0(u0);
          break;
        case 11:  // Riveros (1987)
          alpha = 2.14e5 * std::pow(zbar, 1.16) / (abar * std::pow(e0, 1.25)) *
                  LossTerm(e0, j, e0 - ec);
          beta = 10900.0 * std::pow(zbar, 1.5) / (abar * (e0 - ec));
          gamma0 = (1.0 + eta) * u0 * std::log(u0) / (u0 - 1.0);
          break;
        case 14: {  // Packwood (1986)
          double zp = zi, mp = zi / ai;
          double l = (zi / ai) * std::log(1.166 * (e0 + ec) / (2.0 * zaf.MeanIonization[i]));
          if (mode == 1) {
            float sumL = 0.0f;
            for (int k = 1; k <= n; ++k)
              sumL += static_cast<float>(
                  zaf.MassFraction[k] * zaf.AtomicNumber[k] / zaf.AtomicWeight[k] *
                  std::log(1.166 * (e0 + ec) / (2.0 * zaf.MeanIonization[k])));
            zp = sumCZ;
            mp = sumCZA;
            l = sumL;
            zPhi = zp;
          }
          alpha = ((zp - 1.3) / zp) * 450000.0 * std::sqrt(mp) * std::pow(e0, -0.75) *
                  std::sqrt(l / (e0 * e0 - ec * ec));
          beta = 0.4 * alpha * std::pow(zp, 0.6);
          gamma0 = u0 / (u0 - 1.0) * 10.0 * kPi *
                   (1.0 + (10.0 / std::log(u0)) * (std::pow(u0, -0.1) - 1.0));
          break;
        }
        case 15: {  // PROZA, Bastin, Dijkstra and Heijligers (1998)
          if (mode == 0) {
            alpha = zaf.MeanDepth[i][i];
          } else {
            float sumAlpha = 0.0f;
            for (int k = 1; k <= n; ++k)
              sumAlpha += zaf.MassFraction[k] * zaf.AtomicNumber[k] /
                          (zaf.AtomicWeight[k] * zaf.MeanDepth[k][i]);
            zbar = sumCZ;
            zPhi = zbar;
            alpha = sumCZA / sumAlpha;
          }
          if (u0 > 6.0)
            gamma0 = 2.814333 * std::pow(u0, 0.262702 * std::pow(zbar, -0.1614454));
          else
            gamma0 = 3.98352 * std::pow(u0, -0.0516861) *
                     (1.2276233 - std::pow(u0, -1.225558 * std::pow(zbar, -0.1424549)));
          if (ec < 0.7) gamma0 *= ec / (1.05975 * ec - 0.041878);
          break;
        }
        default:
          fault("Absorption option " + std::to_string(option) + " is not a Gaussian phi(pz) model");
      }

      // 4. Surface ionisation.
      const std::optional<float> phi0f = ZAFPhi(ctx, zaf, i, static_cast<float>(u0), eta,
                                                static_cast<float>(zPhi), static_cast<float>(ec));
      if (!phi0f) return false;
      const double phi0 = *phi0f;

      if (option == 15) {
        // Total generated intensity from R/S in Pouchou and Pichoir's normalisation, then beta
        // from the N = exp(x^2) erfc(x) condition; alpha falls back when N leaves (0, 1).
        const double rOverS = (mode == 0 ? zaf.Backscatter[i][i] : zaf.SampleBackscatter[i]) /
                              ZAFPapStopping(zaf, i, mode);
        const double f = PapGeneratedIntensity(rOverS, ai, ec, u0, zaf.PapExponent[i],
                                               zaf.PapIonizationFactor[i]);
        const ProzaShape shape = ProzaAlphaBeta(alpha, gamma0, phi0, f);
        alpha = shape.Alpha;
        beta = shape.Beta;
      }

      // 5. Integrals with and without absorption.
      const PhiIntegrals integrals = GaussianPhiIntegrals(alpha, beta, gamma0, phi0, chi);
      zaf.PhiIntegral[i] = ZafChecked(ctx, zaf, integrals.F0, "phi(pz) integral", i);
      const float invF = ZafChecked(ctx, zaf, integrals.F0 / integrals.FChi, "1/f(chi)", i);
      if (invF <= 0.0f)
        return ZafNonPhysical(ctx, zaf, "ZAFPhiCal", "f(chi)", i, 0, 1.0 / invF,
                              ZafList::Absorption, option);
      (mode == 0 ? zaf.PureAbsorption : zaf.SampleAbsorption)[i] = invF;
    }
    return true;
  });
}

}  // namespace korvant
