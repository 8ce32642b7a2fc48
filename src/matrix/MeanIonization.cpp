#include "matrix/MeanIonization.h"

#include <cmath>
#include <string>

#include "core/Context.h"
#include "core/Failure.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafState.h"
#include "matrix/ZafTerms.h"

namespace korvant {

namespace {

// Berger and Seltzer (1964), written as J = (9.76 Z + 58.5 Z^-0.19) / 1000 keV.
double BergerSeltzer(double z) {
  return (9.76 * z + 58.5 * std::pow(z, -0.19)) / 1000.0;
}

// Springer (1967): k = 9 (1 + Z^(-2/3)) + 0.03 Z eV.
double Springer(double z) {
  return z * (9.0 * (1.0 + std::pow(z, -2.0 / 3.0)) + 0.03 * z) / 1000.0;
}

}  // namespace

double MeanIonizationPotential(int option, double z) {
  switch (option) {
    case 1:
      return BergerSeltzer(z);
    case 2:  // Duncumb and Da Casa (1969)
      return z *
             (14.0 * (1.0 - std::exp(-0.1 * z)) + 75.5 / std::pow(z, z / 7.5) - z / (100.0 + z)) /
             1000.0;
    case 3:  // Ruste and Zeller (1977)
      return z * (10.04 + 8.25 * std::exp(-z / 11.22)) / 1000.0;
    case 4:
      return Springer(z);
    case 5:  // Wilson (1941)
      return z * 11.5 / 1000.0;
    case 6:  // Heinrich (1981)
      return z * (9.94 + 19.52 / z) / 1000.0;
    case 7:  // Bloch (1933), as used by Love and Scott
      return z * 13.5 / 1000.0;
    case 8:  // Armstrong: Springer for light elements, Berger-Seltzer from Z = 30
      return z < 30.0 ? Springer(z) : BergerSeltzer(z);
    case 9:  // Joy: Wilson for light elements, Berger-Seltzer from Z = 13
      return z < 13.0 ? z * 11.5 / 1000.0 : BergerSeltzer(z);
    default:
      fault("Unknown mean ionization option " + std::to_string(option));
  }
}

bool ZAFMip(Context& ctx, ZafState& zaf, int mode) {
  return guard(ctx.ui, "ZAFMip", [&]() -> bool {
    const int option = ctx.matrix.Options.MeanIonizationOption;
    const int n = zaf.ElementCount;
    if (mode == 0) {
      for (int j = 1; j <= n; ++j)
        zaf.MeanIonization[j] =
            ZafChecked(ctx, zaf, MeanIonizationPotential(option, zaf.AtomicNumber[j]), "J", j);
      return true;
    }
    // Composition: M = sum c Z/A and ln J = sum c (Z/A) ln J / M (Bethe's additivity).
    float m = 0.0f, lnJ = 0.0f;
    for (int j = 1; j <= n; ++j) {
      const float za = zaf.MassFraction[j] * zaf.AtomicNumber[j] / zaf.AtomicWeight[j];
      m += za;
      lnJ += static_cast<float>(za * std::log(zaf.MeanIonization[j]));
    }
    zaf.SampleZOverA = ZafChecked(ctx, zaf, m, "sum c Z/A", 1);
    zaf.SampleMeanIonization = ZafChecked(ctx, zaf, std::exp(lnJ / m), "J of the composition", 1);
    return true;
  });
}

std::optional<float> ZAFMip2(Context& ctx, const ZafState& zaf, int i, float z) {
  return guard(ctx.ui, "ZAFMip2", [&]() -> std::optional<float> {
    return ZafChecked(ctx, zaf, MeanIonizationPotential(ctx.matrix.Options.MeanIonizationOption, z),
                      "J", i);
  });
}

}  // namespace korvant
