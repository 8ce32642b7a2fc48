#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "matrix/MassAbsorption.h"
#include "matrix/MatrixSetupFixture.h"
#include "matrix/ZafSetup.h"

namespace korvant::test {
namespace {

// Fit coefficients of one absorber, written into an ABSORB.DAT of otherwise zero rows.
struct Fit {
  std::array<float, 9> edges{};
  float c = 1, n0 = 0, n1 = 0, m0 = 0, m1 = 0, l0 = 0, l1 = 0, l2 = 0, k0 = 0, k1 = 0, k2 = 0,
        k3 = 0;
  std::array<float, 4> coherent{}, incoherent{};
};

std::string AbsorbText(const std::map<int, Fit>& fits) {
  std::ostringstream out;
  out.precision(9);
  auto row = [&](int z, auto&& values) {
    (void)z;
    for (float v : values) out << v << ",";
    out << "\r\n";
  };
  auto fit = [&](int z) { return fits.count(z) ? fits.at(z) : Fit{}; };
  for (int z = 1; z <= 100; ++z) row(z, fit(z).edges);
  for (int z = 1; z <= 100; ++z) {
    Fit f = fit(z);
    row(z, std::array<float, 5>{f.c, f.n0, f.n1, f.m0, f.m1});
  }
  for (int z = 1; z <= 100; ++z) {
    Fit f = fit(z);
    row(z, std::array<float, 5>{f.l0, f.l1, f.l2, f.k0, f.k1});
  }
  for (int z = 1; z <= 100; ++z) {
    Fit f = fit(z);
    row(z, std::array<float, 5>{f.k2, f.k3, f.coherent[0], f.coherent[1], f.coherent[2]});
  }
  for (int z = 1; z <= 100; ++z) {
    Fit f = fit(z);
    row(z, std::array<float, 5>{f.coherent[3], f.incoherent[0], f.incoherent[1], f.incoherent[2],
                                f.incoherent[3]});
  }
  return out.str();
}

// A synthetic absorber with edges at 9, 8, ..., 1.5 keV and constant cross sections per
// interval, so that every interval and jump divisor shows in the result.
Fit Staircase() {
  Fit f;
  f.edges = {9, 8, 7, 6, 5, 4, 3, 2, 1.5};
  f.c = 2;
  f.k0 = std::log(1000.0f);
  f.l0 = std::log(500.0f);
  f.m0 = std::log(200.0f);
  f.n0 = std::log(100.0f);
  f.coherent = {std::log(10.0f), 0, 0, 0};
  f.incoherent = {std::log(4.0f), 0, 0, 0};
  return f;
}

TEST(AbsorbGetMAC, EdgeIntervalsAndJumpDivisors) {
  MatrixFixture f;
  const int z = 26;
  WriteFileBytes(f.file("ABSORB.DAT"), AbsorbText({{z, Staircase()}, {86, Staircase()}}));
  const double zf = z;
  struct Case {
    float energy;
    double sigma;
  };
  const Case cases[] = {
      {9.5f, 1000},                              // above K
      {9.0f, 1000},                              // exactly at K: above it
      {8.0f, 500},                               // at L1
      {7.5f, 500 / 1.16},                        // L2..L1
      {6.5f, 500 / 1.16 / 1.14},                 // L3..L2
      {5.5f, 200},                               // M1..L3
      {4.5f, 200 / (1.0393 + 0.00047132 * zf)},  // M2..M1
      {3.5f, 200 / (1.0711 + 0.0017851 * zf)},   // M3..M2
      {2.5f, 200 / (1.3809 + 0.003106 * zf)},    // M4..M3
      {1.7f, 200 / (2.343 - 0.0009287 * zf)},    // M5..M4
      {1.2f, 100},                               // below M5
      {1.0f, 100},                               // 1 keV is calculated
  };
  for (const Case& c : cases) {
    auto r = AbsorbGetMAC(f.ctx, z, c.energy);
    ASSERT_TRUE(r) << c.energy;
    EXPECT_NEAR(r->Photo, c.sigma / 2, 1e-3) << c.energy;
    EXPECT_NEAR(r->Coherent, 5.0, 1e-4);
    EXPECT_NEAR(r->Incoherent, 2.0, 1e-4);
    EXPECT_FLOAT_EQ(r->Total, r->Photo + r->Coherent + r->Incoherent);
  }
  // Radon has fits; polonium and astatine do not.
  EXPECT_NEAR(AbsorbGetMAC(f.ctx, 86, 9.5f)->Total, 507.0, 1e-2);
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(AbsorbGetMAC, ZerosBelowOneKeVAndWithoutFits) {
  MatrixFixture f;
  WriteFileBytes(f.file("ABSORB.DAT"), AbsorbText({{26, Staircase()}, {84, Staircase()}}));
  f.ctx.app.DebugMode = true;
  for (auto [z, e] : {std::pair{26, 0.999f}, std::pair{84, 5.0f}, std::pair{85, 5.0f}}) {
    auto r = AbsorbGetMAC(f.ctx, z, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Total, 0.0f);
    EXPECT_EQ(r->Photo, 0.0f);
  }
  EXPECT_TRUE(f.logHas("WARNING in AbsorbGetMAC- energy     .999 is too low."));
  EXPECT_TRUE(f.logHas("WARNING in AbsorbGetMAC- unable to fit Po as absorber."));
  EXPECT_TRUE(f.logHas("WARNING in AbsorbGetMAC- unable to fit At as absorber."));
}

TEST(AbsorbGetMAC, NaturalLogarithmOfTheEnergyAndMissingFile) {
  MatrixFixture f;
  EXPECT_FALSE(AbsorbGetMAC(f.ctx, 26, 5.0f));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].title, "AbsorbGetMAC");

