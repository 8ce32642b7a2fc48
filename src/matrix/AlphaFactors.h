// Bence-Albee alpha factors derived from the physical model: for every pair of elements
// of a standard, k-ratios of five binary compositions are calculated with the current
// matrix-correction selections, turned into alpha values alpha = (C/K - C) / (1 - C) and
// fitted as a constant, a linear or a quadratic function of the emitter's concentration.
// The beta factor of emitter i in a composition is then C/K = beta_i = sum_j c_j alpha_ij
// with alpha_ii = 1 (Bence and Albee, J. Geol. 76 (1968) 382; Ziebold and Ogilvie, Anal.
// Chem. 36 (1964) 322).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/AnalysisRecord.h"
#include "core/Array1.h"
#include "core/Sample.h"
#include "matrix/ZafStdResults.h"

namespace korvant {

struct MatrixEnv;

struct ZafState;

inline constexpr int kAlphaElements = 100;
inline constexpr int kAlphaBinaryPoints = 5;
inline constexpr int kMaxEmpiricalAlphas = 100;

template <class T>
using AlphaTable = Array1<Array1<T, kAlphaElements>, kAlphaElements>;  // [matrix Z][emitter Z]

// One record of EMPFAC.DAT.
struct EmpiricalAlpha {
  float TakeOff = 0.0f;  // degrees
  float KiloVolts = 0.0f;
  int FitType = 0;      // 1 constant, 2 linear, 3 polynomial
  std::string Emitter;  // element symbol
  std::string Line;     // X-ray line of the emitter
  std::string Matrix;   // absorbing element symbol
  float A1 = 0.0f, A2 = 0.0f, A3 = 0.0f;
  std::string Comment;
};

// The cache of fitted coefficients of the run, by atomic-number pair, and the coefficients
// of the channels of the standard last loaded.
struct AlphaFactorState {
  AlphaTable<std::string> AlphaLine;  // line the pair was fitted for ("" = not fitted)
  AlphaTable<float> Alpha1, Alpha2, Alpha3;
  float AlphaKiloVolts = 0.0f;  // conditions of the cached fits (0 = none)
  float AlphaTakeOff = 0.0f;
  bool Initialised = false;
  // [matrix channel][emitter channel] of the standard last loaded.
  ChannelArray<ChannelArray<float>> SampleAlpha1, SampleAlpha2, SampleAlpha3;
  std::vector<EmpiricalAlpha> Empirical;
  // Binaries calculated since start-up (lets a caller see whether the cache was used).
  long BinariesCalculated = 0;
};

// One composition of a binary: for each of the two elements (position 2n-1 and 2n).
struct AlphaBinaryPoint {
  float Percent = 0.0f;  // weight %
  float KRatio = 0.0f;   // 0 when not analysed or not calculable
  std::string Symbol;
  std::string Line;
  int Z = 0;
};
using AlphaBinaryPoints = Array1<AlphaBinaryPoint, 2 * kAlphaBinaryPoints>;

// Result of a fit of one emitter in one matrix.
struct AlphaFit {
  int Points = 0;  // usable points
  float A1 = 1.0f, A2 = 0.0f, A3 = 0.0f;
  float MaxDeviation = 0.0f;  // %
};

// Least-squares fit of y = a0 + a1 x (+ a2 x^2), order 1 or 2, by a QR decomposition of
// the design matrix (no normal equations). Returns order + 1 coefficients.
std::vector<double> AlphaLeastSquares(const std::vector<double>& x, const std::vector<double>& y,
                                      int order);

// Fit of the alpha values of the points for the given correction method (1 constant at
// C = 0.5, 2 linear, 3 quadratic in the emitter's concentration). Points with K <= 0 or
// alpha <= 0 are skipped; fewer than two usable points leave 1, 0, 0 and Points < 2.
AlphaFit AlphaFitPoints(const std::vector<float>& c, const std::vector<float>& k, int method);

// Alpha of emitter with the coefficients at the emitter's own concentration ci.
inline float AlphaAt(float a1, float a2, float a3, float ci) {
  return a1 + a2 * ci + a3 * ci * ci;
}

// Entry point of the standard calculation for methods 1..3: betas of every analysed channel
// of standard (standardBetas), copied to the tables of the channels of sample that it
// matches (StdBetaFactors[c][row]). False after a box.
bool AFactorStd(const MatrixEnv& env, int row, AnalysisRecord& results,
                StandardResultTables& tables, Sample& sample, Sample& standard,
                ChannelArray<float>& standardBetas);

bool AFactorLoadFactors(const MatrixEnv& env, Sample& standard);
bool AFactorInitFactors(const MatrixEnv& env);
bool AFactorReadEmpirical(const MatrixEnv& env);
bool AFactorLoadEmpirical(const MatrixEnv& env, const Sample& standard);
// (0, 0): every pair of the standard under the status window with Cancel.
bool AFactorCalculateFactor(const MatrixEnv& env, int j, int i, Sample& standard);
bool AFactorCalculateKFactors(const MatrixEnv& env, int j, int i, const Sample& standard);
// Five binary compositions of the set-up in the working record zaf (after ZAFSetZAF).
bool ZAFAFactor(const MatrixEnv& env, ZafState& zaf, AlphaBinaryPoints& points);
bool AFactorCalculateFitFactors(const MatrixEnv& env, const AlphaBinaryPoints& points);
// beta_i = sum_j c_j alpha_ji(c_i) over the normalised ElementPercents of results.
bool AFactorBeta(const MatrixEnv& env, const AnalysisRecord& results, const Sample& standard,
                 ChannelArray<float>& standardBetas);
bool AFactorTypeStandard(const MatrixEnv& env, const AnalysisRecord& results,
                         const Sample& standard, const ChannelArray<float>& standardBetas);

std::string AFactorEmpiricalPath(const MatrixEnv& env);

}  // namespace korvant
