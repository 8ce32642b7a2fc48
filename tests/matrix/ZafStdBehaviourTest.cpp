// ZAFStd's refusals, totals, tables and reports, the backscatter slots of the stopping and
// backscatter options that compute no R of their own, and independence from earlier
// calculations.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Format.h"
#include "matrix/BackscatterFactor.h"
#include "matrix/ZafFixture.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafTerms.h"

namespace korvant::test {
namespace {

const std::vector<StdChannel> kFeNi = {{"Fe", "ka", 50}, {"Ni", "ka", 50}};

TEST(ZafStdRefusals, StoppingOptionSixNeedsAGaussianPhiModel) {
  for (int absorption = 1; absorption <= 15; ++absorption) {
    ZafFixture fx;
    fx.ctx.matrix.Options.ZafSelection = 0;
    fx.ctx.matrix.Options.StoppingPowerOption = 6;
    fx.ctx.matrix.Options.BackscatterOption = 0;
    fx.ctx.matrix.Options.AbsorptionOption = static_cast<int16_t>(absorption);
    const StdRun run = RunStd(fx, MakeStandard(1, 15, 40, false, kFeNi));
    const bool gaussian = (absorption >= 7 && absorption <= 11) || absorption == 14;
    EXPECT_EQ(run.ok, gaussian) << absorption;
    if (gaussian) {
      EXPECT_TRUE(fx.ui.boxes.empty()) << absorption;
      continue;
    }
    ASSERT_EQ(fx.ui.boxes.size(), 1u) << absorption;
    EXPECT_EQ(fx.ui.boxes[0].title, "ZAFStd");
    EXPECT_EQ(run.k(1), 0.0f);  // nothing was calculated
    if (absorption == 15) {
      EXPECT_EQ(fx.ui.boxes[0].text,
                "Absorption option 15 (\"Phi(pz) Absorption of Bastin Proza (EPQ-91)\") needs the "
                "backscatter and stopping power terms before it runs, which stopping power option "
                "6 (\"Stopping Power of Phi(pz) Integration\") computes only after the absorption "
                "term. Please choose another combination.");
    } else {
      EXPECT_EQ(
          fx.ui.boxes[0].text,
          "Stopping power option 6 (\"Stopping Power of Phi(pz) Integration\") needs the "
          "phi(pz) integral of a Gaussian phi(pz) absorption model, which absorption option " +
              std::to_string(absorption) + " (\"" + ZafCaption(ZafList::Absorption, absorption) +
              "\") does not compute. Please choose another combination.");
    }
  }
}

// A term without physical meaning refuses only its channel: one WARNING line names element,
// line, model and overvoltage, the channel is marked refused (listed "--"), the other
// channels are calculated as usual and no box stops the standard.
TEST(ZafStdRefusals, NonPhysicalTermRefusesOnlyItsChannel) {
  struct Case {
    std::vector<StdChannel> channels;
    float kv;
    int refused;          // channel refused
    const char* warning;  // start of its WARNING line
    const char* overvoltage;
  } cases[] = {
      // FRAME-I's cubic turns negative at high overvoltage: Al Ka at 30 kV (U0 = 19.3).
      {{{"Al", "ka", 50}, {"Fe", "ka", 50}},
       30,
       1,
       "WARNING in ZAFBks- The backscatter factor R of Al ka is -",
       "at an overvoltage of 19.2"},
      // Positive but far below any backscatter factor: Zn La in ZnS at 15 kV (R = .029).
      {{{"S", "ka", 32.9f}, {"Zn", "la", 67.1f}},
       15,
       2,
       "WARNING in ZAFBks- The backscatter factor R of Zn la is .02",
       "at an overvoltage of 14."},
  };
  for (const Case& c : cases) {
    ZafFixture fx;
    fx.preset(2);  // Philibert absorption, Duncumb-Reed stopping, FRAME-I backscatter
    const StdRun run = RunStd(fx, MakeStandard(1, c.kv, 40, false, c.channels));
    ASSERT_TRUE(run.ok) << ::testing::PrintToString(fx.ui.boxLines());
    EXPECT_TRUE(fx.ui.boxes.empty());
    std::vector<std::string> warnings;
    for (const std::string& l : fx.logLines())
      if (l.rfind("WARNING in ZAFBks", 0) == 0) warnings.push_back(l);
    ASSERT_EQ(warnings.size(), 1u) << fx.sink.text;  // one line for the channel
    const std::string& line = warnings[0];
    EXPECT_EQ(line.rfind(c.warning, 0), 0u) << line;
    EXPECT_NE(line.find("with the model \"Backscatter of Duncumb-Reed (FRAME-I)\""),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(c.overvoltage), std::string::npos) << line;
    EXPECT_NE(line.find("so this channel is not listed."), std::string::npos) << line;
    const int other = 3 - c.refused;
    EXPECT_TRUE(run.tables.StdRefused[c.refused]);
    EXPECT_FALSE(run.tables.StdRefused[other]);
    // The other channel is a sound result: 0 < k, factors finite and near 1.
    EXPECT_GT(run.k(other), 0.0f);
    EXPECT_LT(run.k(other), 1.0f);
    for (int f = 1; f <= 6; ++f) {
      EXPECT_TRUE(std::isfinite(run.tables.StdChannelFactors[other][1][f])) << f;
      EXPECT_GT(run.tables.StdChannelFactors[other][1][f], 0.3f) << f;
    }
  }
}

TEST(ZafStdRefusals, ArithmeticFaultIsAnErrorBoxOfTheTerm) {
  // U0 = 1: Love-Scott's (sqrt U0 - 1)/(U0 - 1) is 0/0.
  ZafFixture fx;
  BuildHandState(fx.zaf, {{26, 55.845f, 1, 20.0f, 6.404f}}, 20.0f, 40.0f, {{71.4f}}, {1.0f});
  const MatrixEnv env = fx.ctx;
  ASSERT_TRUE(ZAFMip(env, fx.zaf, 0));
  EXPECT_FALSE(ZAFStp(env, fx.zaf, 0));
  ASSERT_EQ(fx.ui.boxes.size(), 1u);
  EXPECT_EQ(fx.ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(fx.ui.boxLines()[0], "ZAFStp: Arithmetic fault (non-finite value) in S of Fe ka");
}

TEST(ZafStdTotals, LowTotalWarnsZeroTotalStops) {
  {
    ZafFixture fx;
    const StdRun run = RunStd(fx, MakeStandard(1, 15, 40, false, {{"Fe", "ka", 97.99f}}));
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(fx.logHas("WARNING in ZAFSTD- Std #  1 total is  97.99")) << fx.sink.text;
    EXPECT_NEAR(run.k(1), 0.9799f, 1e-5);
  }
  {
    ZafFixture fx;
    const StdRun run = RunStd(fx, MakeStandard(1, 15, 40, false, {{"Fe", "ka", 98.0f}}));
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(fx.sink.text.find("WARNING in ZAFSTD"), std::string::npos);
  }
  {
    ZafFixture fx;
    const StdRun run = RunStd(fx, MakeStandard(1, 15, 40, false, {{"Fe", "ka", 0.0f}}));
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(fx.ui.boxLines(), std::vector<std::string>{"ZAFStd: Sum of standard  1 is  0"});
  }
}

TEST(ZafStdTotals, NegativePercentCountsAsZeroButIsKept) {
  ZafFixture fx;
  const StdRun run =
      RunStd(fx, MakeStandard(1, 15, 40, false, {{"Ni", "ka", 100.0f}, {"Cu", "", -5.0f}}));
  ASSERT_TRUE(run.ok) << fx.ui.boxLines().back();
  EXPECT_FLOAT_EQ(fx.zaf.Total, 1.0f);
  EXPECT_FLOAT_EQ(fx.zaf.MassFraction[2], -0.05f);
}

TEST(ZafStdTables, OxideStandardFillsTablesAndSummary) {
  ZafFixture fx;
  const Sample diopside = MakeStandard(
      5, 15, 40, true,
      {{"Si", "ka", 25.94f, 1, 2}, {"Mg", "ka", 11.22f, 1, 1}, {"Ca", "ka", 18.51f, 1, 1}});
  const StdRun run = RunStd(fx, diopside);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(fx.zaf.ElementCount, 4);  // oxygen appended
  EXPECT_NEAR(fx.zaf.Total, (25.94f + 11.22f + 18.51f + 44.33f) / 100, 2e-3);
  for (int c = 1; c <= 3; ++c) {
    EXPECT_NEAR(run.tables.StdPercents[c], diopside.WeightPercents[c], 1e-4);
    EXPECT_EQ(run.tables.StdChannelPercents[c][1], diopside.WeightPercents[c]);
    EXPECT_EQ(run.tables.StdSymbols[c], diopside.ElementSymbols[c]);
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(run.tables.StdChannelFactors[c][1][f], run.factor(f, c));
    EXPECT_GT(run.tables.StdContinuumAbsorption[c][1], 1.0f);
  }
  // ZAFCalZbar with a calculated oxygen of 0: the mass-weighted Z of the three channels.
  EXPECT_NEAR(run.results.Zbar, (14 * 25.94 + 12 * 11.22 + 20 * 18.51) / (25.94 + 11.22 + 18.51),
              1e-4);
  EXPECT_EQ(run.tables.StdChannelZbar[1], run.results.Zbar);
}

TEST(ZafStdTables, ChannelTheStandardLacksKeepsItsResults) {
  ZafFixture fx;
  Sample standard = MakeStandard(1, 15, 40, false, kFeNi);
  Sample sample = standard;
  sample.ElementSymbols[3] = "Cu";
  sample.XrayLines[3] = "ka";
  sample.StandardAssignments[3] = 1;
  sample.AnalyzedChannelCount = 3;
  sample.ChannelCount = 3;
  StandardResultTables tables;
  InitStandardTables(tables);
  tables.StdKRatios[3] = 0.123f;
  AnalysisRecord results;
  ASSERT_TRUE(ZAFStd(fx.ctx, fx.zaf, 1, results, tables, sample, standard));
  EXPECT_EQ(tables.StdKRatios[3], 0.123f);
  EXPECT_EQ(tables.StdFactors[1][3], 1.0f);
  EXPECT_GT(tables.StdKRatios[1], 0.0f);
}

TEST(ZafStdReports, DebugReportsAndSilenceOutsideDebugMode) {
  const Sample periclase = MakeStandard(9, 15, 40, true, {{"Mg", "ka", 60.3f, 1, 1}});
  {
    ZafFixture fx;
    ASSERT_TRUE(RunStd(fx, periclase).ok);
    for (const std::string& l : fx.logLines()) EXPECT_EQ(l.find("ELEMENT"), std::string::npos) << l;
  }
  ZafFixture fx;
  fx.ctx.app.DebugMode = true;
  ASSERT_TRUE(RunStd(fx, periclase).ok);
  const std::vector<std::string> lines = fx.logLines();
  auto at = [&](const std::string& line) {
    for (std::size_t n = 0; n < lines.size(); ++n)
      if (lines[n] == line) return static_cast<int>(n);
    return -1;
  };
  // Pure-element report: MAC report first, then the factors of the pure element.
  const int mac = at("Current Mass Absorption Coefficients From:");
  const int std = at(" ELEMENT  ABSFAC  ZEDFAC  FINFAC STP-POW BKS-COR ");
  ASSERT_GE(mac, 0);
  ASSERT_GT(std, mac);
  EXPECT_EQ(lines[static_cast<std::size_t>(mac + 1)],
            "LINEMU   Henke (1993) < 10 keV / Elam (2002) > 10 keV");
  EXPECT_EQ(lines[static_cast<std::size_t>(mac + 3)], "  Z-LINE   X-RAY Z-ABSOR     MAC");
  EXPECT_EQ(lines[static_cast<std::size_t>(mac + 4)].substr(0, 26), "      Mg      ka      Mg  ");
  EXPECT_EQ(lines[static_cast<std::size_t>(mac + 5)].substr(0, 26), "      Mg      ka       O  ");
  EXPECT_EQ(lines[static_cast<std::size_t>(std + 1)].substr(0, 8), "   Mg ka");
  // Composition report: the stoichiometric oxygen has blank k-ratio and oxide columns.
  const int smp = at("SAMPLE:  9, ITERATIONS:  0");
  ASSERT_GT(smp, std);
  EXPECT_EQ(lines[static_cast<std::size_t>(smp + 1)],
            " ELEMENT K-VALUE ELEMWT% OXIDWT% ATOMIC% KILOVOL");
  const std::string& mg = lines[static_cast<std::size_t>(smp + 2)];
  EXPECT_EQ(mg.substr(0, 8), "   Mg ka");
  EXPECT_EQ(mg.substr(16, 16), "  60.300  99.993");  // element and oxide weight % (MgO)
  EXPECT_EQ(mg.substr(40), "    15.0");
  const std::string& o = lines[static_cast<std::size_t>(smp + 3)];
  EXPECT_EQ(o.substr(0, 16), "    O           ");
  EXPECT_EQ(o.substr(24, 8), "        ");
  EXPECT_EQ(o.size(), 40u);
  EXPECT_EQ(lines[static_cast<std::size_t>(smp + 4)], "   TOTAL:         99.993  99.993 100.000");
  EXPECT_EQ(lines[static_cast<std::size_t>(smp + 6)],
            " ELEMENT  ABSCOR  FLUCOR  ZEDCOR  ZAFCOR STP-POW BKS-COR ");
  EXPECT_EQ(lines[static_cast<std::size_t>(smp + 7)].size(), 56u);
}

TEST(ZafStdBackscatterSlots, PhiIntegrationAndNoBackscatter) {
  // Stopping option 6 with backscatter option 0: the atomic-number factor is the ratio of
  // the generated intensities (the phi(rho z) integrals).
  ZafFixture pure;
  pure.preset(7);  // Bastin 1986, stopping 6, backscatter 0
  ASSERT_TRUE(RunStd(pure, MakeStandard(1, 15, 40, false, {{"Fe", "ka", 100}})).ok);
  const float pureIntegral = pure.zaf.PhiIntegral[1];
  ZafFixture fx;
  fx.preset(7);
  const StdRun run = RunStd(fx, MakeStandard(1, 15, 40, false, kFeNi));
  ASSERT_TRUE(run.ok);
  EXPECT_FLOAT_EQ(fx.zaf.Backscatter[1][1], 1000 * pureIntegral);
  for (int c = 1; c <= 2; ++c) {
    EXPECT_EQ(run.factor(5, c), 1.0f);
    EXPECT_NEAR(run.factor(6, c), fx.zaf.Backscatter[c][c] / (1000 * fx.zaf.PhiIntegral[c]), 1e-5);
  }
  // Another backscatter option replaces the intensities by its R values.
  ZafFixture other;
  other.preset(7);
  other.ctx.matrix.Options.BackscatterOption = 4;
  ASSERT_TRUE(RunStd(other, MakeStandard(1, 15, 40, false, kFeNi)).ok);
  const LoveScottIG ig = LoveScottFunctions(other.zaf.Overvoltage[1]);
  const double eta = other.zaf.PureBackscatterCoefficient[1];
  EXPECT_NEAR(other.zaf.Backscatter[1][1], 1 - eta * std::pow(ig.I + eta * ig.G, 1.67), 1e-6);
  // Backscatter options 0 and 6 with another stopping option: R = 1, whatever an earlier
  // calculation left in the slots.
  for (int option : {0, 6}) {
    ZafFixture none;
    ASSERT_TRUE(RunStd(none, MakeStandard(1, 15, 40, false, kFeNi)).ok);  // leaves R values
    none.ctx.matrix.Options.BackscatterOption = static_cast<int16_t>(option);
    const StdRun r = RunStd(none, MakeStandard(1, 15, 40, false, kFeNi));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.factor(6, 1), 1.0f) << option;
    EXPECT_EQ(none.zaf.Backscatter[1][1], 1.0f) << option;
  }
}

TEST(ZafStdBackscatterSlots, ElectronFractionsOnlyWhereHonoured) {
  const std::vector<StdChannel> galena = {{"Pb", "ma", 86.6f}, {"S", "ka", 13.4f}};
  for (int option : {1, 2, 3, 4, 5, 7, 8, 9}) {
    float k[2];
    for (bool electrons : {false, true}) {
      ZafFixture fx;
      fx.ctx.matrix.Options.BackscatterOption = static_cast<int16_t>(option);
      fx.ctx.matrix.Options.UseElectronFractions = electrons;
      const StdRun run = RunStd(fx, MakeStandard(1, 15, 40, false, galena));
      ASSERT_TRUE(run.ok) << option;
      k[electrons] = run.k(2);
    }
    if (option == 4 || option == 7)
      EXPECT_EQ(k[0], k[1]) << option;
    else
      EXPECT_NE(k[0], k[1]) << option;
  }
}

TEST(ZafStdHistory, ResultsDoNotDependOnAnEarlierCalculation) {
  // The slot of stoichiometric oxygen held another element in the calculation before; the
  // oxygen gets its own line, edge and yield data, so it fluoresces like oxygen (O Ka
  // excites C and N Ka) and nothing of the earlier element remains.
  const Sample oxide = MakeStandard(
      7, 15, 40, true, {{"N", "ka", 10, 2, 5}, {"C", "ka", 10, 1, 2}, {"Si", "ka", 30, 1, 2}});
  ZafFixture fresh;
  const StdRun first = RunStd(fresh, oxide);
  ASSERT_TRUE(first.ok);
  ZafFixture used;
  ASSERT_TRUE(
      RunStd(used,
             MakeStandard(8, 15, 40, false,
                          {{"N", "ka", 10}, {"C", "ka", 10}, {"Si", "ka", 30}, {"Fe", "ka", 50}}))
          .ok);
  const StdRun second = RunStd(used, oxide);
  ASSERT_TRUE(second.ok);
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(second.k(c), first.k(c)) << c;
    for (int f = 1; f <= 6; ++f)
      EXPECT_EQ(second.factor(f, c), first.factor(f, c)) << c << " " << f;
  }
  EXPECT_EQ(fresh.zaf.Fluorescence.FluorescenceType[4][2], 1);  // C Ka by O Ka
}

TEST(ZafStdHistory, EveryCalculationStartsFromAClearedRecord) {
  // Four elements, then two: nothing of the third and fourth slots of the first calculation
  // is left in the working record of the second.
  ZafFixture fx;
  ASSERT_TRUE(
      RunStd(fx,
             MakeStandard(8, 15, 40, false,
                          {{"N", "ka", 10}, {"C", "ka", 10}, {"Si", "ka", 30}, {"Fe", "ka", 50}}))
          .ok);
  ASSERT_GT(fx.zaf.KRatio[4], 0.0f);
  ASSERT_TRUE(RunStd(fx, MakeStandard(9, 15, 40, false, {{"Si", "ka", 40}, {"Fe", "ka", 60}})).ok);
  for (int i = 3; i <= 4; ++i) {
    EXPECT_EQ(fx.zaf.KRatio[i], 0.0f) << i;
    EXPECT_EQ(fx.zaf.PureAbsorption[i], 0.0f) << i;
    EXPECT_EQ(fx.zaf.Mac[1][i], 0.0f) << i;
    EXPECT_EQ(fx.zaf.Fluorescence.JumpFactor[i], 0.0f) << i;
  }
  // The k-ratio has its own field; Concentration keeps the input fraction.
  EXPECT_FLOAT_EQ(fx.zaf.Concentration[2], 0.6f);
  EXPECT_NE(fx.zaf.KRatio[2], fx.zaf.Concentration[2]);
}

}  // namespace
}  // namespace korvant::test
