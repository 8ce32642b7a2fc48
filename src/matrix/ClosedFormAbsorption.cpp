// Absorption term 1/f(chi) by AbsorptionOption: the closed-form expressions 1 to 6 here,
// the Gaussian phi(rho z) models in GaussianPhiRhoZ, Pouchou and Pichoir's models in
// PouchouPichoir; which family and which function is the option's row in CorrectionModels.h.
#include "matrix/ClosedFormAbsorption.h"

#include <cmath>
#include <string>

#include "core/Failure.h"
#include "matrix/CorrectionModels.h"
#include "matrix/DepthDistribution.h"
#include "matrix/GaussianPhiRhoZ.h"
#include "matrix/MatrixState.h"
#include "matrix/PouchouPichoir.h"
#include "matrix/StoppingPower.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"

namespace korvant {

namespace {

bool IsAnalysed(const ZafState& zaf, int i) {
  return zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb;
}

// f(chi) of a mean depth of ionisation rho z (Love and Scott 1983): a uniform distribution
// over 2 rho z.
double MeanDepthF(double chi, double rhoZ) {
  return (1.0 - std::exp(-2.0 * chi * rhoZ)) / (2.0 * chi * rhoZ);
}

// The beam-energy term of the Love-Scott and Sewell-Love-Scott mean depths.
double DepthEnergyTerm(double j, double e0, double zOverA) {
  return (7.870001e-6 * std::sqrt(j) * std::pow(e0, 1.5) + 7.35e-7 * e0 * e0) / zOverA;
}

// Composition sums shared by the elements (single precision, as the models were programmed).
struct CompositionSums {
  float CZ = 0.0f, CZA = 0.0f, CLnZ = 0.0f, CSqrtZ = 0.0f, CH = 0.0f;
  float J = 0.0f;  // exp(sum c (Z/A) ln J / sum c Z/A)
};

CompositionSums SumComposition(const ZafState& zaf) {
  CompositionSums s;
  float lnJ = 0.0f;
  for (int j = 1; j <= zaf.ElementCount; ++j) {
    const float c = zaf.MassFraction[j], z = zaf.AtomicNumber[j];
    s.CZ += c * z;
    s.CZA += c * z / zaf.AtomicWeight[j];
    s.CLnZ += static_cast<float>(c * std::log(z));
    s.CSqrtZ += static_cast<float>(c * std::sqrt(z));
    s.CH += c * zaf.PhilibertH[j];
    lnJ += static_cast<float>(zaf.MassFraction[j] * zaf.AtomicNumber[j] / zaf.AtomicWeight[j] *
                              std::log(zaf.MeanIonization[j]));
  }
  s.J = std::exp(lnJ / s.CZA);
  return s;
}

// The scalars of Pouchou and Pichoir's models for element i (pure element or composition),
// then ZAFPap; 1/f(chi) in invF. False after ZAFPap's box.
bool PapAbsorption(const MatrixEnv& env, ZafState& zaf, const AbsorptionTraits& model, int i,
                   int mode, const CompositionSums& sums, double chi, double eta, double& invF) {
  PapScalars& s = zaf.Pap;
  const double zi = zaf.AtomicNumber[i], ai = zaf.AtomicWeight[i];
  if (mode == 0) {
    s.Zbar = s.ZbarB = s.Zb = zaf.AtomicNumber[i];
    s.RoverS = ZafChecked(env, zaf, zaf.Backscatter[i][i] / ZAFPapStopping(zaf, i, 0), "R/S", i);
    s.J = zaf.MeanIonization[i];
    // The simplified model does not use M.
    s.M = model.Model == AbsorptionModel::PapFull ? static_cast<float>(zi / ai) : 1.0f;
  } else {
    s.Zbar = sums.CZ;
    s.ZbarB = ZafChecked(env, zaf, std::exp(sums.CLnZ), "mean Z", i);
    s.Zb = sums.CSqrtZ * sums.CSqrtZ;
    s.RoverS = ZafChecked(env, zaf, zaf.SampleBackscatter[i] / ZAFPapStopping(zaf, i, 1), "R/S", i);
    s.J = zaf.SampleMeanIonization;
    s.M = zaf.SampleZOverA;
  }
  s.Eta = static_cast<float>(eta);
  s.Chi = static_cast<float>(chi);
  if (!ZAFPap(env, zaf, model, i)) return false;
  invF = 1.0 / s.FChi;
  if (env.Depth) {
    DepthDistribution& d = env.Depth->Lines[i][mode + 1];
    d = DepthDistribution{};
    d.Model =
        model.Model == AbsorptionModel::PapFull ? DepthModel::PapFull : DepthModel::PapSimplified;
    d.Pap = PapInputsOf(zaf, i);
    d.Chi = chi;
    d.Generated =
        PapGeneratedIntensity(d.Pap.RoverS, d.Pap.A, d.Pap.Ec, d.Pap.U0, d.Pap.m, d.Pap.Q);
    d.Emitted = s.FChi * d.Generated;
  }
  return true;
}

// The inputs of a closed-form expression for element i (pure element or composition), the
// expression of the model's row, and its energy term kept in PhilibertSigma. Returns 1/f.
double ClosedFormInverseF(const MatrixEnv& env, ZafState& zaf, const AbsorptionTraits& model, int i,
                          int mode, const CompositionSums& sums, double chi, double eta) {
  const double e0 = zaf.BeamEnergy[i], ec = zaf.CriticalEnergy[i];
  const double zi = zaf.AtomicNumber[i], ai = zaf.AtomicWeight[i];
  float meanDepth = zaf.MeanDepth[i][i];
  if (mode == 1) {
    meanDepth = 0.0f;
    for (int k = 1; k <= zaf.ElementCount; ++k)
      meanDepth += zaf.MassFraction[k] * zaf.MeanDepth[k][i];
  }
  const ClosedFormInputs in{chi,
                            e0,
                            ec,
                            e0 / ec,
                            mode == 0 ? zi : sums.CZ,
                            mode == 0 ? zi / ai : sums.CZA,
                            mode == 0 ? zaf.MeanIonization[i] : sums.J,
                            eta,
                            mode == 0 ? zaf.PhilibertH[i] : sums.CH,
                            meanDepth};
  const ClosedFormResult r = model.ClosedForm(in);
  if (r.EnergyTermName)
    zaf.PhilibertSigma[i] = ZafChecked(env, zaf, r.EnergyTerm, r.EnergyTermName, i);
  return r.InvF;
}

}  // namespace

ClosedFormResult PhilibertAbsorption(const ClosedFormInputs& in) {
  const double sigma =
      static_cast<float>(450000.0 / (std::pow(in.E0, 1.65) - std::pow(in.Ec, 1.65)));
  const double h = in.PhilibertH, chi = in.Chi;
  return {(1.0 + (h / (1.0 + h)) * chi / sigma) * (1.0 + chi / sigma), sigma, "sigma"};
}

void PhilibertHTable(const MatrixEnv& env, ZafState& zaf) {
  for (int j = 1; j <= zaf.ElementCount; ++j)
    zaf.PhilibertH[j] = ZafChecked(
        env, zaf, 1.2 * zaf.AtomicWeight[j] / (zaf.AtomicNumber[j] * zaf.AtomicNumber[j]),
        "Philibert h", j);
}

ClosedFormResult HeinrichQuadraticAbsorption(const ClosedFormInputs& in) {
  const double gamma = 1.2e-6 * (std::pow(in.E0, 1.65) - std::pow(in.Ec, 1.65));
  return {(1.0 + gamma * in.Chi) * (1.0 + gamma * in.Chi), gamma, "gamma"};
}

ClosedFormResult HeinrichDuplexAbsorption(const ClosedFormInputs& in) {
  const double gamma = std::pow(in.E0, 1.65) - std::pow(in.Ec, 1.65);
  const double h = 0.18 + 2.0 / gamma + 8e-6 * in.Ec + 0.005 * std::sqrt(in.Z);
  const double x = 1.65e-6 * gamma * in.Chi;
  return {(1.0 + x) * (1.0 + x) / (1.0 + h * x), gamma, "gamma"};
}

ClosedFormResult LoveScottAbsorption(const ClosedFormInputs& in) {
  const double eta = in.Eta;
  const double lnU0 = std::log(in.U0);
  const double rhoZ = DepthEnergyTerm(in.J, in.E0, in.ZOverA) *
                      (0.49269 - 1.0987 * eta + 0.78557 * eta * eta) * lnU0 /
                      (0.70256 - 1.09865 * eta + 1.0046 * eta * eta + lnU0);
  return {1.0 / MeanDepthF(in.Chi, rhoZ)};
}

void SewellLoveScottDepths(const MatrixEnv& env, ZafState& zaf) {
  const int n = zaf.ElementCount;
  for (int i = 1; i <= n; ++i) {
    if (!IsAnalysed(zaf, i)) continue;
    const double e0 = zaf.BeamEnergy[i], lnU0 = std::log(zaf.BeamEnergy[i] / zaf.CriticalEnergy[i]);
    for (int j = 1; j <= n; ++j) {
      const double zj = zaf.AtomicNumber[j];
      zaf.MeanDepth[j][i] = ZafChecked(
          env, zaf,
          DepthEnergyTerm(zaf.MeanIonization[j], e0, zj / zaf.AtomicWeight[j]) * lnU0 /
              ((2.4 + 0.07 * zj) * lnU0 + 1.04 + 0.48 * zaf.PureBackscatterCoefficient[j]),
          "mean depth", i);
    }
  }
}

ClosedFormResult SewellLoveScottIAbsorption(const ClosedFormInputs& in) {
  return {1.0 / MeanDepthF(in.Chi, in.MeanDepth)};
}

ClosedFormResult SewellLoveScottIIAbsorption(const ClosedFormInputs& in) {
  const double chi = in.Chi, rhoZ = in.MeanDepth, z = in.Z, eta = in.Eta, u0 = in.U0;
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
  return {1.0 / (2.0 * s / ((b - rhoZm) * (rhoZm + phi0 * b) * chi * chi))};
}

bool ZAFAbs(const MatrixEnv& env, ZafState& zaf, int mode) {
  const int option = env.Options.AbsorptionOption;
  const AbsorptionTraits* model = FindAbsorptionModel(option);
  if (model && model->NeedsPapConstants && mode == 0) {
    // The PAP cross-section constants, whatever the stopping-power option.
    for (int i = 1; i <= zaf.ElementCount; ++i)
      if (IsAnalysed(zaf, i)) ZAFPapConstants(zaf, i);
  }
  if (model && model->Family == ModelFamily::GaussianPhiRhoZ) return ZAFPhiCal(env, zaf, mode);

  return guard(env.Out, "ZAFAbs", [&]() -> bool {
    if (mode == 0 && model && model->Prepare) model->Prepare(env, zaf);
    const CompositionSums sums = mode == 1 ? SumComposition(zaf) : CompositionSums{};
    if (model && model->Family == ModelFamily::PouchouPichoir) {
      // The constants of the deceleration law that do not depend on J.
      zaf.Pap.D[1] = 6.6e-6f;
      zaf.Pap.P[1] = 0.78f;
      zaf.Pap.P[2] = 0.1f;
    }

    for (int i = 1; i <= zaf.ElementCount; ++i) {
      if (!IsAnalysed(zaf, i)) continue;
      if (!model) fault("Unknown absorption option " + std::to_string(option));
      const double mac = mode == 0 ? zaf.Mac[i][i] : ZAFSampleMac(zaf, i);
      const double chi = mac * zaf.Cosecant[i];
      const double eta =
          mode == 0 ? zaf.PureBackscatterCoefficient[i] : zaf.SampleBackscatterCoefficient[i];
      double invF = 0.0;
      if (model->Family == ModelFamily::PouchouPichoir) {
        if (!PapAbsorption(env, zaf, *model, i, mode, sums, chi, eta, invF)) return false;
      } else {
        invF = ClosedFormInverseF(env, zaf, *model, i, mode, sums, chi, eta);
      }
      // f(chi) is a fraction of the generated intensity: above 1.01 (1/f below 1/1.01) the
      // expression is outside its range.
      if (!ZafStoreTerm(env, zaf, (mode == 0 ? zaf.PureAbsorption : zaf.SampleAbsorption)[i], invF,
                        "ZAFAbs", "f(chi)", "1/f(chi)", i, 0, ZafList::Absorption, option,
                        1.0 / 1.01, HUGE_VAL, 1.0 / static_cast<float>(invF)))
        return false;
    }
    return true;
  });
}

}  // namespace korvant
