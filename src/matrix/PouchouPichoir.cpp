#include "matrix/PouchouPichoir.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Failure.h"
#include "matrix/CorrectionModels.h"
#include "matrix/MatrixState.h"
#include "matrix/StoppingPower.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafState.h"

namespace korvant {

double PapPhi0(double u0, double eta) {
  return 1.0 + 3.3 * (1.0 - std::pow(u0, 2.3 * eta - 2.0)) * std::pow(eta, 1.2);
}

double PapGeneratedIntensity(double rOverS, double a, double ec, double u0, double m, double q) {
  return rOverS * a / (66892.0 * q) * ec * ec * std::pow(u0, m) / std::log(u0);
}

PapFullResult PapFullModel(const PapInputs& in) {
  PapFullResult r{};
  const double u0 = in.U0, zbar = in.Zbar;
  r.F = PapGeneratedIntensity(in.RoverS, in.A, in.Ec, u0, in.m, in.Q);

  // 1. Total trajectory (range) R0 from the deceleration law.
  const auto [d, p] = PapDecelerationLaw(in.J);
  double sum = 0.0;
  for (std::size_t k = 0; k < 3; ++k)
    sum += std::pow(in.J, 1.0 - p[k]) * d[k] *
           (std::pow(in.E0, 1.0 + p[k]) - std::pow(in.Ec, 1.0 + p[k])) / (1.0 + p[k]);
  r.R0 = sum / in.M;

  // 2-4. Ionisation range Rx and depth of the maximum Rm.
  const double q0 = 1.0 - 0.535 * std::exp(-std::pow(21.0 / in.ZbarB, 1.2)) -
                    2.5e-4 * std::pow(in.ZbarB / 20.0, 3.5);
  const double q = q0 + (1.0 - q0) * std::exp(-(u0 - 1.0) * zbar / 40.0);
  const double dd = 1.0 + std::pow(u0, -std::pow(zbar, 0.45));
  r.Rx = q * dd * r.R0;
  const double g1 = 0.11 + 0.41 * std::exp(-std::pow(zbar / 12.75, 0.75));
  const double g2 = 1.0 - std::exp(-std::pow(u0 - 1.0, 0.35) / 1.19);
  const double g3 = 1.0 - std::exp(-(u0 - 0.5) * std::pow(zbar, 0.4) / 4.0);
  r.Rm = g1 * g2 * g3 * r.Rx;

  // 5-7. phi(0), the junction depth Rc of the two parabolas and their coefficients; Rc takes
  // sqrt(|d|), so a negative discriminant d still gives a depth.
  r.Phi0 = PapPhi0(u0, in.Eta);
  const double phi0 = r.Phi0, rx = r.Rx, rm = r.Rm, f = r.F;
  const double disc =
      (rx - rm) * (f - phi0 * rx / 3.0) * ((rx - rm) * f - phi0 * rx * (rm + rx / 3.0));
  r.Rc = 1.5 * ((f - phi0 * rx / 3.0) / phi0 - std::sqrt(std::fabs(disc)) / (phi0 * (rx - rm)));
  const double rc = r.Rc;
  r.A1 = phi0 / (rm * (rc - rx * (rc / rm - 1.0)));
  r.B1 = phi0 - r.A1 * rm * rm;
  r.A2 = r.A1 * (rc - rm) / (rc - rx);

  // 8-10. Emerging intensity over the integral of the parabolas.
  const double chi = in.Chi, a1 = r.A1, b1 = r.B1, a2 = r.A2;
  const double eRc = std::exp(-chi * rc), eRx = std::exp(-chi * rx);
  r.FChi = -(a1 / chi) * (((rc - rm) * (rc - rm + 2.0 / chi) + 2.0 / (chi * chi)) * eRc -
                          rm * (rm - 2.0 / chi) - 2.0 / (chi * chi)) -
           (b1 / chi) * (eRc - 1.0) -
           (a2 / chi) * ((2.0 / (chi * chi)) * eRx -
                         ((rc - rx) * (rc - rx + 2.0 / chi) + 2.0 / (chi * chi)) * eRc);
  r.FPrime = (a1 / 3.0) * (std::pow(rc - rm, 3) + std::pow(rm, 3)) + b1 * rc +
             (a2 / 3.0) * std::pow(rx - rc, 3);
  r.f = r.FChi / r.FPrime;
  return r;
}

PapEpsilon PapEpsilonGuard(double a, double b) {
  const double epsilon = (a - b) / b;
  if (std::fabs(epsilon) < 1e-6) return {b * (1.0 + 1e-6), 1e-6};
  return {a, epsilon};
}

PapSimplifiedResult PapSimplifiedModel(const PapInputs& in) {
  PapSimplifiedResult r{};
  const double u0 = in.U0, zb = in.Zb;
  r.F = PapGeneratedIntensity(in.RoverS, in.A, in.Ec, u0, in.m, in.Q);
  const double f = r.F;

  // 1-2. phi(0) and the mean depth of ionisation.
  r.Phi0 = PapPhi0(u0, in.Eta);
  const double phi0 = r.Phi0;
  const double x = 1.0 + 1.3 * std::log(zb);
  const double y = 0.2 + zb / 200.0;
  r.Rbar = f / (1.0 + x * std::log(1.0 + y * (1.0 - std::pow(u0, -0.42))) / std::log(1.0 + y));
  if (phi0 > f / r.Rbar) r.Rbar = f / phi0;
  const double rbar = r.Rbar;

  // 3. Initial slope P, without the min() limit of the published form.
  const double g = 0.22 * std::log(4.0 * zb) * (1.0 - 2.0 * std::exp(-zb * (u0 - 1.0) / 15.0));
  const double h = 1.0 - 10.0 * (1.0 - 1.0 / (1.0 + u0 / 10.0)) / (zb * zb);
  r.P = g * std::pow(h, 4) * f / (rbar * rbar);

  // 4-5. Exponents a, b and amplitudes A, B; epsilon is kept away from zero.
  // Rbar <= F / phi0 by step 2, so the root is real; the clamp only absorbs rounding when
  // Rbar = F / phi0 exactly.
  r.b = std::sqrt(2.0) * (1.0 + std::sqrt(std::max(0.0, 1.0 - rbar * phi0 / f))) / rbar;
  const double b = r.b;
  r.a = (r.P + b * (2.0 * phi0 - b * f)) / (b * f * (2.0 - b * rbar) - phi0);
  const PapEpsilon guarded = PapEpsilonGuard(r.a, b);
  r.a = guarded.a;
  r.Epsilon = guarded.Epsilon;
  const double eps = r.Epsilon;
  r.B = (b * b * f * (1.0 + eps) - r.P - phi0 * b * (2.0 + eps)) / eps;
  r.A = (r.B / b + phi0 - b * f) * (1.0 + eps) / eps;

  // 6. Emerging intensity.
  const double chi = in.Chi;
  r.FChi = (phi0 + r.B / (b + chi) - r.A * b * eps / (b * (1.0 + eps) + chi)) / (b + chi);
  r.f = r.FChi / f;
  return r;
}

double PapFullF(const PapInputs& in) {
  return PapFullModel(in).f;
}

double PapSimplifiedF(const PapInputs& in) {
  return PapSimplifiedModel(in).f;
}

PapInputs PapInputsOf(const ZafState& zaf, int i) {
  const PapScalars& s = zaf.Pap;
  return {zaf.BeamEnergy[i],
          zaf.CriticalEnergy[i],
          zaf.Overvoltage[i],
          zaf.AtomicWeight[i],
          zaf.PapExponent[i],
          zaf.PapIonizationFactor[i],
          s.Zbar,
          s.ZbarB,
          s.Zb,
          s.RoverS,
          s.J,
          s.Eta,
          s.Chi,
          s.M};
}

bool ZAFPap(const MatrixEnv& env, ZafState& zaf, const AbsorptionTraits& model, int i) {
  return guard(env.Out, "ZAFPap", [&]() -> bool {
    PapScalars& s = zaf.Pap;
    const PapDeceleration law = PapDecelerationLaw(s.J);
    s.D[2] = static_cast<float>(law.D[1]);
    s.D[3] = static_cast<float>(law.D[2]);
    s.P[3] = static_cast<float>(law.P[2]);
    const PapInputs in = PapInputsOf(zaf, i);
    if (!model.Pap)
      fault("Absorption option " + std::to_string(static_cast<int>(model.Model)) +
            " is not a Pouchou and Pichoir model");
    return ZafStoreTerm(env, zaf, s.FChi, model.Pap(in), "ZAFPap", "f(chi)", "f(chi)", i, 0,
                        ZafList::Absorption, static_cast<int>(model.Model), 0.0, 1.01);
  });
}

}  // namespace korvant
