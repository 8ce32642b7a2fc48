// The depth distribution of the generated X-rays, phi(rho z), as a phi(rho z) absorption
// model integrated it for one analysed line: recorded by the absorption term when a
// calculation asks for it (MatrixEnv::Depth), so that the curves drawn for a standard are
// the very curves whose integrals gave its k-ratios. Mass depth rho z in g/cm2.
#pragma once

#include <array>

#include "core/Array1.h"
#include "matrix/GaussianPhiRhoZ.h"
#include "matrix/PouchouPichoir.h"
#include "matrix/ZafState.h"

namespace korvant {

struct MatrixEnv;

enum class DepthModel {
  None,           // a closed-form absorption model: no depth distribution
  Gaussian,       // Packwood and Brown (1981) form, alpha, beta, gamma0 and phi(0)
  PapFull,        // two parabolic branches (PAP, Pouchou and Pichoir 1991)
  PapSimplified,  // exponentials (XPP, Pouchou and Pichoir 1991)
};

struct DepthDistribution {
  DepthModel Model = DepthModel::None;
  GaussianShape Shape{};  // Gaussian
  double Phi0 = 0.0;      // Gaussian: the surface ionisation of the phi equation
  PapInputs Pap{};        // PapFull, PapSimplified
  double Chi = 0.0;       // mu/rho cosec(take-off), cm2/g
  // The generated intensity (integral of phi(rho z)) and the emitted intensity (with the
  // absorption exp(-chi rho z)) whose ratio is the f(chi) the k-ratio calculation uses,
  // in g/cm2.
  double Generated = 0.0;
  double Emitted = 0.0;
};

// Filled by the absorption term for every analysed element i: [i][1] the pure element
// (mode 0), [i][2] the composition (mode 1).
struct DepthRecord {
  Array1<Array1<DepthDistribution, 2>, MaxZafElements> Lines;
};

// phi(rho z) at mass depth rhoZ (g/cm2), without absorption.
double PhiRhoZ(const DepthDistribution& d, double rhoZ);
// The depth below which phi(rho z) of the model has fallen off (the ionisation range of
// PAP, the end of the exponential or Gaussian tail at 1e-4 of its maximum), g/cm2.
double PhiRhoZRange(const DepthDistribution& d);

}  // namespace korvant
