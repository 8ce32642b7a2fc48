// The table of correction models: the kinds of models behind the option numbers, and every
// absorption row run through the absorption term it selects.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "matrix/CorrectionModels.h"
#include "matrix/ZafFixture.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafTerms.h"

namespace korvant::test {
namespace {

template <class Row, std::size_t N, class Pred>
std::set<int> OptionsWhere(const std::array<Row, N>& table, Pred pred) {
  std::set<int> options;
  for (const Row& row : table)
    if (pred(row)) options.insert(static_cast<int>(row.Model));
  return options;
}

TEST(CorrectionModels, KindsOfModelsBehindTheOptionNumbers) {
  auto family = [](ModelFamily f) {
    return [f](const AbsorptionTraits& r) { return r.Family == f; };
  };
  EXPECT_EQ(OptionsWhere(kAbsorptionModels, family(ModelFamily::ClosedForm)),
            (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(OptionsWhere(kAbsorptionModels, family(ModelFamily::GaussianPhiRhoZ)),
            (std::set<int>{7, 8, 9, 10, 11, 14, 15}));
  EXPECT_EQ(OptionsWhere(kAbsorptionModels, family(ModelFamily::PouchouPichoir)),
            (std::set<int>{12, 13}));
  // The phi-equation buttons follow the Gaussian models; the log summary lists the phi
  // equation for every phi(rho z) model (above 6).
  EXPECT_EQ(OptionsWhere(kAbsorptionModels, [](const auto& r) { return r.UsesPhiEquation; }),
            (std::set<int>{7, 8, 9, 10, 11, 14, 15}));
  EXPECT_EQ(OptionsWhere(kAbsorptionModels, [](const auto& r) { return IsPhiRhoZModel(r); }),
            (std::set<int>{7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(OptionsWhere(kAbsorptionModels, [](const auto& r) { return r.NeedsPapConstants; }),
            (std::set<int>{12, 13, 15}));
  EXPECT_EQ(OptionsWhere(kStoppingModels, [](const auto& r) { return r.UsesPhiIntegral; }),
            (std::set<int>{6}));
  // Electron fractions weight only the sums of a row of pure-element factors.
  EXPECT_EQ(OptionsWhere(kBackscatterModels,
                         [](const auto& r) { return r.Kind == BackscatterKind::Row; }),
            (std::set<int>{1, 2, 3, 5, 8, 9}));
  EXPECT_EQ(&AbsorptionModelOf(12), FindAbsorptionModel(12));
  EXPECT_EQ(FindAbsorptionModel(16), nullptr);
  EXPECT_THROW(AbsorptionModelOf(0), Fault);
  EXPECT_THROW(BackscatterModelOf(10), Fault);
}

// 1/f(chi) of Fe Ka in pure iron at 20 kV and 40 degrees by absorption option, through the
// pure pass of the terms on the options given (not those of the Context).
float PureIronInverseF(int absorption, float mac) {
  ZafFixture fx;
  ZafOptions options = DefaultZafOptions(1);
  options.AbsorptionOption = static_cast<int16_t>(absorption);
  fx.ctx.matrix.Options.AbsorptionOption = 1;  // not read by the terms
  BuildHandState(fx.zaf, {{26, 55.845f, 1, 7.112f, 6.404f}}, 20.0f, 40.0f, {{mac}}, {1.0f});
  const MatrixEnv env =
      CalculationEnv(fx.ctx, options, MatrixEnv(fx.ctx).Macs, fx.ctx.report, false);
  const bool ok = ZAFBsc(env, fx.zaf, 0) && ZAFMip(env, fx.zaf, 0) && ZAFStp(env, fx.zaf, 0) &&
                  ZAFBks(env, fx.zaf, 0) && ZAFAbs(env, fx.zaf, 0);
  EXPECT_TRUE(ok) << absorption;
  EXPECT_TRUE(fx.ui.boxes.empty()) << absorption;
  return fx.zaf.PureAbsorption[1];
}

TEST(CorrectionModels, EveryAbsorptionModelLetsAllOutWithoutAbsorption) {
  // With almost no absorption (0.5 cm2/g) every model lets nearly the whole generated
  // intensity out (f near 1; a still smaller MAC only shows the cancellation in the 2/chi^2
  // terms of the closed forms); with the MAC of Fe Ka in iron (about 71 cm2/g) 1/f lies a few
  // per cent above 1.
  std::set<float> values;
  for (const AbsorptionTraits& model : kAbsorptionModels) {
    const int option = static_cast<int>(model.Model);
    EXPECT_NEAR(PureIronInverseF(option, 0.5f), 1.0f, 2e-3f) << model.Caption;
    const float real = PureIronInverseF(option, 71.4f);
    EXPECT_GT(real, 1.005f) << model.Caption;
    EXPECT_LT(real, 1.15f) << model.Caption;
    values.insert(real);
  }
  // Each row reaches its own expression (5 and 6 share the mean depth but not the shape).
  EXPECT_GE(values.size(), 14u);
}

}  // namespace
}  // namespace korvant::test
