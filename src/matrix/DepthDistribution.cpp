#include "matrix/DepthDistribution.h"

#include <algorithm>
#include <cmath>

namespace korvant {

double PhiRhoZ(const DepthDistribution& d, double rhoZ) {
  if (rhoZ < 0.0) return 0.0;
  switch (d.Model) {
    case DepthModel::None:
      return 0.0;
    case DepthModel::Gaussian: {
      // Packwood and Brown (1981): gamma0 exp(-(alpha rz)^2) - (gamma0 - phi0)
      // exp(-(alpha rz)^2 - beta rz).
      const GaussianShape& s = d.Shape;
      const double g = std::exp(-s.Alpha * s.Alpha * rhoZ * rhoZ);
      return s.Gamma0 * g - (s.Gamma0 - d.Phi0) * g * std::exp(-s.Beta * rhoZ);
    }
    case DepthModel::PapFull: {
      // Two parabolas joined at Rc: A1 (rz - Rm)^2 + B1 up to Rc, A2 (rz - Rx)^2 up to Rx.
      const PapFullResult r = PapFullModel(d.Pap);
      if (rhoZ <= r.Rc) return r.A1 * (rhoZ - r.Rm) * (rhoZ - r.Rm) + r.B1;
      if (rhoZ <= r.Rx) return r.A2 * (rhoZ - r.Rx) * (rhoZ - r.Rx);
      return 0.0;
    }
    case DepthModel::PapSimplified: {
      // A exp(-a rz) + (B rz + phi0 - A) exp(-b rz).
      const PapSimplifiedResult r = PapSimplifiedModel(d.Pap);
      return r.A * std::exp(-r.a * rhoZ) + (r.B * rhoZ + r.Phi0 - r.A) * std::exp(-r.b * rhoZ);
    }
  }
  return 0.0;
}

double PhiRhoZRange(const DepthDistribution& d) {
  switch (d.Model) {
    case DepthModel::None:
      return 0.0;
    case DepthModel::Gaussian: {
      // exp(-(alpha rz)^2) = 1e-4 at alpha rz = sqrt(ln 1e4).
      return std::sqrt(std::log(1e4)) / d.Shape.Alpha;
    }
    case DepthModel::PapFull:
      return PapFullModel(d.Pap).Rx;
    case DepthModel::PapSimplified: {
      const PapSimplifiedResult r = PapSimplifiedModel(d.Pap);
      // The slower of the two exponentials (b carries the rz term) down to 1e-4.
      return std::log(1e4) / std::min(r.a, r.b) * 1.5;
    }
  }
  return 0.0;
}

}  // namespace korvant
