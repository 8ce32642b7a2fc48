#include "matrix/BackscatterCoefficient.h"

#include <array>
#include <cmath>
#include <string>

#include "core/Failure.h"
#include "matrix/CorrectionModels.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafState.h"
#include "matrix/ZafTerms.h"

namespace korvant {

namespace {

// Heinrich (1981): eta as a sixth-degree polynomial in Z whose coefficients are fitted for
// the beam-energy ranges below 11, 11 to 16, 16 to 21 and from 21 keV (the upper range
// applies at each boundary).
constexpr std::array<std::array<double, 7>, 4> kHeinrichEta = {{
    {-0.007447, 0.0113, 3.298e-4, -2.045e-5, 3.994e-7, -3.468e-9, 1.128e-11},
    {-0.01322, 0.01191, 2.676e-4, -1.765e-5, 3.426e-7, -2.931e-9, 9.364e-12},
    {-0.01392, 0.01104, 3.201e-4, -1.848e-5, 3.36e-7, -2.68e-9, 7.907e-12},
    {-0.01629, 0.009371999, 4.598e-4, -2.49e-5, 4.944e-7, -4.478e-9, 1.53e-11},
}};

double HeinrichEta(double z, double e0) {
  const std::size_t range = e0 < 11.0 ? 0 : e0 < 16.0 ? 1 : e0 < 21.0 ? 2 : 3;
  double eta = 0.0;
  double zn = 1.0;
  for (double c : kHeinrichEta[range]) {
    eta += c * zn;
    zn *= z;
  }
  return eta <= 0.0 ? 1e-6 : eta;
}

}  // namespace

double BackscatterCoefficient(int option, double z, double e0) {
  using enum BackscatterCoefficientModel;
  switch (static_cast<BackscatterCoefficientModel>(option)) {
    case Heinrich:
      return HeinrichEta(z, e0);
    case LoveScott:  // Love and Scott (1978)
      return ((-52.3791 + 150.48371 * z - 1.67373 * z * z + 0.00716 * z * z * z) / 1e4) *
             (1.0 + ((-1112.8 + 30.289 * z - 0.15498 * z * z) / 1e4) * std::log(e0 / 20.0));
    case PouchouPichoir:  // Pouchou and Pichoir (1991)
      return 0.00175 * z + 0.37 * (1.0 - std::exp(-0.015 * std::pow(z, 1.3)));
    case HunglerKuchler: {  // Hungler and Kuchler, August and Wernisch modification
      const double lz = std::log(z);
      return (0.1904 - 0.2236 * lz + 0.1292 * lz * lz - 0.01491 * lz * lz * lz) *
             (2.167e-4 * z + 0.9987) * std::pow(e0, 0.1382 - 0.9211 / std::sqrt(z));
    }
  }
  fault("Unknown backscatter coefficient option " + std::to_string(option));
}

bool ZAFBsc(const MatrixEnv& env, ZafState& zaf, int mode) {
  return guard(env.Out, "ZAFBsc", [&]() -> bool {
    const int option = env.Options.BackscatterCoefficientOption;
    const int n = zaf.ElementCount;
    if (mode == 0) {
      for (int j = 1; j <= n; ++j)
        zaf.PureBackscatterCoefficient[j] = ZafChecked(
            env, zaf, BackscatterCoefficient(option, zaf.AtomicNumber[j], zaf.BeamEnergy[j]), "eta",
            j);
      return true;
    }
    float eta = 0.0f;
    if (option == static_cast<int>(BackscatterCoefficientModel::PouchouPichoir)) {
      // Pouchou and Pichoir's mean Z for backscattering, (sum c sqrt Z)^2.
      float sum = 0.0f;
      for (int j = 1; j <= n; ++j) sum += zaf.MassFraction[j] * std::sqrt(zaf.AtomicNumber[j]);
      eta = static_cast<float>(BackscatterCoefficient(3, sum * sum, 0.0));
    } else {
      for (int j = 1; j <= n; ++j) eta += zaf.MassFraction[j] * zaf.PureBackscatterCoefficient[j];
    }
    eta = ZafChecked(env, zaf, eta, "eta of the composition", 1);
    for (int j = 1; j <= n; ++j) zaf.SampleBackscatterCoefficient[j] = eta;
    return true;
  });
}

}  // namespace korvant
