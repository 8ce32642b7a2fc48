// The least-squares fit of one point against the standards of a phase, and the linear
// algebra under it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/Report.h"
#include "modal/ModalFit.h"
#include "support/ScriptedUi.h"

namespace korvant::test {
namespace {

// n elements x m standards of random compositions normalised to 100 (the scale of a point).
ModalMatrix RandomStandards(int n, int m, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  ModalMatrix x(n, m);
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) x(i, j) = u(rng) < 0.2 ? 0.0 : 50.0 * u(rng);
    x.col(j) *= 100.0 / x.col(j).sum();
  }
  return x;
}

ModalVector Mixture(const ModalMatrix& x, const std::vector<double>& fractions) {
  ModalVector y = ModalVector::Zero(x.rows());
  for (std::size_t j = 0; j < fractions.size(); ++j) y += fractions[j] * x.col(static_cast<int>(j));
  return y;
}

TEST(ModalFit, ExactMixturesOfTwoThreeAndFiveStandardsFitWithoutResidual) {
  ScriptedUi ui;
  UiBoxReport out(ui);
  const std::vector<std::vector<double>> mixtures = {
      {0.3, 0.7}, {0.2, 0.5, 0.3}, {0.1, 0.25, 0.15, 0.4, 0.1}};
  for (const auto& fractions : mixtures) {
    const int m = static_cast<int>(fractions.size());
    for (const bool weight : {true, false}) {
      const ModalMatrix x = RandomStandards(12, m, 11u + static_cast<unsigned>(m));
      const ModalVector y = Mixture(x, fractions);
      double vector = -1.0;
      ASSERT_TRUE(ModalFitModal(out, 12, m, y, x, vector, weight)) << ui.boxLines().size();
      EXPECT_LT(vector, 1e-6 * y.sum()) << m << " standards, weight " << weight;
      EXPECT_GE(vector, 0.0);
    }
  }
  EXPECT_TRUE(ui.boxes.empty());
}

// One standard: the plain sum of squared differences; two: the residual variance of the
// regression; three or more: its square root divided by the number of standards.
TEST(ModalFit, OneTwoAndMoreStandardsUseTheirOwnVectorForm) {
  ScriptedUi ui;
  UiBoxReport out(ui);
  const int n = 10;
  ModalVector y(n);
  for (int i = 0; i < n; ++i) y(i) = 3.0 + 7.0 * i;  // not a mixture of anything below

  const ModalMatrix one = RandomStandards(n, 1, 5);
  double vector = 0.0;
  ASSERT_TRUE(ModalFitModal(out, n, 1, y, one, vector, true));
  EXPECT_DOUBLE_EQ(vector, (y - one.col(0)).squaredNorm());

  for (const int m : {2, 3, 4}) {
    const ModalMatrix x = RandomStandards(n, m, 20u + static_cast<unsigned>(m));
    ModalVector sigma(n);
    for (int i = 0; i < n; ++i) sigma(i) = 1.0 / x.row(i).mean();
    ModalRegression r;
    ASSERT_TRUE(ModalLINREG(out, x, y, n, m, MaxChannels, MaxModalStandards, sigma, r));
    // The weighted normal equations hold at the solution: the weighted residuals are
    // orthogonal to every weighted standard.
    const ModalVector w = sigma.cwiseInverse();
    const ModalParams gradient = x.transpose() * w.cwiseProduct(w).cwiseProduct(r.Residuals);
    EXPECT_LT(gradient.cwiseAbs().maxCoeff(), 1e-7 * y.squaredNorm()) << m;
    EXPECT_NEAR(r.Variance, r.Residuals.squaredNorm() / (n - m), 1e-12 * r.Variance);
    ASSERT_TRUE(ModalFitModal(out, n, m, y, x, vector, true));
    const double expected = m == 2 ? r.Variance : std::sqrt(r.Variance) / m;
    EXPECT_NEAR(vector, expected, 1e-9 * expected) << m;
  }
}

