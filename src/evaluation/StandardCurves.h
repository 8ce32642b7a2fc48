// Curves of one standard under the selections of the run: the depth distribution of the
// generated and of the emitted X-rays of each analysed line, phi(rho z), as the absorption
// model integrated it, and the k-ratio of each analysed line against the beam energy. Both
// are calculated on working records of their own, so nothing of the standard on display
// changes.
#pragma once

#include <string>
#include <vector>

#include "core/Sample.h"
#include "matrix/DepthDistribution.h"

namespace korvant {

struct MatrixEnv;

struct DepthCurve {
  std::string Label;               // "Fe ka"
  DepthDistribution Distribution;  // in the composition
  std::vector<double> MassDepth;   // ug/cm2
  std::vector<double> Generated;   // phi(rho z)
  std::vector<double> Emitted;     // phi(rho z) exp(-chi rho z)
};

struct DepthCurves {
  std::string Standard;  // the standard's name
  std::string Model;     // caption of the absorption model
  // False for a closed-form absorption model: it has no depth distribution, and Note says so.
  bool HasDistribution = false;
  std::string Note;
  float KiloVolts = 0.0f;
  std::vector<DepthCurve> Lines;
};

// The curves of every analysed line of standard that the calculation did not refuse, with
// points samples from the surface to the deepest ionisation of the lines. False after a
// box titled "StandardDepthCurves" (the standard cannot be calculated).
bool StandardDepthCurves(const MatrixEnv& env, const Sample& standard, DepthCurves& curves,
                         int points = 200);

struct KvCurve {
  std::string Label;              // "Fe ka"
  std::vector<double> KiloVolts;  // keV
  std::vector<double> KRatio;     // NaN where the line is not excited or refused
};

// The k-ratio of every analysed line of standard at from, from + step, ... up to to (keV).
// False after a box titled "StandardKvScan" (a range that is not from <= to with a positive
// step, or more than 1000 energies).
bool StandardKvScan(const MatrixEnv& env, const Sample& standard, float from, float to, float step,
                    std::vector<KvCurve>& curves);

// Simpson's rule over [0, range] of phi(rho z) (absorption = false) or phi(rho z)
// exp(-chi rho z) (true), g/cm2, with intervals (even) subintervals.
double IntegratePhiRhoZ(const DepthDistribution& d, bool absorption, int intervals = 20000);

}  // namespace korvant
