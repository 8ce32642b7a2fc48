#include <gtest/gtest.h>

#include <cmath>

#include "matrix/MatrixSetupFixture.h"
#include "matrix/ZafSetup.h"

namespace korvant::test {
namespace {

double Poly(double z, std::initializer_list<double> c) {
  double sum = 0, power = 1;
  for (double ci : c) {
    sum += ci * power;
    power *= z;
  }
  return sum;
}

TEST(ZafHelpers, FluorescentYieldFits) {
  for (int z : {6, 12, 26, 50, 79, 92}) {
    const double k =
        Poly(z, {-0.02805120355, 0.02238036235, -0.004761377724, 0.0004119476258, -1.465794432e-5,
                 2.713177255e-7, -2.775617967e-9, 1.493469918e-11, -3.308086081e-14});
    const double la = Poly(
        z, {-0.06742420934, 0.008123020763, -0.0003246758117, 5.481143052e-6, -2.392032369e-8});
    const double lb =
        Poly(z, {0.5630566911, -0.1299455199, 0.01210454893, -0.000598756947, 1.734156803e-5,
                 -3.023765803e-7, 3.12096042e-9, -1.750253258e-11, 4.095475997e-14});
    // Single-precision evaluation of the degree-8 fits loses up to ~1e-4 at high Z.
    EXPECT_NEAR(ZAFCalculateFlurYield(z, 1), k, 2e-4) << z;
    EXPECT_EQ(ZAFCalculateFlurYield(z, 2), ZAFCalculateFlurYield(z, 1));
    EXPECT_NEAR(ZAFCalculateFlurYield(z, 3), la, 2e-6) << z;
    EXPECT_NEAR(ZAFCalculateFlurYield(z, 4), lb, 2e-4) << z;
    EXPECT_NEAR(ZAFCalculateFlurYield(z, 5), 0.00237 * z - 0.163, 1e-6) << z;
    EXPECT_EQ(ZAFCalculateFlurYield(z, 6), ZAFCalculateFlurYield(z, 5));
  }
  // Krause (1979): K-shell yield of iron 0.347.
  EXPECT_NEAR(ZAFCalculateFlurYield(26, 1), 0.347, 0.015);
  EXPECT_THROW(ZAFCalculateFlurYield(26, 7), Fault);
}

TEST(ZafHelpers, LogarithmicIntegral) {
  // Reference values of li(x) (Abramowitz and Stegun 1964, table 5.1 via Ei(ln x)); the
  // series stops at terms below 5e-5.
  const std::pair<float, double> cases[] = {
      {2.0f, 1.0451638}, {10.0f, 6.1655995}, {0.5f, -0.3786715}, {100.0f, 30.1261416}};
  for (auto [x, li] : cases) EXPECT_NEAR(ZAFFNLint(x), li, 1e-4) << x;
  EXPECT_THROW(ZAFFNLint(1.0f), Fault);  // ln|ln 1| is not finite
}

TEST(ZafHelpers, ScaledComplementaryErrorFunction) {
  // Abramowitz and Stegun 7.1.26 bounds the error of erfc by 1.5e-7; scaled by exp(x^2)
  // that bound grows with x (measured: 0 at 0, 2.9e-7 at 0.5, 2.7e-7 at 1, 6.9e-6 at 2).
  for (double x : {0.0, 0.5, 1.0, 2.0}) {
    const double exact = std::exp(x * x) * std::erfc(x);
    EXPECT_NEAR(ZAFErrorFunction(static_cast<float>(x)), exact, 1.5e-7 * std::exp(x * x) + 2e-7)
        << x;
  }
  EXPECT_FLOAT_EQ(ZAFErrorFunction(0.0f), 1.0f);
}

TEST(ZafHelpers, SampleMacAndSymbols) {
  ZafState zaf;
  zaf.ElementCount = 3;
  zaf.MassFraction[1] = 0.5f;
  zaf.MassFraction[2] = 0.3f;
  zaf.MassFraction[3] = 0.2f;
  zaf.MassFraction[4] = 1.0f;  // beyond ElementCount: not summed
  zaf.Mac[2][1] = 100.0f;
  zaf.Mac[2][2] = 200.0f;
  zaf.Mac[2][3] = 1000.0f;
  zaf.Mac[2][4] = 1e6f;
  EXPECT_FLOAT_EQ(ZAFSampleMac(zaf, 2), 310.0f);

  EXPECT_EQ(ZafLineIndexOf(" MB "), 6);
  EXPECT_EQ(ZafLineIndexOf("ln"), 0);
  EXPECT_EQ(ZafEdgeOfLine(6), 8);  // Mb -> M4
  EXPECT_EQ(ZafEdgeOfLine(4), 3);  // Lb -> L2
  EXPECT_EQ(ZafEdgeOfLine(3), 4);  // La -> L3
  EXPECT_EQ(ZafEdgeSymbol(8), "m4");
}

// Element data of the fixture elements (energies in eV).
struct ElementData {
  std::vector<float> edges, lines, yields;
};

struct SetupFixture : MatrixFixture {
  std::map<int, ElementData> data;