  Fit fit;
  fit.k0 = std::log(8000.0f);
  fit.k1 = -2.5f;
  fit.k2 = 0.01f;
  fit.coherent = {-50, 0, 0, 0};
  fit.incoherent = {-50, 0, 0, 0};
  WriteFileBytes(f.file("ABSORB.DAT"), AbsorbText({{6, fit}}));
  const double x = std::log(4.0);
  EXPECT_NEAR(AbsorbGetMAC(f.ctx, 6, 4.0f)->Photo, 8000 * std::exp(-2.5 * x + 0.01 * x * x), 1e-2);
}

// Fe Ka (6.4 keV) and Si Ka (1.74 keV) in a composition of Fe and Si.
struct MacFixture : MatrixFixture {
  ZafState zaf;
  MacFixture() {
    zaf.AnalyzedCount = zaf.ElementCount = 2;
    zaf.AtomicNumber[1] = 26;
    zaf.LineIndex[1] = 1;
    zaf.LineEnergies[1][1] = 6.4f;
    zaf.AtomicNumber[2] = 14;
    zaf.LineIndex[2] = 1;
    zaf.LineEnergies[2][1] = 0.999f;  // below the fits' range
    Fit si = Staircase();
    WriteFileBytes(file("ABSORB.DAT"), AbsorbText({{14, si}, {26, si}}));
  }
};

TEST(ZAFLoadMac, EmpiricalThenTableThenCalculation) {
  MacFixture f;
  WriteMacTable(f.file("LINEMU.DAT"), {{26, 14, 1, 100.0f}, {26, 26, 1, -5.0f}});
  WriteMacTable(f.file("CITZMU.DAT"), {{26, 14, 1, 200.0f}});
  f.ctx.app.DebugMode = true;

  EXPECT_EQ(*ZAFLoadMac(f.ctx, f.zaf, 1, 1, 2), 100.0f);
  // A negative table value is missing: McMaster at 6.4 keV (between L3 and L2).
  EXPECT_NEAR(*ZAFLoadMac(f.ctx, f.zaf, 1, 1, 1), 500 / 1.16 / 1.14 / 2 + 7, 1e-3);
  EXPECT_TRUE(
      f.logHas("WARNING in ZAFLoadMac- MAC calculated for Fe ka in Fe using McMaster "
               "expressions."));

  f.ctx.matrix.EmpiricalMacs[1] = {26, 1, 14, 150.0f, ""};
  EXPECT_EQ(*ZAFLoadMac(f.ctx, f.zaf, 1, 1, 2), 100.0f);  // list not active yet
  f.ctx.matrix.MacOverridesActive = true;
  EXPECT_EQ(*ZAFLoadMac(f.ctx, f.zaf, 1, 1, 2), 150.0f);
  EXPECT_TRUE(f.logHas("WARNING in ZAFLoadMac- Loading empirical MAC for Fe ka in Si"));
  f.ctx.matrix.EmpiricalMacs[1].Value = 0.0f;  // an empirical 0 is ignored
  EXPECT_EQ(*ZAFLoadMac(f.ctx, f.zaf, 1, 1, 2), 100.0f);

  // Another table choice reads the other file.
  f.ctx.matrix.Options.MACTypeFlag = 2;
  EXPECT_EQ(*ZAFLoadMac(f.ctx, f.zaf, 1, 1, 2), 200.0f);
  f.ctx.matrix.Options.MACTypeFlag = 4;
  EXPECT_FALSE(ZAFLoadMac(f.ctx, f.zaf, 1, 1, 2));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].title, "ZAFLoadMac");
}

