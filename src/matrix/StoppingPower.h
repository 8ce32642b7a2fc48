// Stopping-power term S of the atomic-number correction, by StoppingPowerOption. The
// generated intensity of a line is proportional to R / S; the factor uses S(composition) /
// S(pure element). Full references: docs/references.md.
#pragma once

#include <array>

namespace korvant {

struct ZafState;

// Duncumb and Reed (1968), NBS Special Publication 298, as in FRAME: S of the line (beam e0, edge ec, keV)
// in pure element z, a with mean ionisation potential j (keV): Bethe's stopping power at the mean
// energy (E0 + Ec) / 2, 2 Z / (A (E0 + Ec)) ln(583 (E0 + Ec) / (1000 J)).
double StoppingDuncumbReed(double e0, double ec, double z, double a, double j);

// Philibert and Tixier (1968), J. Phys. D 1: zOverA / (U0 - 1 - (ln w / w)(li(w U0) - li(w))) with
// lnW = ln(1.166 Ec / J) (a composition passes the Z/A-weighted mean of the logarithms).
// The logarithmic integral is ZAFFNLint.
double StoppingPhilibertTixier(double zOverA, double u0, double lnW);

// Love, Cox and Scott (1978), J. Phys. D 11: zOverA / (1 + 16.05 sqrt(J/Ec) ((sqrt U0 - 1)/(U0 -
// 1))^1.07).
double StoppingLoveScott(double zOverA, double u0, double ec, double j);

// Numerical integration of the Bethe theory: the ionisation-weighted harmonic mean of the
// stopping power along the electron path,
//   S = integral(Q dE) / integral(Q / S(E) dE), E from Ec to E0,
// with the ionisation cross-section Q(E) proportional to ln U / (U Ec^2) (Bethe 1930) and
// S(E) = (Z/A) (1/E) ln(1.166 (E + 0.85 J) / J), Bethe's stopping power with the low-energy
// form of Joy and Luo (1989) so that it stays positive down to Ec for light lines in heavy
// matrices. S has the units and normalisation of StoppingDuncumbReed (which evaluates the
// same S(E) at the single energy (E0 + Ec)/2); the integral is a 16-point Gauss-Legendre
// rule in ln U. A composition passes its Z/A sum and mean J.
double StoppingNumericalIntegration(double zOverA, double ec, double u0, double j);

// The constants of Pouchou and Pichoir's ionisation cross-section for the line of
// element z: the exponent m of Q(U) = ln U / (U^m Ec^2) and the factor 0.38 q Zn n
// (K lines n = 2, L lines n = 4, M lines n = 6). lineIndex 1..6 = Ka, Kb, La, Lb, Ma, Mb.
struct PapConstants {
  double Exponent;          // m, PapExponent
  double IonizationFactor;  // PapIonizationFactor
};
PapConstants PapLineConstants(int lineIndex, double z);

// Pouchou and Pichoir's deceleration law dE/drhos = -(M/J) / sum_k Dk (E/J)^Pk with
// D1 = 6.6e-6, D2 = 1.12e-5 (1.35 - 0.45 J^2), D3 = 2.2e-6 / J and P1 = 0.78, P2 = 0.1,
// P3 = J/4 - 0.5 (J in keV).
struct PapDeceleration {
  std::array<double, 3> D;
  std::array<double, 3> P;
};
PapDeceleration PapDecelerationLaw(double j);

// Pouchou and Pichoir (1991) stopping term from their deceleration law dE/drhos =
// -(M/J) / sum_k Dk (E/J)^Pk: S = 1 / (66892 (Q / A) (U0 / V0 / M) sum), V0 = E0/J, for
// the line with constants pap of element of atomic weight a, in a target with Z/A sum
// zOverA and mean ionisation potential j (keV).
double StoppingPouchouPichoir(double e0, double u0, double a, double zOverA, double j,
                              const PapConstants& pap);

// Pouchou and Pichoir's stopping term of analysed element i, pure (mode 0: Zi/Ai, Ji) or in
// the composition (mode 1: SampleZOverA, SampleMeanIonization), from PapExponent and
// PapIonizationFactor. Stopping option 5 stores it; absorption options 12, 13 and 15 also
// take it for the total generated intensity F of their phi(rho z), because F is defined in
// this normalisation whatever stopping term the atomic-number factor uses. Single
// precision, as the stopping-power field holds it.
float ZAFPapStopping(const ZafState& zaf, int i, int mode);

// PapExponent[i] and PapIonizationFactor[i] of analysed element i. Stopping option 5 and
// the absorption models that need them (12, 13, 15) both call it in their pure pass, so
// those models never depend on the stopping option chosen.
void ZAFPapConstants(ZafState& zaf, int i);

}  // namespace korvant
