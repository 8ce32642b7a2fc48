// The least-squares fit of modal analysis: one analysed point against the standards of one
// phase, and the linear algebra under it (Eigen's SVD and LU behind the procedure names the
// fit has always used).
//
// Index convention: the Eigen objects below are 0-based (row i - 1 is element i of the
// run's element list, column j - 1 is standard j of the phase); every counter handed in
// (N elements, M standards) is the 1-based count.
#pragma once

#include <Eigen/Dense>

#include "core/Sample.h"
#include "db/ModalGroup.h"

namespace korvant {

class Report;

// N x M design (elements x standards), the N values of one point, the M coefficients.
using ModalMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor,
                                  MaxChannels, MaxModalStandards>;
using ModalSquare = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor,
                                  MaxModalStandards, MaxModalStandards>;
using ModalVector = Eigen::Matrix<double, Eigen::Dynamic, 1, Eigen::ColMajor, MaxChannels, 1>;
using ModalParams = Eigen::Matrix<double, Eigen::Dynamic, 1, Eigen::ColMajor, MaxModalStandards, 1>;

// Singular values below this fraction of the largest are taken as 0: the combination of
// standards they stand for is not determined by the data and contributes nothing.
inline constexpr double kModalSingularCutoff = 1.0e-5;
inline constexpr int kModalSvdIterations = 30;

// A = U diag(W) V^T of an N x M matrix (thin U).
struct ModalSvd {
  ModalMatrix U;
  ModalParams W;
  ModalSquare V;
};

// Singular value decomposition of a (N x M, N >= M); singular values below
// kModalSingularCutoff times the largest are set to 0. Refusal: "Not converged after  30
// iterations" (warning "ModalSVDCMP").
bool ModalSVDCMP(Report& report, const ModalMatrix& a, ModalSvd& svd);
// Least-squares solution x of A x = b from the decomposition; terms with W = 0 are left out.
ModalParams ModalSVBKSB(const ModalSvd& svd, const ModalVector& b);
// Covariance of the solution: sum over k of V(i,k) V(j,k) / W(k)^2 for W(k) != 0.
ModalSquare ModalSVDVAR(const ModalSvd& svd);

// LU decomposition with partial pivoting of a square matrix, and its determinant (product
// of the diagonal times the sign of the row permutation).
struct Plan3dLU {
  Eigen::PartialPivLU<ModalSquare> Lu;
  double Determinant = 0.0;
};
// A matrix with a row of zeros is refused with "Singular matrix" (warning "Plan3dLUDCMP").
bool Plan3dLUDCMP(Report& report, const ModalSquare& a, Plan3dLU& lu);
ModalParams Plan3dLUBKSB(const Plan3dLU& lu, const ModalParams& b);

// Everything the general regression forms.
struct ModalRegression {
  double Determinant = 0.0;  // of the normal matrix
  double ChiSquare = 0.0;    // sum of (r(i) / sigma(i))^2
  double Variance = 0.0;     // residual variance sum r(i)^2 / (N - M)
  ModalVector Fitted;
  ModalVector Residuals;
  ModalParams Coefficients;
  ModalSquare Covariance;  // of the weighted solution, from the SVD
  ModalParams StandardErrors;
};

// Weighted multiple linear regression Y(i) = sum_j X(i, j) B(j) without a constant term
// (the standards themselves are the parameters: a point that is an exact mixture of them
// has residuals 0). Refusals (warnings "ModalLINREG"): M <= 1 "Too few fit parameters",
// M > mmax "Too many fit parameters", N > nmax "Too many data points", M >= N "Not enough
// data points for this fit order"; the decompositions' own refusals pass through.
bool ModalLINREG(Report& report, const ModalMatrix& x, const ModalVector& y, int n, int m, int nmax,
                 int mmax, const ModalVector& sigma, ModalRegression& out);

// One phase ready for the points of a run: its standard compositions, the weights of the
// elements and the decomposition of the weighted design, which depends on the phase only.
struct ModalPhaseFit {
  int N = 0;  // elements
  int M = 0;  // standards
  ModalMatrix X;
  ModalVector Weight;  // 1 / sigma(i)
  ModalSvd Svd;        // of diag(Weight) X, for M >= 2
};

// Sigma per element: 100, or with the weight flag the reciprocal of the element's mean over
// the phase's standards where that mean is not 0 (elements abundant in the phase weigh
// more). For M >= 2 the weighted design is decomposed (ModalLINREG's refusals apply).
bool ModalFitPrepare(Report& report, int n, int m, const ModalMatrix& x, bool weightFlag,
                     ModalPhaseFit& fit);
// The fit vector of one point y (normalised composition, per element): M = 1 the sum of
// squared differences from the standard; M = 2 the residual variance V; M > 2 sqrt(|V|)/M.
double ModalFitModal(const ModalPhaseFit& fit, const ModalVector& y);
// The same in one call (prepare, then fit); false after a refusal.
bool ModalFitModal(Report& report, int n, int m, const ModalVector& y, const ModalMatrix& x, double& vector,
                   bool weightFlag);

// Mean of values(1..n) and the square root of the sum of squared deviations (not divided).
void ModalGetStats(const ModalVector& values, int n, double& mean, double& spread);
// Running sums of the statistics.
void ModalAccumulateSums(double value, double& sum, double& sumSquares);
// sum / n, or 0 when n <= 0.
double ModalGetAverage(int n, double sum);
// sqrt((sumSquares - n (sum / n)^2) / (n - 1)), or 0 when n <= 1; a negative radicand from
// rounding gives 0.
double ModalGetStdDev(int n, double sum, double sumSquares);

}  // namespace korvant
