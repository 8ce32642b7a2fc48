#include "matrix/GaussianPhiRhoZ.h"

#include <cmath>
#include <string>

#include "core/Failure.h"
#include "matrix/CorrectionModels.h"
#include "matrix/DepthDistribution.h"
#include "matrix/MatrixState.h"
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

// alpha of Bastin, van Loo and Heijligers (1984), kept in their 1986 model:
// 175000 / (E0^1.25 (U0 - 1)^0.55) sqrt(ln(1.166 E0 / J) / Ec).
double BastinAlpha(const GaussianInputs& in) {
  return 175000.0 / (std::pow(in.E0, 1.25) * std::pow(in.U0 - 1.0, 0.55)) *
         LossTerm(in.E0, in.J, in.Ec);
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

std::optional<float> ZAFPhi(const MatrixEnv& env, const ZafState& zaf, int i, float u0, float eta,
                            float zbar, float ec) {
  return guard(env.Out, "ZAFPhi", [&]() -> std::optional<float> {
    const double phi0 = PhiSurfaceIonization(env.Options.PhiEquationOption, u0, eta, zbar, ec,
                                             zaf.LineIndex[i], zaf.AtomicNumber[i]);
    return ZafChecked(env, zaf, phi0, "phi(0)", i);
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

GaussianShape PackwoodBrown1982Shape(const GaussianInputs& in) {
  const double alpha = 395000.0 * std::pow(in.Zbar, 0.95) / (in.Abar * std::pow(in.E0, 1.25)) *
                       LossTerm(in.E0, in.J, in.E0 - in.Ec);
  return {alpha, 0.4 * alpha * std::pow(in.Zbar, 0.6), in.Gamma0, in.Zbar};
}

GaussianShape Bastin1984Shape(const GaussianInputs& in) {
  const double alpha = BastinAlpha(in);
  return {alpha, 0.4 * alpha * std::pow(in.Zbar, 1.7) / in.Abar * std::pow(in.U0 - 1.0, 0.3),
          0.98 * in.Gamma0 * std::exp(0.001 * in.Zbar), in.Zbar};
}

GaussianShape ArmstrongPackwoodBrownShape(const GaussianInputs& in) {
  const double alpha = 297000.0 * std::pow(in.Zbar, 1.05) / (in.Abar * std::pow(in.E0, 1.25)) *
                       LossTerm(in.E0, in.J, in.E0 - in.Ec);
  return {alpha, 8.5e5 * in.Zbar * in.Zbar / (in.Abar * in.E0 * in.E0 * (in.Gamma0 - 1.0)),
          in.Gamma0, in.Zbar};
}

GaussianShape Bastin1986Shape(const GaussianInputs& in) {
  const double alpha = BastinAlpha(in);
  return {alpha, alpha * std::pow(in.Zbar, in.Zbar / (0.4765 + 0.5473 * in.Zbar)) / in.Abar,
          Bastin1986Gamma0(in.U0), in.Zbar};
}

GaussianShape Riveros1987Shape(const GaussianInputs& in) {
  // beta with the constant 10900 as programmed (later papers: 1.1e5).
  const double alpha = 2.14e5 * std::pow(in.Zbar, 1.16) / (in.Abar * std::pow(in.E0, 1.25)) *
                       LossTerm(in.E0, in.J, in.E0 - in.Ec);
  return {alpha, 10900.0 * std::pow(in.Zbar, 1.5) / (in.Abar * (in.E0 - in.Ec)),
          (1.0 + in.Eta) * in.U0 * std::log(in.U0) / (in.U0 - 1.0), in.Zbar};
}

GaussianShape Packwood1986Shape(const GaussianInputs& in) {
  const ZafState& zaf = *in.Zaf;
  const double e0 = in.E0, ec = in.Ec, u0 = in.U0, zi = in.Zi, ai = in.Ai;
  double zp = zi, mp = zi / ai, zPhi = in.Zbar;
  double l = (zi / ai) * std::log(1.166 * (e0 + ec) / (2.0 * zaf.MeanIonization[in.I]));
  if (in.Mode == 1) {
    float sumL = 0.0f;
    for (int k = 1; k <= zaf.ElementCount; ++k)
      sumL += static_cast<float>(zaf.MassFraction[k] * zaf.AtomicNumber[k] / zaf.AtomicWeight[k] *
                                 std::log(1.166 * (e0 + ec) / (2.0 * zaf.MeanIonization[k])));
    zp = in.SumCZ;
    mp = in.SumCZA;
    l = sumL;
    zPhi = zp;
  }
  const double alpha = ((zp - 1.3) / zp) * 450000.0 * std::sqrt(mp) * std::pow(e0, -0.75) *
                       std::sqrt(l / (e0 * e0 - ec * ec));
  return {alpha, 0.4 * alpha * std::pow(zp, 0.6),
          u0 / (u0 - 1.0) * 10.0 * kPi * (1.0 + (10.0 / std::log(u0)) * (std::pow(u0, -0.1) - 1.0)),
          zPhi};
}

void ProzaAlphaTable(const MatrixEnv& env, ZafState& zaf) {
  // The powers of Z once per element, the beam terms once per line.
  const int n = zaf.ElementCount;
  ZafVector<double> zPower;
  for (int j = 1; j <= n; ++j) zPower[j] = std::pow(zaf.AtomicNumber[j], 1.163);
  for (int i = 1; i <= n; ++i) {
    if (!IsAnalysed(zaf, i)) continue;
    const double e0 = zaf.BeamEnergy[i], ec = zaf.CriticalEnergy[i];
    const double u0 = e0 / ec;
    const double beam = std::sqrt(u0 - 1.0) * std::pow(e0, 1.25);
    const double loss = LossTerm(e0, zaf.MeanIonization[i], ec);
    for (int j = 1; j <= n; ++j)
      zaf.MeanDepth[j][i] = ZafChecked(
          env, zaf, 216140.0 * zPower[j] / (beam * zaf.AtomicWeight[j]) * loss, "PROZA alpha", i);
  }
}

GaussianShape ProzaModelShape(const GaussianInputs& in) {
  const ZafState& zaf = *in.Zaf;
  const int i = in.I;
  const double u0 = in.U0, ec = in.Ec;
  double alpha = 0.0, zbar = in.Zbar;
  if (in.Mode == 0) {
    alpha = zaf.MeanDepth[i][i];
  } else {
    float sumAlpha = 0.0f;
    for (int k = 1; k <= zaf.ElementCount; ++k)
      sumAlpha +=
          zaf.MassFraction[k] * zaf.AtomicNumber[k] / (zaf.AtomicWeight[k] * zaf.MeanDepth[k][i]);
    zbar = in.SumCZ;
    alpha = in.SumCZA / sumAlpha;
  }
  double gamma0 = 0.0;
  if (u0 > 6.0)
    gamma0 = 2.814333 * std::pow(u0, 0.262702 * std::pow(zbar, -0.1614454));
  else
    gamma0 = 3.98352 * std::pow(u0, -0.0516861) *
             (1.2276233 - std::pow(u0, -1.225558 * std::pow(zbar, -0.1424549)));
  if (ec < 0.7) gamma0 *= ec / (1.05975 * ec - 0.041878);
  return {alpha, 0.0, gamma0, zbar};
}

GaussianShape ProzaNormalise(const GaussianInputs& in, const GaussianShape& shape, double phi0) {
  // Total generated intensity from R/S in Pouchou and Pichoir's normalisation, then beta
  // from the N = exp(x^2) erfc(x) condition; alpha falls back when N leaves (0, 1).
  const ZafState& zaf = *in.Zaf;
  const int i = in.I;
  const double rOverS = (in.Mode == 0 ? zaf.Backscatter[i][i] : zaf.SampleBackscatter[i]) /
                        ZAFPapStopping(zaf, i, in.Mode);
  const double f = PapGeneratedIntensity(rOverS, in.Ai, in.Ec, in.U0, zaf.PapExponent[i],
                                         zaf.PapIonizationFactor[i]);
  const ProzaShape proza = ProzaAlphaBeta(shape.Alpha, shape.Gamma0, phi0, f);
  return {proza.Alpha, proza.Beta, shape.Gamma0, shape.ZPhi};
}

namespace {

// Composition sums shared by the elements: sum c, sum c/A, sum c Z/A, sum c Z.
struct CompositionSums {
  float C = 0.0f, CA = 0.0f, CZA = 0.0f, CZ = 0.0f;
};

CompositionSums SumComposition(const ZafState& zaf) {
  CompositionSums s;
  for (int k = 1; k <= zaf.ElementCount; ++k) {
    const float c = zaf.MassFraction[k];
    s.C += c;
    s.CA += c / zaf.AtomicWeight[k];
    s.CZA += c * zaf.AtomicNumber[k] / zaf.AtomicWeight[k];
    s.CZ += c * zaf.AtomicNumber[k];
  }
  return s;
}

// Steps 1 and 2 for analysed element i: the pure element's or the composition's values
// (the composition's J from MeanIonizationAtZ at its mean Z), the overvoltage and the default gamma0.
// nullopt after MeanIonizationAtZ's box.
std::optional<GaussianInputs> InputsOf(const MatrixEnv& env, const ZafState& zaf, int i, int mode,
                                       const CompositionSums& sums) {
  GaussianInputs in{};
  in.E0 = zaf.BeamEnergy[i];
  in.Ec = zaf.CriticalEnergy[i];
  in.Ai = zaf.AtomicWeight[i];
  in.Zi = zaf.AtomicNumber[i];
  in.Zbar = in.Zi;
  in.Abar = in.Ai;
  in.J = zaf.MeanIonization[i];
  in.Eta = zaf.PureBackscatterCoefficient[i];
  double mac = 0.0;
  if (mode == 0) {
    mac = zaf.Mac[i][i];
  } else {
    in.Zbar = ZafChecked(env, zaf, sums.CZA / sums.CA, "mean atomic number", i);
    in.Abar = ZafChecked(env, zaf, sums.C / sums.CA, "mean atomic weight", i);
    mac = ZAFSampleMac(zaf, i);
    const std::optional<float> jbar = MeanIonizationAtZ(env, zaf, i, static_cast<float>(in.Zbar));
    if (!jbar) return std::nullopt;
    in.J = *jbar;
    in.Eta = zaf.SampleBackscatterCoefficient[i];
  }
  in.Chi = mac * zaf.Cosecant[i];
  in.U0 = in.E0 / in.Ec;
  in.Gamma0 = DefaultGamma0(in.U0);
  in.SumCZ = sums.CZ;
  in.SumCZA = sums.CZA;
  in.I = i;
  in.Mode = mode;
  in.Zaf = &zaf;
  return in;
}

}  // namespace

bool ZAFPhiCal(const MatrixEnv& env, ZafState& zaf, int mode) {
  return guard(env.Out, "ZAFPhiCal", [&]() -> bool {
    const int option = env.Options.AbsorptionOption;
    const AbsorptionTraits* model = FindAbsorptionModel(option);
    if (mode == 0 && model && model->Family == ModelFamily::GaussianPhiRhoZ && model->Prepare)
      model->Prepare(env, zaf);
    const CompositionSums sums = mode == 1 ? SumComposition(zaf) : CompositionSums{};

    for (int i = 1; i <= zaf.ElementCount; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      // 1-2. Pure element or composition, overvoltage and the default gamma0.
      const std::optional<GaussianInputs> in = InputsOf(env, zaf, i, mode, sums);
      if (!in) return false;

      // 3. alpha, beta and gamma0 of the model.
      if (!model || !model->Shape)
        fault("Absorption option " + std::to_string(option) + " is not a Gaussian phi(pz) model");
      GaussianShape shape = model->Shape(*in);

      // 4. Surface ionisation.
      const std::optional<float> phi0f =
          ZAFPhi(env, zaf, i, static_cast<float>(in->U0), static_cast<float>(in->Eta),
                 static_cast<float>(shape.ZPhi), static_cast<float>(in->Ec));
      if (!phi0f) return false;
      const double phi0 = *phi0f;
      if (model->Normalise) shape = model->Normalise(*in, shape, phi0);

      // 5. Integrals with and without absorption.
      const PhiIntegrals integrals =
          GaussianPhiIntegrals(shape.Alpha, shape.Beta, shape.Gamma0, phi0, in->Chi);
      zaf.PhiIntegral[i] = ZafChecked(env, zaf, integrals.F0, "phi(pz) integral", i);
      if (env.Depth) {
        DepthDistribution& d = env.Depth->Lines[i][mode + 1];
        d = DepthDistribution{};
        d.Model = DepthModel::Gaussian;
        d.Shape = shape;
        d.Phi0 = phi0;
        d.Chi = in->Chi;
        d.Generated = integrals.F0;
        d.Emitted = integrals.FChi;
      }
      const double invF = integrals.F0 / integrals.FChi;
      if (!ZafStoreTerm(env, zaf, (mode == 0 ? zaf.PureAbsorption : zaf.SampleAbsorption)[i], invF,
                        "ZAFPhiCal", "f(chi)", "1/f(chi)", i, 0, ZafList::Absorption, option,
                        1.0 / 1.01, HUGE_VAL, 1.0 / static_cast<float>(invF)))
        return false;
    }
    return true;
  });
}

}  // namespace korvant
