// Pouchou and Pichoir's phi(rho z) models (absorption options 12 and 13): the full model
// of two parabolic branches (PAP) and the simplified model of exponentials (XPP), both
// normalised to the total generated intensity F. Source: J. L. Pouchou, F. Pichoir (1991),
// "Quantitative analysis of homogeneous or stratified microvolumes applying the model PAP",
// in Heinrich and Newbury (eds.), Electron Probe Quantitation, Plenum, 31-75. Both models
// take R/S for F from their own stopping term (ZAFPapStopping, in their normalisation)
// whatever the stopping-power option of the atomic-number factor.
#pragma once

namespace korvant {

struct AbsorptionTraits;
struct MatrixEnv;
struct ZafState;

// f(chi) of analysed element i by the model's PAP function (full or simplified) from the
// composition scalars in zaf.Pap (set by the absorption term); the result goes to
// zaf.Pap.FChi (D2, D3 and P3 of zaf.Pap are set too). Errors: box titled "ZAFPap", false.
bool ZAFPap(const MatrixEnv& env, ZafState& zaf, const AbsorptionTraits& model, int i);

// Surface ionisation phi(0) of Pouchou and Pichoir (1991), from the overvoltage u0 and the
// backscatter coefficient eta; also option 4 of the Gaussian models' phi(0).
double PapPhi0(double u0, double eta);

// Total generated intensity F = (R/S) A / (66892 Q) Ec^2 U0^m / ln U0 of a line with
// ionisation-cross-section constants m (PapExponent) and Q (PapIonizationFactor).
double PapGeneratedIntensity(double rOverS, double a, double ec, double u0, double m, double q);

// Inputs of one model evaluation (Pouchou and Pichoir's notation), in double precision.
struct PapInputs {
  double E0, Ec, U0, A;  // beam and edge energy (keV), overvoltage, atomic weight of i
  double m, Q;           // PapExponent, PapIonizationFactor of i
  double Zbar;           // mass-weighted mean Z
  double ZbarB;          // exp(sum c ln Z), full model
  double Zb;             // (sum c sqrt Z)^2, simplified model
  double RoverS;         // backscatter / stopping ratio
  double J;              // mean ionisation potential, keV
  double Eta;            // backscatter coefficient
  double Chi;            // mu/rho cosec(take-off)
  double M;              // sum c Z/A
};

// f(chi) of the full model (PAP, Pouchou and Pichoir 1991): range R0 from the deceleration
// law, ionisation range Rx, depth of the maximum Rm, phi(0), the junction depth Rc of the two
// parabolas, then F(chi) / F'. The intermediate quantities are returned for reports and
// tests. Deliberate difference: Rc takes sqrt(|d|) of the discriminant d, so a negative d
// gives a value instead of the published treatment of that case.
struct PapFullResult {
  double F, R0, Rx, Rm, Rc, Phi0, A1, B1, A2, FChi, FPrime, f;
};
PapFullResult PapFullModel(const PapInputs& in);

// epsilon = (a - b) / b of the simplified model; between -1e-6 and 1e-6 it becomes 1e-6
// and a = b (1 + epsilon), so that the amplitudes never divide by zero. Deliberate
// difference: the guard does not keep the sign (a small negative epsilon becomes +1e-6).
struct PapEpsilon {
  double a;
  double Epsilon;
};
PapEpsilon PapEpsilonGuard(double a, double b);

// f(chi) of the simplified model (XPP, Pouchou and Pichoir 1991): phi(0), the mean depth
// Rbar (limited to F / phi0), the initial slope P, the exponents a, b and amplitudes A, B.
// Deliberate difference: P = g h^4 F / Rbar^2 is used without the min() limit of the
// published form.
struct PapSimplifiedResult {
  double F, Phi0, Rbar, P, a, b, Epsilon, A, B, FChi, f;
};
PapSimplifiedResult PapSimplifiedModel(const PapInputs& in);

// The inputs of element i from the working record and the scalars in zaf.Pap.
PapInputs PapInputsOf(const ZafState& zaf, int i);

// f(chi) alone, as the absorption model table calls them.
using PapModelFunction = double (*)(const PapInputs& in);
double PapFullF(const PapInputs& in);
double PapSimplifiedF(const PapInputs& in);

}  // namespace korvant
