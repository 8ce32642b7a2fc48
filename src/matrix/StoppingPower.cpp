#include "matrix/StoppingPower.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "core/Failure.h"
#include "matrix/CorrectionModels.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafTerms.h"

namespace korvant {

namespace {

// Nodes and weights of the n-point Gauss-Legendre rule on [-1, 1], by Newton's iteration on
// the Legendre polynomial P_n (Golub and Welsch give the same values).
template <int N>
struct GaussLegendre {
  std::array<double, N> x{};
  std::array<double, N> w{};
  GaussLegendre() {
    for (int k = 0; k < N; ++k) {
      double t = std::cos(std::numbers::pi * (k + 0.75) / (N + 0.5));
      double dp = 1.0;
      for (int iter = 0; iter < 100; ++iter) {
        double p0 = 1.0, p1 = t;
        for (int n = 2; n <= N; ++n) {
          const double p2 = ((2.0 * n - 1.0) * t * p1 - (n - 1.0) * p0) / n;
          p0 = p1;
          p1 = p2;
        }
        dp = N * (t * p1 - p0) / (t * t - 1.0);
        const double step = p1 / dp;
        t -= step;
        if (std::fabs(step) < 1e-15) break;
      }
      x[k] = t;
      w[k] = 2.0 / ((1.0 - t * t) * dp * dp);
    }
  }
};

// Bethe's stopping power (per unit of 78500 rho, keV cm2/g) with the low-energy form of
// Joy and Luo (1989), J* = J / (1 + k J / E), k = 0.85.
double BetheJoyLuo(double zOverA, double e, double j) {
  return zOverA / e * std::log(1.166 * (e + 0.85 * j) / j);
}

}  // namespace

double StoppingDuncumbReed(double e0, double ec, double z, double a, double j) {
  return (2.0 * z / (a * (e0 + ec))) * std::log(583.0 * (e0 + ec) / (1000.0 * j));
}

double StoppingPhilibertTixier(double zOverA, double u0, double lnW) {
  const double w = std::exp(lnW);
  const double li = static_cast<double>(ZAFFNLint(static_cast<float>(w * u0))) -
                    static_cast<double>(ZAFFNLint(static_cast<float>(w)));
  return zOverA / (u0 - 1.0 - (lnW / w) * li);
}

double StoppingLoveScott(double zOverA, double u0, double ec, double j) {
  return zOverA /
         (1.0 + 16.05 * std::sqrt(j / ec) * std::pow((std::sqrt(u0) - 1.0) / (u0 - 1.0), 1.07));
}

double StoppingNumericalIntegration(double zOverA, double ec, double u0, double j) {
  // With E = Ec e^t, Q dE is proportional to t dt: S = int t dt / int t / S(Ec e^t) dt over
  // t from 0 to ln U0.
  static const GaussLegendre<16> rule;
  const double half = 0.5 * std::log(u0);
  double numerator = 0.0;
  double denominator = 0.0;
  for (int k = 0; k < 16; ++k) {
    const double t = half * (1.0 + rule.x[k]);
    numerator += rule.w[k] * t;
    denominator += rule.w[k] * t / BetheJoyLuo(zOverA, ec * std::exp(t), j);
  }
  return numerator / denominator;
}

PapConstants PapLineConstants(int lineIndex, double z) {
  double m = 0.0, zn = 0.0, q = 0.0, n = 0.0;
  if (lineIndex == 1 || lineIndex == 2) {
    m = 0.86 + 0.12 * std::exp(-(z / 5.0) * (z / 5.0));
    double z0 = 0.0;
    if (z > 33.0)
      z0 = 0.14;
    else if (z >= 12.0)
      z0 = 2.0988 - 0.569943 * z + 0.05759217 * z * z - 0.0026994591 * std::pow(z, 3) +
           6.008776e-5 * std::pow(z, 4) - 5.14088e-7 * std::pow(z, 5);
    zn = 1.0 - z0;
    q = std::exp(2.373 * std::log(z) - 8.902);
    n = 2.0;
  } else if (lineIndex == 3 || lineIndex == 4) {
    m = 0.82;
    zn = 0.979 - 0.00187 * z;
    q = std::exp(2.946 * std::log(z) - 13.94);
    n = 4.0;
  } else if (lineIndex == 5 || lineIndex == 6) {
    m = 0.78;
    zn = 1.0;
    q = 0.5 * std::exp(2.946 * std::log(z / 2.0) - 13.94);
    n = 6.0;
  } else {
    fault("No ionization constants for line index " + std::to_string(lineIndex));
  }
  return {m, 0.38 * q * zn * n};
}

PapDeceleration PapDecelerationLaw(double j) {
  return {{6.6e-6, 1.12e-5 * (1.35 - 0.45 * j * j), 2.2e-6 / j}, {0.78, 0.1, j / 4.0 - 0.5}};
}

double StoppingPouchouPichoir(double e0, double u0, double a, double zOverA, double j,
                              const PapConstants& pap) {
  const double v0 = e0 / j;
  const auto [d, p] = PapDecelerationLaw(j);
  const double lnU0 = std::log(u0);
  double sum = 0.0;
  for (std::size_t k = 0; k < 3; ++k) {
    const double t = 1.0 + p[k] - pap.Exponent;
    const double ut = std::pow(u0, t);
    sum += d[k] * std::pow(v0 / u0, p[k]) * (t * ut * lnU0 - ut + 1.0) / (t * t);
  }
  return 1.0 / (66892.0 * (pap.IonizationFactor / a) * (u0 / v0 / zOverA) * sum);
}

bool ZAFStp(const MatrixEnv& env, ZafState& zaf, int mode) {
  return guard(env.Out, "ZAFStp", [&]() -> bool {
    const int option = env.Options.StoppingPowerOption;
    const StoppingTraits* model = FindStoppingModel(option);
    const int n = zaf.ElementCount;
    // A stopping term S <= 0 has no physical meaning (a generated intensity <= 0 neither;
    // it stands in the backscatter slot, so only its sign is checked).
    auto store = [&](float& slot, double value, int i, int j, const char* what) {
      const bool generated = what[0] == 'g';  // the phi(pz) integral stands in for R
      return ZafStoreTerm(env, zaf, slot, value, "ZAFStp", what, generated ? "R" : "S", i, j,
                          ZafList::StoppingPower, option);
    };
    for (int i = 1; i <= n; ++i) {
      const int line = zaf.LineIndex[i];
      if (line < kZafLineKa || line > kZafLineMb) continue;
      if (!model) fault("Unknown stopping power option " + std::to_string(option));
      const double e0 = zaf.BeamEnergy[i], ec = zaf.CriticalEnergy[i], u0 = zaf.Overvoltage[i];
      const double zi = zaf.AtomicNumber[i], ai = zaf.AtomicWeight[i];
      const double zOverA = mode == 0 ? zi / ai : zaf.SampleZOverA;
      const double j = mode == 0 ? zaf.MeanIonization[i] : zaf.SampleMeanIonization;
      double s = 0.0;
      switch (model->Model) {
        case StoppingModel::DuncumbReed:
          if (mode == 0) {
            for (int k = 1; k <= n; ++k) {
              if (!store(zaf.StoppingPower[i][k],
                         StoppingDuncumbReed(e0, ec, zaf.AtomicNumber[k], zaf.AtomicWeight[k],
                                             zaf.MeanIonization[k]),
                         i, k, "stopping-power term S"))
                return false;
            }
            continue;
          } else {
            float sum = 0.0f;
            for (int k = 1; k <= n; ++k) sum += zaf.MassFraction[k] * zaf.StoppingPower[i][k];
            s = sum;
          }
          break;
        case StoppingModel::PhilibertTixier: {
          double lnW = std::log(1.166 * ec / j);
          if (mode == 1) {
            float sum = 0.0f;
            for (int k = 1; k <= n; ++k)
              sum += static_cast<float>(zaf.MassFraction[k] * zaf.AtomicNumber[k] /
                                        zaf.AtomicWeight[k] *
                                        std::log(1.166 * ec / zaf.MeanIonization[k]));
            lnW = sum / zOverA;
          }
          s = StoppingPhilibertTixier(zOverA, u0, lnW);
          break;
        }
        case StoppingModel::NumericalIntegration:
          s = StoppingNumericalIntegration(zOverA, ec, u0, j);
          break;
        case StoppingModel::LoveScott:
          s = StoppingLoveScott(zOverA, u0, ec, j);
          break;
        case StoppingModel::PouchouPichoir:
          if (mode == 0) ZAFPapConstants(zaf, i);
          s = ZAFPapStopping(zaf, i, mode);
          break;
        case StoppingModel::PhiRhoZIntegration: {
          // The generated intensity of the phi(rho z) integral takes the place of R.
          s = 1.0;
          if (!store(mode == 0 ? zaf.Backscatter[i][i] : zaf.SampleBackscatter[i],
                     1000.0 * zaf.PhiIntegral[i], i, 0, "generated intensity (phi(pz) integral)"))
            return false;
          break;
        }
      }
      if (!store(mode == 0 ? zaf.StoppingPower[i][i] : zaf.SampleStopping[i], s, i, 0,
                 "stopping-power term S"))
        return false;
    }
    return true;
  });
}

float ZAFPapStopping(const ZafState& zaf, int i, int mode) {
  const double zOverA =
      mode == 0 ? static_cast<double>(zaf.AtomicNumber[i]) / zaf.AtomicWeight[i] : zaf.SampleZOverA;
  const double j = mode == 0 ? zaf.MeanIonization[i] : zaf.SampleMeanIonization;
  return static_cast<float>(
      StoppingPouchouPichoir(zaf.BeamEnergy[i], zaf.Overvoltage[i], zaf.AtomicWeight[i], zOverA, j,
                             {zaf.PapExponent[i], zaf.PapIonizationFactor[i]}));
}

void ZAFPapConstants(ZafState& zaf, int i) {
  const PapConstants pap = PapLineConstants(zaf.LineIndex[i], zaf.AtomicNumber[i]);
  zaf.PapExponent[i] = static_cast<float>(pap.Exponent);
  zaf.PapIonizationFactor[i] = static_cast<float>(pap.IonizationFactor);
}

}  // namespace korvant
