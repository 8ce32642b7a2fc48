#include "modal/ModalFit.h"

#include <cmath>

#include "core/Failure.h"
#include "core/Format.h"

namespace korvant {

namespace {

// SVD of small tall matrices: the one-sided Jacobi method is accurate to the last bits for
// the sizes of a modal run (at most 40 x 48) and needs no convergence heuristics of its own.
using Svd = Eigen::JacobiSVD<ModalMatrix, Eigen::ColPivHouseholderQRPreconditioner>;

}  // namespace

bool ModalSVDCMP(Report& report, const ModalMatrix& a, ModalSvd& svd) {
  return guard(report, "ModalSVDCMP", [&] {
    Svd decomposition(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    if (decomposition.info() != Eigen::Success) {
      report.warning("ModalSVDCMP",
                 "Not converged after " + NumStr(kModalSvdIterations) + " iterations");
      return false;
    }
    svd.U = decomposition.matrixU();
    svd.W = decomposition.singularValues();
    svd.V = decomposition.matrixV();
    const double largest = svd.W.size() > 0 ? svd.W.maxCoeff() : 0.0;
    checkFinite(largest, "ModalSVDCMP");
    for (Eigen::Index k = 0; k < svd.W.size(); ++k)
      if (svd.W(k) < kModalSingularCutoff * largest) svd.W(k) = 0.0;
    return true;
  });
}

ModalParams ModalSVBKSB(const ModalSvd& svd, const ModalVector& b) {
  ModalParams t = svd.U.transpose() * b;
  for (Eigen::Index k = 0; k < t.size(); ++k) t(k) = svd.W(k) != 0.0 ? t(k) / svd.W(k) : 0.0;
  return svd.V * t;
}

ModalSquare ModalSVDVAR(const ModalSvd& svd) {
  const Eigen::Index m = svd.W.size();
  ModalParams inverseSquares(m);
  for (Eigen::Index k = 0; k < m; ++k)
    inverseSquares(k) = svd.W(k) != 0.0 ? 1.0 / (svd.W(k) * svd.W(k)) : 0.0;
  return svd.V * inverseSquares.asDiagonal() * svd.V.transpose();
}

bool Plan3dLUDCMP(Report& report, const ModalSquare& a, Plan3dLU& lu) {
  return guard(report, "Plan3dLUDCMP", [&] {
    for (Eigen::Index i = 0; i < a.rows(); ++i) {
      if (a.row(i).cwiseAbs().maxCoeff() == 0.0) {
        report.warning("Plan3dLUDCMP", "Singular matrix");
        return false;
      }
    }
    lu.Lu.compute(a);
    lu.Determinant = checkFinite(lu.Lu.determinant(), "Plan3dLUDCMP");
    return true;
  });
}

ModalParams Plan3dLUBKSB(const Plan3dLU& lu, const ModalParams& b) {
  return lu.Lu.solve(b);
}

namespace {

bool checkRegression(Report& report, int n, int m, int nmax, int mmax) {
  const char* refusal = nullptr;
  if (m <= 1)
    refusal = "Too few fit parameters";
  else if (m > mmax)
    refusal = "Too many fit parameters";
  else if (n > nmax)
    refusal = "Too many data points";
  else if (m >= n)
    refusal = "Not enough data points for this fit order";
  if (refusal) report.warning("ModalLINREG", refusal);
  return refusal == nullptr;
}

}  // namespace

bool ModalLINREG(Report& report, const ModalMatrix& x, const ModalVector& y, int n, int m, int nmax,
                 int mmax, const ModalVector& sigma, ModalRegression& out) {
  if (!checkRegression(report, n, m, nmax, mmax)) return false;
  const bool ok = guard(report, "ModalLINREG", [&] {
    const auto xs = x.topLeftCorner(n, m);
    const auto ys = y.head(n);
    const ModalSquare normal = xs.transpose() * xs;
    Plan3dLU lu;
    if (!Plan3dLUDCMP(report, normal, lu)) return false;
    out.Determinant = lu.Determinant;

    // Each equation divided by its sigma: the weighted least-squares problem.
    const ModalVector weight = sigma.head(n).cwiseInverse();
    const ModalMatrix design = weight.asDiagonal() * xs;
    ModalSvd svd;
    if (!ModalSVDCMP(report, design, svd)) return false;
    out.Coefficients = ModalSVBKSB(svd, weight.cwiseProduct(ys));
    out.Covariance = ModalSVDVAR(svd);

    out.Fitted = xs * out.Coefficients;
    out.Residuals = ys - out.Fitted;
    out.Variance = checkFinite(out.Residuals.squaredNorm() / (n - m), "ModalLINREG");
    out.ChiSquare = out.Residuals.cwiseProduct(weight).squaredNorm();

    // Standard errors from the inverse of the unweighted normal matrix.
    out.StandardErrors.resize(m);
    for (int j = 0; j < m; ++j) {
      const ModalParams column = Plan3dLUBKSB(lu, ModalParams::Unit(m, j));
      out.StandardErrors(j) = std::sqrt(std::fabs(out.Variance * column(j)));
    }
    return true;
  });
  return ok;
}

bool ModalFitPrepare(Report& report, int n, int m, const ModalMatrix& x, bool weightFlag,
                     ModalPhaseFit& fit) {
  fit.N = n;
  fit.M = m;
  fit.X = x.topLeftCorner(n, m);
  fit.Weight = ModalVector::Constant(n, 1.0 / 100.0);
  if (weightFlag) {
    for (int i = 0; i < n; ++i) {
      const double mean = fit.X.row(i).mean();
      if (mean != 0.0) fit.Weight(i) = mean;  // sigma = 1 / mean
    }
  }
  if (m < 2) return true;
  if (!checkRegression(report, n, m, MaxChannels, MaxModalStandards)) return false;
  return ModalSVDCMP(report, fit.Weight.asDiagonal() * fit.X, fit.Svd);
}

double ModalFitModal(const ModalPhaseFit& fit, const ModalVector& y) {
  if (fit.M == 1) return (y.head(fit.N) - fit.X.col(0)).squaredNorm();
  const ModalParams b = ModalSVBKSB(fit.Svd, fit.Weight.cwiseProduct(y.head(fit.N)));
  const double variance = (y.head(fit.N) - fit.X * b).squaredNorm() / (fit.N - fit.M);
  return fit.M == 2 ? variance : std::sqrt(std::fabs(variance)) / fit.M;
}

bool ModalFitModal(Report& report, int n, int m, const ModalVector& y, const ModalMatrix& x, double& vector,
                   bool weightFlag) {
  ModalPhaseFit fit;
  if (!ModalFitPrepare(report, n, m, x, weightFlag, fit)) return false;
  return guard(report, "ModalFitModal", [&] {
    vector = checkFinite(ModalFitModal(fit, y), "ModalFitModal");
    return true;
  });
}

void ModalGetStats(const ModalVector& values, int n, double& mean, double& spread) {
  mean = n > 0 ? values.head(n).mean() : 0.0;
  spread = n > 0 ? std::sqrt((values.head(n).array() - mean).square().sum()) : 0.0;
}

void ModalAccumulateSums(double value, double& sum, double& sumSquares) {
  sum += value;
  sumSquares += value * value;
}

double ModalGetAverage(int n, double sum) {
  if (n <= 0) return 0.0;
  return sum / n;
}

double ModalGetStdDev(int n, double sum, double sumSquares) {
  if (n <= 1) return 0.0;
  const double mean = sum / n;
  const double radicand = (sumSquares - n * mean * mean) / (n - 1);
  return radicand > 0.0 ? std::sqrt(radicand) : 0.0;
}

}  // namespace korvant