TEST(ZAFReadMu, FillsTheMatrixAndFallsBackToOne) {
  MacFixture f;
  WriteMacTable(f.file("LINEMU.DAT"),
                {{26, 26, 1, 71.0f}, {26, 14, 1, 100.0f}, {14, 26, 1, 3300.0f}});
  f.zaf.AnalyzedCount = 3;
  f.zaf.ElementCount = 3;
  f.zaf.AtomicNumber[3] = 6;
  f.zaf.LineIndex[3] = NoXrayLine;  // carbon specified: an absorber only
  f.zaf.Mac[3][1] = -7.0f;
  ASSERT_TRUE(ZAFReadMu(f.ctx, f.zaf));
  EXPECT_EQ(f.zaf.Mac[1][1], 71.0f);
  EXPECT_EQ(f.zaf.Mac[1][2], 100.0f);
  EXPECT_EQ(f.zaf.Mac[2][1], 3300.0f);
  // Si ka in Si: no table value and 0.999 keV is below the fits.
  EXPECT_EQ(f.zaf.Mac[2][2], 1.0f);
  EXPECT_TRUE(
      f.logHas("WARNING in ZAFReadMu- MAC not loaded for Si ka in Si, will assume a MAC "
               "value of 1.0 for this line."));
  EXPECT_EQ(f.zaf.Mac[3][1], -7.0f);  // no row for an element without a line
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(ZAFReadMu, EdgeProximityWarningsInDebugMode) {
  MacFixture f;
  WriteMacTable(f.file("LINEMU.DAT"),
                {{26, 26, 1, 1}, {26, 14, 1, 1}, {14, 14, 1, 1}, {14, 26, 1, 1}});
  f.ctx.app.DebugMode = true;
  f.zaf.LineEnergies[1][1] = 6.4f;
  f.zaf.EdgeEnergies[2][1] = 6.42f;         // inside (6.3, 6.43)
  f.zaf.EdgeEnergies[2][4] = 6.4f + 0.03f;  // at the upper end: outside
  f.zaf.EdgeEnergies[2][9] = 6.31f;         // inside
  f.zaf.EdgeEnergies[2][8] = 6.4f - 0.1f;   // at the lower end: outside
  f.zaf.EdgeEnergies[1][2] = 6.25f;         // below the window
  ASSERT_TRUE(ZAFReadMu(f.ctx, f.zaf));
  EXPECT_TRUE(f.logHas("WARNING in ZAFReadMu- Fe ka is close to the k edge of Si"));
  EXPECT_TRUE(f.logHas("WARNING in ZAFReadMu- Fe ka is close to the m5 edge of Si"));
  EXPECT_FALSE(f.logHas("WARNING in ZAFReadMu- Fe ka is close to the l3 edge of Si"));
  EXPECT_FALSE(f.logHas("WARNING in ZAFReadMu- Fe ka is close to the m4 edge of Si"));
  EXPECT_FALSE(f.logHas("WARNING in ZAFReadMu- Fe ka is close to the l1 edge of Fe"));
  EXPECT_TRUE(f.logHas("Now loading MACs for primary lines..."));
}

}  // namespace
}  // namespace korvant::test

namespace korvant::test {
namespace {

// The McMaster fits of this installation against the total cross sections of Elam, Ravel and
// Sieber (2002), cm2/g: Fe Ka in Fe 70.9, Cu Ka in Fe 301.0, Fe Ka in Si 122.2.
TEST(AbsorbGetMAC, InstalledFitsAgreeWithPublishedValues) {
  MatrixFixture f;
  f.ctx.app.ProgramPath = std::string(KORVANT_TEST_HOME) + "/";
  struct Case {
    int absorber;
    float energy, mac;
  };
  for (const Case& c :
       {Case{26, 6.404f, 70.9f}, Case{26, 8.048f, 301.0f}, Case{14, 6.404f, 122.2f}}) {
    auto r = AbsorbGetMAC(f.ctx, c.absorber, c.energy);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->Total, c.mac, 0.03 * c.mac) << c.absorber << " " << c.energy;
  }
}

}  // namespace
}  // namespace korvant::test
