#include "matrix/BackscatterFactor.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/Failure.h"
#include "matrix/CorrectionModels.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafState.h"
#include "matrix/ZafTerms.h"

namespace korvant {

namespace {

// Polynomial sum_k c[k] x^k.
template <std::size_t N>
double Poly(const std::array<double, N>& c, double x) {
  double sum = 0.0;
  for (std::size_t k = N; k-- > 0;) sum = sum * x + c[k];
  return sum;
}

// Heinrich's fit of the COR-II backscatter factor: R = 1 + sum_n a_n(W) 10^(-2n) Z^n with
// W = Ec/E0; a_n(W) are fifth-degree polynomials in W.
constexpr std::array<std::array<double, 6>, 5> kCor2 = {{
    {-0.581, 2.162, -5.137, 9.213, -8.619, 2.962},
    {-1.609, -8.298, 28.791, -47.744, 46.54, -17.676},
    {5.4, 19.184, -75.733, 120.05, -110.7, 41.792},
    {-5.725, -21.645, 88.128, -136.06, 117.75, -42.445},
    {2.095, 8.947, -36.51, 55.694, -46.079, 15.851},
}};

double Cor2(double w, double z) {
  double r = 1.0;
  double scale = 1.0;
  for (const auto& a : kCor2) {
    scale *= 1e-2 * z;  // 10^(-2n) Z^n
    r += Poly(a, w) * scale;
  }
  return r;
}

// August, Razka and Wernisch (1987): coefficient a(p, m) of Z^p (W - 1)^m, p + m <= 6.
constexpr double kArw[6][6] = {
    {0, 0, 0, 0, 0, 0},
    {0, 0.005580848699, 0.03401533559, 0.09916651666, 0.1030099792, 0.03630169747},
    {0, 0.0002709177328, -0.0001601761397, -0.0004615018255, -0.0003113053618, 0},
    {0, -5.531081141e-6, 2.473523226e-6, -4.332933627e-7, 0, 0},
    {0, 5.955796251e-8, -3.020861042e-8, 0, 0, 0},
    {0, -3.210316856e-10, 0, 0, 0, 0},
};

double AugustRazkaWernischR(double w, double z) {
  double sum = 1.0;  // accumulated in double precision
  for (int l = 1; l <= 5; ++l)
    for (int m = 1; m <= l; ++m) {
      const int p = l - m + 1;
      sum += kArw[p][m] * std::pow(w - 1.0, m) * std::pow(z, p);
    }
  return sum;
}

// Springer (1967): R = (b0 + b1 W + b2 W^2 + b3 W^3 + b4 W^4) / 100, b_k quartic in Z.
constexpr std::array<std::array<double, 5>, 5> kSpringer = {{
    {100.88, -0.7607, -0.0035702, 1.6329e-4, -9.6521e-7},
    {-0.61134, 0.60271, 0.016222, -4.5936e-4, 2.5267e-6},
    {-0.91447, 2.9326, -0.17636, 0.0028558, -1.3294e-5},
    {-0.70753, -4.6855, 0.29116, -0.0046797, 2.1597e-5},
    {1.3735, 1.9015, -0.12703, 0.0021144, -9.8423e-6},
}};

double SpringerR(double w, double z) {
  std::array<double, 5> b{};
  for (std::size_t k = 0; k < 5; ++k) b[k] = Poly(kSpringer[k], z);
  return Poly(b, w) / 100.0;
}

// The weights of the composition sum R = sum w R[i][j]: the mass fractions or, on request,
// the electron fractions Z^0.85 c/A / sum Z^0.85 c/A. nullopt after the warning of a zero
// sum.
std::optional<ZafVector<float>> SumWeights(const MatrixEnv& env, const ZafState& zaf,
                                           bool electronFractions) {
  const int n = zaf.ElementCount;
  ZafVector<float> weights;
  if (!electronFractions) {
    for (int j = 1; j <= n; ++j) weights[j] = zaf.MassFraction[j];
    return weights;
  }
  float sum = 0.0f;
  for (int j = 1; j <= n; ++j) {
    weights[j] = static_cast<float>(std::pow(zaf.AtomicNumber[j], 0.85) * zaf.MassFraction[j] /
                                    zaf.AtomicWeight[j]);
    sum += weights[j];
  }
  if (sum == 0.0f) {
    env.Out.warning("ConvertWeightToElectron2", "Sum of concentrations is zero");
    return std::nullopt;
  }
  for (int j = 1; j <= n; ++j) weights[j] /= sum;
  return weights;
}

}  // namespace

bool BackscatterOptionIsRow(int option) {
  const BackscatterTraits* model = FindBackscatterModel(option);
  return model && model->Kind == BackscatterKind::Row;
}

double BackscatterFactorRow(int option, double u0, double e0, double z, double a) {
  const double w = 1.0 / u0;
  using enum BackscatterModel;
  switch (static_cast<BackscatterModel>(option)) {
    case DuncumbReedFrame: {  // Duncumb and Reed, FRAME-I
      const double u = u0;
      const double b = 0.00873 * u * u * u - 0.1669 * u * u + 0.9662 * u + 0.4523;
      const double c = 0.002703 * u * u * u - 0.05182 * u * u + 0.302 * u - 0.1836;
      const double d = 0.887 - 3.44 / u + 9.33 / (u * u) - 6.43 / (u * u * u);
      return b - c * std::log(d * z + 25.0);
    }
    case DuncumbReedCor2:
      return Cor2(w, z);
    case DuncumbReedCor2AtomicWeight:  // COR-II scaled from the mean A(Z) of the fit to the
                                       // element's own weight
      return 1.0 - (1.0 - Cor2(w, z)) * a / (2.058183 * z - 0.7585 + 0.005077 * z * z);
    case Myklebust:  // Myklebust
      return 1.0 - 0.00815168 * z + 3.61325e-5 * z * z + 0.00958267 * z * std::exp(-u0) +
             0.001141 * e0;
    case AugustRazkaWernisch:
      return AugustRazkaWernischR(w, z);
    case Springer:
      return SpringerR(w, z);
    default:
      fault("Backscatter option " + std::to_string(option) + " has no row expression");
  }
}

LoveScottIG LoveScottFunctions(double u0) {
  const double l = std::log(u0);
  const double l2 = l * l, l3 = l2 * l, l4 = l3 * l;
  return {0.33148 * l + 0.05596 * l2 - 0.06339 * l3 + 0.00947 * l4,
          (2.87898 * l - 1.51307 * l2 + 0.81313 * l3 - 0.08241 * l4) / u0};
}

double BackscatterFactorFromEta(int option, double eta, double u0) {
  switch (static_cast<BackscatterModel>(option)) {
    case BackscatterModel::LoveScott: {
      const LoveScottIG ig = LoveScottFunctions(u0);
      return 1.0 - eta * std::pow(ig.I + eta * ig.G, 1.67);
    }
    case BackscatterModel::PouchouPichoir: {  // Pouchou and Pichoir (1991)
      const double wbar = 0.595 + eta / 3.7 + std::pow(eta, 4.55);
      const double q = (2.0 * wbar - 1.0) / (1.0 - wbar);
      const double g = ((u0 - 1.0 - (1.0 - std::pow(u0, -(q + 1.0))) / (q + 1.0)) / (2.0 + q)) /
                       (1.0 + u0 * (std::log(u0) - 1.0));
      return 1.0 - eta * wbar * (1.0 - g);
    }
    default:
      fault("Backscatter option " + std::to_string(option) + " has no expression in eta");
  }
}

bool ZAFBks(const MatrixEnv& env, ZafState& zaf, int mode) {
  return guard(env.Out, "ZAFBks", [&]() -> bool {
    const ZafOptions& options = env.Options;
    const int option = options.BackscatterOption;
    const BackscatterTraits* model = FindBackscatterModel(option);
    if (!model) fault("Unknown backscatter option " + std::to_string(option));
    const int n = zaf.ElementCount;
    auto analysed = [&](int i) {
      return zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb;
    };
    // Every backscatter model stays between 0.45 and 1.02 over Z 5-92 and overvoltages
    // 1.05-200; a factor outside 0.3-1.05 is an expression used outside its range.
    auto store = [&](float& slot, double value, int i, int j) {
      return ZafStoreTerm(env, zaf, slot, value, "ZAFBks", "backscatter factor R", "R", i, j,
                          ZafList::Backscatter, option, 0.3, 1.05);
    };

    if (model->Kind == BackscatterKind::None) {
      // No backscatter correction. With stopping option 6 the slots keep the generated
      // intensities of the phi(rho z) integral; otherwise R = 1 for pure element and
      // composition alike, so that no earlier calculation's value is used.
      const StoppingTraits* stopping = FindStoppingModel(options.StoppingPowerOption);
      if (stopping && stopping->UsesPhiIntegral) return true;
      for (int i = 1; i <= n; ++i)
        if (analysed(i)) (mode == 0 ? zaf.Backscatter[i][i] : zaf.SampleBackscatter[i]) = 1.0f;
      return true;
    }

    if (model->Kind == BackscatterKind::FromEta) {
      for (int i = 1; i <= n; ++i) {
        if (!analysed(i)) continue;
        const double u0 = zaf.Overvoltage[i];
        if (model->Model == BackscatterModel::LoveScott && mode == 0) {
          const LoveScottIG ig = LoveScottFunctions(u0);
          zaf.LoveScottI[i] = ZafChecked(env, zaf, ig.I, "Love-Scott I", i);
          zaf.LoveScottG[i] = ZafChecked(env, zaf, ig.G, "Love-Scott G", i);
        }
        const double eta =
            mode == 0 ? zaf.PureBackscatterCoefficient[i] : zaf.SampleBackscatterCoefficient[i];
        if (!store(mode == 0 ? zaf.Backscatter[i][i] : zaf.SampleBackscatter[i],
                   BackscatterFactorFromEta(option, eta, u0), i, 0))
          return false;
      }
      return true;
    }

    // A row model.
    if (mode == 0) {
      for (int i = 1; i <= n; ++i) {
        if (!analysed(i)) continue;
        for (int j = 1; j <= n; ++j)
          if (!store(zaf.Backscatter[i][j],
                     BackscatterFactorRow(option, zaf.Overvoltage[i], zaf.BeamEnergy[i],
                                          zaf.AtomicNumber[j], zaf.AtomicWeight[j]),
                     i, j))
            return false;
      }
      return true;
    }

    // Composition: R = sum w R[i][j] with mass fractions or, on request, the electron
    // fractions Z^0.85 c/A / sum Z^0.85 c/A.
    const std::optional<ZafVector<float>> weights =
        SumWeights(env, zaf, options.UseElectronFractions);
    if (!weights) return false;
    for (int i = 1; i <= n; ++i) {
      if (!analysed(i)) continue;
      float r = 0.0f;
      for (int j = 1; j <= n; ++j) r += (*weights)[j] * zaf.Backscatter[i][j];
      if (!store(zaf.SampleBackscatter[i], r, i, 0)) return false;
    }
    return true;
  });
}

}  // namespace korvant