  SetupFixture() {
    data[8] = {{543}, {525}, {0.0083f}};
    data[12] = {{1305}, {1254, 1302}, {0, 0.02f, 0, 0, 0, 0}};
    data[14] = {{1839, 149, 100, 99}, {1740, 1836}, {0.047f}};
    data[6] = {{284}, {277}, {0.0026f}};
    // Ba and Pb with L and M lines and edges K, L1, L2, L3, M1..M5.
    data[56] = {{37441, 5989, 5624, 5247, 1293, 1137, 1063, 795.7f, 780.5f},
                {32194, 36378, 4466, 4828, 0, 0},
                {0.9f, 0.9f, 0.07f, 0.08f, 0, 0}};
    data[82] = {{88005, 15861, 15200, 13035, 3851, 3554, 3066, 2586, 2484},
                {74969, 84936, 10551, 12614, 2342, 2443},
                {0.96f, 0.96f, 0.3f, 0.35f, 0.03f, -0.01f}};
  }

  void writeFiles() {
    std::map<int, std::vector<float>> edges, lines, yields;
    for (const auto& [z, d] : data) {
      edges[z] = d.edges;
      lines[z] = d.lines;
      yields[z] = d.yields;
    }
    WriteElementFile(file("XEDGE.DAT"), edges);
    WriteElementFile(file("XLINE.DAT"), lines);
    WriteElementFile(file("XFLUR.DAT"), yields);
    // Every pair tabulated, so the set-up needs no McMaster data.
    std::vector<MacEntry> macs;
    for (int e = 1; e <= 100; ++e)
      for (int a = 1; a <= 100; ++a)
        for (int l = 1; l <= 6; ++l) macs.push_back({e, a, l, 1000.0f * l + a});
    WriteMacTable(file("LINEMU.DAT"), macs);
  }
};

struct Channel {
  int z;
  int line;
  int cations, oxygens;
  float weight;
};

Sample MakeSample(const Context& ctx, const std::vector<Channel>& channels, int analysed,
                  int oxideOrElemental) {
  Sample s;
  s.TakeOff = 40.0f;
  s.KiloVolts = 15.0f;
  s.OxideOrElemental = static_cast<int16_t>(oxideOrElemental);
  s.ChannelCount = static_cast<int16_t>(channels.size());
  s.AnalyzedChannelCount = static_cast<int16_t>(analysed);
  for (std::size_t k = 0; k < channels.size(); ++k) {
    const int i = static_cast<int>(k + 1);
    const Channel& c = channels[k];
    s.ElementSymbols[i] = ctx.chem.ElementTable[c.z].Symbol;
    s.AtomicNumbers[i] = static_cast<int16_t>(c.z);
    s.AtomicWeights[i] = ctx.chem.ElementTable[c.z].AtomicWeight;
    s.XrayLineIndexes[i] = static_cast<int16_t>(c.line);
    s.NumCations[i] = static_cast<int16_t>(c.cations);
    s.NumOxygens[i] = static_cast<int16_t>(c.oxygens);
    s.WeightPercents[i] = c.weight;
    if (i <= analysed) {
      s.ElementTakeOff[i] = 40.0f;
      s.ElementKiloVolts[i] = 15.0f;
    }
  }
  return s;
}

TEST(ZafSetup, OxideCompositionGainsOxygen) {
  SetupFixture f;
  f.writeFiles();
  Sample s =
      MakeSample(f.ctx, {{14, 1, 1, 2, 46.7f}, {12, 1, 1, 1, 30.0f}, {6, 7, 1, 2, 1.0f}}, 2, 1);
  ZafState& zaf = f.zaf;
  zaf.LineEnergies[4][1] = 6.4f;  // the slot held iron in an earlier calculation
  zaf.EdgeEnergies[4][1] = 7.112f;
  ASSERT_TRUE(ZAFSetupComposition(f.ctx, zaf, s, ZafVariant::Standard)) << f.ui.boxLines()[0];
  EXPECT_EQ(zaf.AnalyzedCount, 3);
  EXPECT_EQ(zaf.ElementCount, 4);
  EXPECT_EQ(zaf.LineIndex[4], 0);
  EXPECT_EQ(zaf.AtomicNumber[4], 8.0f);
  EXPECT_EQ(zaf.AtomicWeight[4], f.aw(8));
  EXPECT_EQ(zaf.BeamEnergy[4], 15.0f);
  // The added oxygen has its own line, edge and yield data.
  EXPECT_FLOAT_EQ(zaf.LineEnergies[4][1], 0.525f);
  EXPECT_FLOAT_EQ(zaf.EdgeEnergies[4][1], 0.543f);
  EXPECT_FLOAT_EQ(zaf.FluorescentYields[4][1], 0.0083f);
  EXPECT_FLOAT_EQ(zaf.CriticalEnergy[4], 0.543f);
  EXPECT_FLOAT_EQ(zaf.OxygenRatio[1], 2 * f.aw(8) / f.aw(14));
  EXPECT_FLOAT_EQ(zaf.OxygenRatio[2], f.aw(8) / f.aw(12));
  EXPECT_FLOAT_EQ(zaf.OxygenRatio[3], 2 * f.aw(8) / f.aw(6));
  // The specified carbon channel took the sample's conditions.
  EXPECT_EQ(s.ElementTakeOff[3], 40.0f);
  EXPECT_FLOAT_EQ(zaf.Cosecant[1], 1.0f / std::sin(40.0f * 3.14159f / 180.0f));
  // MAC rows for the analysed lines, oxygen included as absorber; none for carbon.
  EXPECT_EQ(zaf.Mac[1][4], 1008.0f);
  EXPECT_EQ(zaf.Mac[2][1], 1014.0f);
  EXPECT_EQ(zaf.Mac[3][1], 0.0f);
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(ZafSetup, ElementalCompositionHasNoOxygenRatio) {
  SetupFixture f;
  f.writeFiles();
  Sample s = MakeSample(f.ctx, {{14, 1, 1, 2, 46.7f}, {12, 1, 1, 1, 30.0f}}, 2, 2);
  ZafState& zaf = f.zaf;
  zaf.OxygenRatio[1] = 9.0f;  // stale from an earlier calculation
  ASSERT_TRUE(ZAFSetupComposition(f.ctx, zaf, s, ZafVariant::Standard));
  EXPECT_EQ(zaf.ElementCount, 2);
  EXPECT_EQ(zaf.AnalyzedCount, 2);
  EXPECT_EQ(zaf.OxygenRatio[1], 0.0f);
  EXPECT_EQ(zaf.OxygenRatio[2], 0.0f);
}

TEST(ZafSetup, ReadLnEdgesYieldsAndOvervoltage) {
  SetupFixture f;
  f.data[12].edges = {1000};  // Mg K edge at 1 keV for the overvoltage boundary
  f.writeFiles();
  ZafState zaf;
  zaf.AnalyzedCount = zaf.ElementCount = 5;
  const float z[] = {82, 56, 6, 12, 12};
  const int16_t line[] = {6, 4, 7, 1, 1};
  const float e0[] = {15, 15, 15, 1.1f, 1.099f};
  for (int i = 1; i <= 5; ++i) {
    zaf.AtomicNumber[i] = z[i - 1];
    zaf.LineIndex[i] = line[i - 1];
    zaf.BeamEnergy[i] = e0[i - 1];
  }
  ASSERT_TRUE(ZAFReadLn(f.ctx, zaf)) << f.ui.boxLines()[0];
  EXPECT_FLOAT_EQ(zaf.CriticalEnergy[1], 2.586f);  // Pb Mb -> M4
  EXPECT_FLOAT_EQ(zaf.CriticalEnergy[2], 5.624f);  // Ba Lb -> L2
  EXPECT_FLOAT_EQ(zaf.CriticalEnergy[3], 0.284f);  // C without a line: its default ka, K
  EXPECT_FLOAT_EQ(zaf.CriticalLineEnergy[1], 2.443f);
  EXPECT_FLOAT_EQ(zaf.CriticalLineEnergy[2], 4.828f);
  EXPECT_FLOAT_EQ(zaf.Overvoltage[1], 15.0f / 2.586f);
  EXPECT_FLOAT_EQ(zaf.EdgeEnergies[1][9], 2.484f);
  EXPECT_FLOAT_EQ(zaf.LineEnergies[2][3], 4.466f);
  // Yields: a stored 0 is replaced by the fit, a negative value by 0.
  EXPECT_FLOAT_EQ(zaf.FluorescentYields[1][5], 0.03f);
  EXPECT_EQ(zaf.FluorescentYields[1][6], 0.0f);
  EXPECT_FLOAT_EQ(zaf.FluorescentYields[4][1], ZAFCalculateFlurYield(12, 1));
  EXPECT_FLOAT_EQ(zaf.FluorescentYields[4][2], 0.02f);
  EXPECT_EQ(zaf.FluorescentYields[4][5], 0.0f);  // the M fit is negative for Mg
  EXPECT_EQ(zaf.FluorescentYields[2][5], 0.0f);  // Ba: stored 0, the M fit is negative
  // Overvoltage 1.1 exactly gives no warning, 1.099 does.
  const auto log = f.logLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Warning: Overvoltage of Mg ka is only " + NumStr(1.099f / 1.0f));
}

TEST(ZafSetup, ReadLnWarnsForThePositionsReadBeforeAFault) {
  // Position 1 has a low overvoltage; position 2 has no element: its box stops the set-up,
  // and the warning of position 1 is still written.
  SetupFixture f;
  f.data[12].edges = {1000};
  f.writeFiles();
  ZafState zaf;
  zaf.AnalyzedCount = zaf.ElementCount = 2;
  zaf.AtomicNumber[1] = 12;
  zaf.LineIndex[1] = 1;
  zaf.BeamEnergy[1] = 1.05f;
  zaf.LineIndex[2] = 1;
  zaf.BeamEnergy[2] = 15;
  EXPECT_FALSE(ZAFReadLn(f.ctx, zaf));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].title, "ZAFReadLn");
  const auto log = f.logLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Warning: Overvoltage of Mg ka is only " + NumStr(1.05f / 1.0f));
}

TEST(ZafSetup, MissingElementFile) {
  SetupFixture f;
  f.writeFiles();
  std::filesystem::remove(f.file("XLINE.DAT"));
  ZafState zaf;
  zaf.AnalyzedCount = zaf.ElementCount = 1;
  zaf.AtomicNumber[1] = 14;
  zaf.LineIndex[1] = 1;
  EXPECT_FALSE(ZAFReadLn(f.ctx, zaf));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].title, "ZAFReadLn");
  EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Error);
}

