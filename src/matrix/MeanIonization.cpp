#include "matrix/MeanIonization.h"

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

// Berger and Seltzer (1964), written as J = (9.76 Z + 58.5 Z^-0.19) / 1000 keV.
double BergerSeltzerJ(double z) {
  return (9.76 * z + 58.5 * std::pow(z, -0.19)) / 1000.0;
}

// Springer (1967): k = 9 (1 + Z^(-2/3)) + 0.03 Z eV.
double SpringerJ(double z) {
  return z * (9.0 * (1.0 + std::pow(z, -2.0 / 3.0)) + 0.03 * z) / 1000.0;
}

}  // namespace

double MeanIonizationPotential(int option, double z) {
  using enum MeanIonizationModel;
  switch (static_cast<MeanIonizationModel>(option)) {
    case BergerSeltzer:
      return BergerSeltzerJ(z);
    case DuncumbDaCasa:  // Duncumb and Da Casa (1969)
      return z *
             (14.0 * (1.0 - std::exp(-0.1 * z)) + 75.5 / std::pow(z, z / 7.5) - z / (100.0 + z)) /
             1000.0;
    case RusteZeller:  // Ruste and Zeller (1977)
      return z * (10.04 + 8.25 * std::exp(-z / 11.22)) / 1000.0;
    case Springer:
      return SpringerJ(z);
    case Wilson:  // Wilson (1941)
      return z * 11.5 / 1000.0;
    case Heinrich:  // Heinrich (1981)
      return z * (9.94 + 19.52 / z) / 1000.0;
    case Bloch:  // Bloch (1933), as used by Love and Scott
      return z * 13.5 / 1000.0;
    case Armstrong:  // Armstrong: Springer for light elements, Berger-Seltzer from Z = 30
      return z < 30.0 ? SpringerJ(z) : BergerSeltzerJ(z);
    case Joy:  // Joy: Wilson for light elements, Berger-Seltzer from Z = 13
      return z < 13.0 ? z * 11.5 / 1000.0 : BergerSeltzerJ(z);
  }
  fault("Unknown mean ionization option " + std::to_string(option));
}

bool ZAFMip(const MatrixEnv& env, ZafState& zaf, int mode) {
  return guard(env.Out, "ZAFMip", [&]() -> bool {
    const int option = env.Options.MeanIonizationOption;
    const int n = zaf.ElementCount;
    if (mode == 0) {
      for (int j = 1; j <= n; ++j)
        zaf.MeanIonization[j] =
            ZafChecked(env, zaf, MeanIonizationPotential(option, zaf.AtomicNumber[j]), "J", j);
      return true;
    }
    // Composition: M = sum c Z/A and ln J = sum c (Z/A) ln J / M (Bethe's additivity).
    float m = 0.0f, lnJ = 0.0f;
    for (int j = 1; j <= n; ++j) {
      const float za = zaf.MassFraction[j] * zaf.AtomicNumber[j] / zaf.AtomicWeight[j];
      m += za;
      lnJ += static_cast<float>(za * std::log(zaf.MeanIonization[j]));
    }
    zaf.SampleZOverA = ZafChecked(env, zaf, m, "sum c Z/A", 1);
    zaf.SampleMeanIonization = ZafChecked(env, zaf, std::exp(lnJ / m), "J of the composition", 1);
    return true;
  });
}

std::optional<float> MeanIonizationAtZ(const MatrixEnv& env, const ZafState& zaf, int i, float z) {
  return guard(env.Out, "ZAFMip2", [&]() -> std::optional<float> {
    return ZafChecked(env, zaf, MeanIonizationPotential(env.Options.MeanIonizationOption, z), "J",
                      i);
  });
}

}  // namespace korvant
