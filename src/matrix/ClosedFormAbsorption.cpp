// Absorption term 1/f(chi) by AbsorptionOption: the closed-form expressions 1 to 6 here,
// the Gaussian phi(rho z) models in GaussianPhiRhoZ, Pouchou and Pichoir's models in
// PouchouPichoir.
#include <cmath>
#include <string>

#include "core/Context.h"
#include "core/Failure.h"
#include "matrix/GaussianPhiRhoZ.h"
#include "matrix/PouchouPichoir.h"
#include "matrix/StoppingPower.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafTerms.h"

namespace korvant {

namespace {

// f(chi) of a mean depth of ionisation rho z (Love and Scott 1983): a uniform distribution
// over 2 rho z.
double MeanDepthF(double chi, double rhoZ) {
  return (1.0 - std::exp(-2.0 * chi * rhoZ)) / (2.0 * chi * rhoZ);
}

// The beam-energy term of the Love-Scott and Sewell-Love-Scott mean depths.
double DepthEnergyTerm(double j, double e0, double zOverA) {
  return (7.870001e-6 * std::sqrt(j) * std::pow(e0, 1.5) + 7.35e-7 * e0 * e0) / zOverA;
}

// Sewell, Love and Scott (1985) quadrilateral phi(rho z) of the second paper: f(chi).
double SewellLoveScottIIF(double chi, double rhoZ, double z, double eta, double u0) {
  const double a0 = 2.2 + 0.00188 * z;
  const double u = 0.01 + 0.00719 * z;
  const double phi0 =
      a0 - (a0 - 1.0) * std::exp(u) * std::exp(-u * std::pow(u0, 1.23 - 1.25 * eta));
  const double rhoZm = rhoZ * (0.29 + (0.662 + 0.443 * std::pow(u0, 0.2)) / std::sqrt(z));
  const double d = phi0 * (rhoZm - 3.0 * rhoZ);
  const double b =
      (std::sqrt(d * d - 4.0 * phi0 * rhoZm * (rhoZm - 3.0 * rhoZ)) - d) / (2.0 * phi0);
  const double eM = std::exp(-chi * rhoZm);
  double s = (eM * (b - phi0 * b) + phi0 * b - b) / rhoZm;
  s = s - eM + phi0 * std::exp(-chi * b) + chi * (b - rhoZm) - phi0 + 1.0;
  return 2.0 * s / ((b - rhoZm) * (rhoZm + phi0 * b) * chi * chi);
}

}  // namespace

bool ZAFAbs(Context& ctx, ZafState& zaf, int mode) {
  const int option = ctx.matrix.Options.AbsorptionOption;
  if (option >= 12 && option <= 15 && mode == 0) {
    // The PAP cross-section constants, whatever the stopping-power option.
    for (int i = 1; i <= zaf.ElementCount; ++i)
      if (zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb) ZAFPapConstants(zaf, i);
  }
  if ((option >= 7 && option <= 11) || option == 14 || option == 15)
    return ZAFPhiCal(ctx, zaf, mode);

  return guard(ctx.ui, "ZAFAbs", [&]() -> bool {
    const int n = zaf.ElementCount;

    // Composition sums shared by the elements.
    float sumCZ = 0.0f, sumCZA = 0.0f, sumCLnZ = 0.0f, sumCSqrtZ = 0.0f, sumCH = 0.0f;
    if (mode == 0 && option == 1)
      for (int j = 1; j <= n; ++j)
        zaf.PhilibertH[j] = ZafChecked(
            ctx, zaf, 1.2 * zaf.AtomicWeight[j] / (zaf.AtomicNumber[j] * zaf.AtomicNumber[j]),
            "Philibert h", j);
    if (mode == 1) {
      for (int j = 1; j <= n; ++j) {
        const float c = zaf.MassFraction[j], z = zaf.AtomicNumber[j];
        sumCZ += c * z;
        sumCZA += c * z / zaf.AtomicWeight[j];
        sumCLnZ += static_cast<float>(c * std::log(z));
        sumCSqrtZ += static_cast<float>(c * std::sqrt(z));
        sumCH += c * zaf.PhilibertH[j];
      }
    }
    if (option == 12 || option == 13) {
      zaf.Pap.D[1] = 6.6e-6f;
      zaf.Pap.P[1] = 0.78f;
      zaf.Pap.P[2] = 0.1f;
    }

    // Sewell-Love-Scott mean depths of every pure element j for the line of i.
    if ((option == 5 || option == 6) && mode == 0) {
      for (int i = 1; i <= n; ++i) {
        if (zaf.LineIndex[i] < kZafLineKa || zaf.LineIndex[i] > kZafLineMb) continue;
        const double e0 = zaf.BeamEnergy[i],
                     lnU0 = std::log(zaf.BeamEnergy[i] / zaf.CriticalEnergy[i]);
        for (int j = 1; j <= n; ++j) {
          const double zj = zaf.AtomicNumber[j];
          zaf.MeanDepth[j][i] = ZafChecked(
              ctx, zaf,
              DepthEnergyTerm(zaf.MeanIonization[j], e0, zj / zaf.AtomicWeight[j]) * lnU0 /
                  ((2.4 + 0.07 * zj) * lnU0 + 1.04 + 0.48 * zaf.PureBackscatterCoefficient[j]),
              "mean depth", i);
        }
      }
    }

    for (int i = 1; i <= n; ++i) {
      if (zaf.LineIndex[i] < kZafLineKa || zaf.LineIndex[i] > kZafLineMb) continue;
      const double e0 = zaf.BeamEnergy[i], ec = zaf.CriticalEnergy[i];
      const double u0 = e0 / ec;
      const double zi = zaf.AtomicNumber[i], ai = zaf.AtomicWeight[i];
      const double mac = mode == 0 ? zaf.Mac[i][i] : ZAFSampleMac(zaf, i);
      const double chi = mac * zaf.Cosecant[i];
      const double eta =
          mode == 0 ? zaf.PureBackscatterCoefficient[i] : zaf.SampleBackscatterCoefficient[i];
      double invF = 0.0;
      switch (option) {
        case 1: {  // Philibert (1963), FRAME
          if (mode == 0)
            zaf.PhilibertSigma[i] = ZafChecked(
                ctx, zaf, 450000.0 / (std::pow(e0, 1.65) - std::pow(ec, 1.65)), "sigma", i);
          const double sigma = zaf.PhilibertSigma[i];
          const double h = mode == 0 ? zaf.PhilibertH[i] : sumCH;
          invF = (1.0 + (h / (1.0 + h)) * chi / sigma) * (1.0 + chi / sigma);
          break;
        }
        case 2: {  // Heinrich quadratic
          const double gamma = 1.2e-6 * (std::pow(e0, 1.65) - std::pow(ec, 1.65));
          zaf.PhilibertSigma[i] = ZafChecked(ctx, zaf, gamma, "gamma", i);
          invF = (1.0 + gamma * chi) * (1.0 + gamma * chi);
          break;
        }
        case 3: {  // Heinrich duplex (1989)
          const double gamma = std::pow(e0, 1.65) - std::pow(ec, 1.65);
          zaf.PhilibertSigma[i] = ZafChecked(ctx, zaf, gamma, "gamma", i);
          const double z = mode == 0 ? zi : sumCZ;
          const double h = 0.18 + 2.0 / gamma + 8e-6 * ec + 0.005 * std::sqrt(z);
          const double x = 1.65e-6 * gamma * chi;
          invF = (1.0 + x) * (1.0 + x) / (1.0 + h * x);
          break;
        }
        case 4: {  // Love and Scott (1983)
          double j = zaf.MeanIonization[i], zOverA = zi / ai;
          if (mode == 1) {
            float lnJ = 0.0f;
            for (int k = 1; k <= n; ++k)
              lnJ += static_cast<float>(zaf.MassFraction[k] * zaf.AtomicNumber[k] /
                                        zaf.AtomicWeight[k] * std::log(zaf.MeanIonization[k]));
            j = std::exp(lnJ / sumCZA);
            zOverA = sumCZA;
          }
          const double lnU0 = std::log(u0);
          const double rhoZ = DepthEnergyTerm(j, e0, zOverA) *
                              (0.49269 - 1.0987 * eta + 0.78557 * eta * eta) * lnU0 /
                              (0.70256 - 1.09865 * eta + 1.0046 * eta * eta + lnU0);
          invF = 1.0 / MeanDepthF(chi, rhoZ);
          break;
        }
        case 5:
        case 6: {  // Sewell, Love and Scott (1985)
          double rhoZ = zaf.MeanDepth[i][i];
          if (mode == 1) {
            float sum = 0.0f;
            for (int k = 1; k <= n; ++k) sum += zaf.MassFraction[k] * zaf.MeanDepth[k][i];
            rhoZ = sum;
          }
          if (option == 5)
            invF = 1.0 / MeanDepthF(chi, rhoZ);
          else
            invF = 1.0 / SewellLoveScottIIF(chi, rhoZ, mode == 0 ? zi : sumCZ, eta, u0);
          break;
        }
        case 12:
        case 13: {  // Pouchou and Pichoir, full and simplified
          PapScalars& s = zaf.Pap;
          if (mode == 0) {
            s.Zbar = s.ZbarB = s.Zb = zaf.AtomicNumber[i];
            s.RoverS =
                ZafChecked(ctx, zaf, zaf.Backscatter[i][i] / ZAFPapStopping(zaf, i, 0), "R/S", i);
            s.J = zaf.MeanIonization[i];
            s.M = option == 12 ? static_cast<float>(zi / ai) : 1.0f;
          } else {
            s.Zbar = sumCZ;
            s.ZbarB = ZafChecked(ctx, zaf, std::exp(sumCLnZ), "mean Z", i);
            s.Zb = sumCSqrtZ * sumCSqrtZ;
            s.RoverS = ZafChecked(ctx, zaf, zaf.SampleBackscatter[i] / ZAFPapStopping(zaf, i, 1),
                                  "R/S", i);
            s.J = zaf.SampleMeanIonization;
            s.M = zaf.SampleZOverA;
          }
          s.Eta = static_cast<float>(eta);
          s.Chi = static_cast<float>(chi);
          if (!ZAFPap(ctx, zaf, option == 12 ? 1 : 2, i)) return false;
          invF = 1.0 / s.FChi;
          break;
        }
        default:
          fault("Unknown absorption option " + std::to_string(option));
      }
      const float value = ZafChecked(ctx, zaf, invF, "1/f(chi)", i);
      if (value <= 0.0f)
        return ZafNonPhysical(ctx, zaf, "ZAFAbs", "f(chi)", i, 0, 1.0 / value, ZafList::Absorption,
                              option);
      (mode == 0 ? zaf.PureAbsorption : zaf.SampleAbsorption)[i] = value;
    }
    return true;
  });
}

}  // namespace korvant