TEST(ZafSetup, RefusalsOfTheTwoVariants) {
  struct Case {
    ZafVariant variant;
    const char* what;
    BoxKind kind;
    std::string title, text;
  };
  const Case cases[] = {
      {ZafVariant::Standard, "takeoff", BoxKind::Warning, "ZAFStd",
       "Takeoff array is not loaded properly"},
      {ZafVariant::Standard, "kilovolts", BoxKind::Warning, "ZAFStd",
       "Kilovolt array is not loaded properly"},
      {ZafVariant::Binary, "kilovolts", BoxKind::Warning, "ZAFSetZAF",
       "Kilovolt array is not loaded properly"},
      {ZafVariant::Binary, "cations", BoxKind::Error, "ZAFSetZAF",
       "Element si has no cations specified"},
      {ZafVariant::Binary, "weight", BoxKind::Warning, "ZAFSetZAF",
       "Element si has no atomic weight"},
  };
  for (const Case& c : cases) {
    SetupFixture f;
    f.writeFiles();
    Sample s = MakeSample(f.ctx, {{14, 1, 1, 2, 46.7f}, {12, 1, 1, 1, 30.0f}}, 2, 2);
    std::string what = c.what;
    if (what == "takeoff") s.ElementTakeOff[2] = 0.0f;
    if (what == "kilovolts") s.ElementKiloVolts[1] = 0.0f;
    if (what == "cations") s.NumCations[1] = 0;
    if (what == "weight") s.AtomicWeights[1] = 0.0f;
    EXPECT_FALSE(ZAFSetupComposition(f.ctx, f.zaf, s, c.variant)) << c.what;
    ASSERT_EQ(f.ui.boxes.size(), 1u) << c.what;
    EXPECT_EQ(f.ui.boxes[0].kind, c.kind) << c.what;
    EXPECT_EQ(f.ui.boxes[0].title, c.title);
    EXPECT_EQ(f.ui.boxes[0].text, c.text);
  }

  // The binary variant fills a missing take-off or kilovolts of a channel from the sample.
  SetupFixture f;
  f.writeFiles();
  Sample s = MakeSample(f.ctx, {{14, 1, 1, 2, 46.7f}, {12, 1, 1, 1, 30.0f}}, 2, 2);
  s.ElementTakeOff[1] = 0.0f;
  s.TakeOff = 52.5f;
  ASSERT_TRUE(ZAFSetupComposition(f.ctx, f.zaf, s, ZafVariant::Binary));
  EXPECT_FLOAT_EQ(f.zaf.Cosecant[1], 1.0f / std::sin(52.5f * 3.14159f / 180.0f));
  // Elemental binary: numox/numcat still gives the oxide ratio of oxygen-bearing channels.
  EXPECT_FLOAT_EQ(f.zaf.OxygenRatio[1], 2 * f.aw(8) / f.aw(14));
}

}  // namespace
}  // namespace korvant::test