TEST(ModalFit, RegressionGuardsRefuseWithTheirMessages) {
  struct Case {
    int n, m, nmax, mmax;
    const char* text;
  };
  const Case cases[] = {{10, 1, 40, 48, "Too few fit parameters"},
                        {10, 3, 40, 2, "Too many fit parameters"},
                        {10, 3, 8, 48, "Too many data points"},
                        {3, 3, 40, 48, "Not enough data points for this fit order"}};
  for (const Case& c : cases) {
    ScriptedUi ui;
    UiBoxReport out(ui);
    const ModalMatrix x = RandomStandards(c.n, c.m, 3);
    ModalRegression r;
    EXPECT_FALSE(ModalLINREG(out, x, Mixture(x, std::vector<double>(c.m, 0.5)), c.n, c.m, c.nmax,
                             c.mmax, ModalVector::Ones(c.n), r));
    EXPECT_TRUE(ui.hasBox("ModalLINREG", c.text)) << c.text;
  }
}

// Two identical standards: the design has a zero singular value, which the cut-off drops;
// the fit stays finite and an exact match is still exact.
TEST(ModalFit, ADuplicatedStandardIsCutOffNotAFault) {
  ScriptedUi ui;
  UiBoxReport out(ui);
  ModalMatrix x = RandomStandards(8, 3, 9);
  x.col(2) = x.col(1);
  const ModalVector y = Mixture(x, {0.5, 0.5, 0.0});
  double vector = -1.0;
  ASSERT_TRUE(ModalFitModal(out, 8, 3, y, x, vector, true));
  EXPECT_LT(vector, 1e-6 * y.sum());
  ModalSvd svd;
  ASSERT_TRUE(ModalSVDCMP(out, x, svd));
  EXPECT_EQ(svd.W.minCoeff(), 0.0);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(ModalFit, LuRefusesAZeroRowAndSolvesOtherwise) {
  ScriptedUi ui;
  UiBoxReport out(ui);
  ModalSquare a(3, 3);
  a << 4, 1, 0, 1, 3, 1, 0, 0, 0;
  Plan3dLU lu;
  EXPECT_FALSE(Plan3dLUDCMP(out, a, lu));
  EXPECT_TRUE(ui.hasBox("Plan3dLUDCMP", "Singular matrix"));
  a(2, 2) = 2;
  ASSERT_TRUE(Plan3dLUDCMP(out, a, lu));
  EXPECT_NEAR(lu.Determinant, 4 * (3 * 2 - 0) - 1 * (1 * 2 - 0), 1e-12);
  ModalParams b(3);
  b << 1, 2, 3;
  EXPECT_LT((a * Plan3dLUBKSB(lu, b) - b).norm(), 1e-12);
}

TEST(ModalFit, Statistics) {
  double sum = 0, squares = 0;
  for (double v : {2.0, 4.0, 9.0}) ModalAccumulateSums(v, sum, squares);
  EXPECT_DOUBLE_EQ(sum, 15.0);
  EXPECT_DOUBLE_EQ(squares, 101.0);
  EXPECT_DOUBLE_EQ(ModalGetAverage(3, sum), 5.0);
  EXPECT_NEAR(ModalGetStdDev(3, sum, squares), std::sqrt(13.0), 1e-12);
  EXPECT_EQ(ModalGetAverage(0, 5.0), 0.0);
  EXPECT_EQ(ModalGetStdDev(1, 5.0, 25.0), 0.0);
  EXPECT_EQ(ModalGetStdDev(2, 4.0, 8.0), 0.0);  // equal values, no spread
  // A hundred thousand values 50 +- 0.5: the spread survives the sums.
  sum = squares = 0;
  for (int i = 0; i < 100000; ++i) ModalAccumulateSums(50.0 + (i % 2 ? 0.5 : -0.5), sum, squares);
  EXPECT_NEAR(ModalGetStdDev(100000, sum, squares), 0.5 * std::sqrt(100000.0 / 99999.0), 1e-9);
  ModalVector v(4);
  v << 1, 2, 3, 6;
  double mean = 0, spread = 0;
  ModalGetStats(v, 4, mean, spread);
  EXPECT_DOUBLE_EQ(mean, 3.0);
  EXPECT_DOUBLE_EQ(spread, std::sqrt(4.0 + 1.0 + 0.0 + 9.0));  // not divided by n
}

}  // namespace
}  // namespace korvant::test
