#include <gtest/gtest.h>

#include "chem/ChemFixture.h"
#include "chem/Convert.h"

namespace korvant {
namespace {

using test::ChemFixture;

// Channel lists from initialiser lists (1-based).
template <class T>
ChannelArray<T> channels(std::initializer_list<T> values) {
  ChannelArray<T> a;
  std::size_t i = 1;
  for (const T& v : values) a[i++] = v;
  return a;
}
ChannelArray<std::string> symbols(std::initializer_list<const char*> values) {
  ChannelArray<std::string> a;
  std::size_t i = 1;
  for (const char* v : values) a[i++] = v;
  return a;
}

TEST(Convert, OxideAndElementRoundTrip) {
  ChemFixture f;
  // 46.74 % Si is (almost exactly) pure SiO2: Si / SiO2 = 28.085 / 60.083.
  const auto sio2 = ConvertElmToOxd(f.ctx, 46.74f, "si", 1, 2);
  ASSERT_TRUE(sio2);
  EXPECT_NEAR(*sio2, 46.74 * (28.085 + 2 * 15.999) / 28.085, 1e-4);
  EXPECT_NEAR(*sio2, 100.0, 0.02);
  const auto si = ConvertOxdToElm(f.ctx, *sio2, " SI ", 1, 2);
  ASSERT_TRUE(si);
  EXPECT_NEAR(*si, 46.74f, 1e-4f);

  // Al2O3: 52.93 % Al.
  const auto al = ConvertOxdToElm(f.ctx, 100.0f, "al", 2, 3);
  ASSERT_TRUE(al);
  EXPECT_NEAR(*al, 100.0 * 2 * 26.982 / (2 * 26.982 + 3 * 15.999), 1e-4);

  // No oxygens: the element is its own "oxide" both ways.
  EXPECT_EQ(*ConvertElmToOxd(f.ctx, 12.5f, "cu", 1, 0), 12.5f);
  EXPECT_EQ(*ConvertOxdToElm(f.ctx, 12.5f, "cu", 1, 0), 12.5f);
  // A symbol that is not an element gives 0.
  EXPECT_EQ(*ConvertElmToOxd(f.ctx, 12.5f, "xx", 1, 2), 0.0f);
  EXPECT_EQ(*ConvertOxdToElm(f.ctx, 12.5f, "xx", 1, 0), 0.0f);
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(Convert, ZeroCationCountIsADivisionFault) {
  ChemFixture f;
  EXPECT_FALSE(ConvertElmToOxd(f.ctx, 10.0f, "si", 0, 2));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(f.ui.boxes[0].title, "ConvertElmToOxd");
  EXPECT_EQ(f.ui.boxes[0].text, "Division by zero");
}

TEST(Convert, WeightToAtomicFractions) {
  ChemFixture f;
  // MgO: equal numbers of Mg and O atoms.
  const float mg = 100.0f * 24.305f / (24.305f + 15.999f);
  ChannelArray<float> fractions;
  ASSERT_TRUE(ConvertWeightToAtomic(f.ctx, 2, channels({24.305f, 15.999f}),
                                    channels({mg, 100.0f - mg}), fractions));
  EXPECT_NEAR(fractions[1], 0.5f, 1e-6f);
  EXPECT_NEAR(fractions[2], 0.5f, 1e-6f);

  // All weights zero: all fractions zero, no message.
  fractions.fill(7.0f);
  ASSERT_TRUE(ConvertWeightToAtomic(f.ctx, 2, channels({24.305f, 15.999f}), channels({0.0f, 0.0f}),
                                    fractions));
  EXPECT_EQ(fractions[1], 0.0f);
  EXPECT_EQ(fractions[2], 0.0f);
  EXPECT_EQ(fractions[3], 7.0f);  // beyond n untouched
  EXPECT_TRUE(f.ui.boxes.empty());

  // An atomic weight of zero (arrays not loaded) fails with the error box.
  fractions.fill(7.0f);
  EXPECT_FALSE(ConvertWeightToAtomic(f.ctx, 2, channels({24.305f, 0.0f}), channels({50.0f, 50.0f}),
                                     fractions));
  EXPECT_EQ(fractions[1], 7.0f);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(f.ui.boxes[0].title, "ConvertWeightToAtomic");
}

TEST(Convert, WeightToAtomAndBack) {
  ChemFixture f;
  // Forsterite Mg2SiO4 by hand: 48.610 + 28.085 + 63.996 = 140.691 g/mol.
  const auto syms = symbols({"mg", "si", "o"});
  const auto atoms = channels({2.0f, 1.0f, 4.0f});
  const double mw = 2 * 24.305 + 28.085 + 4 * 15.999;
  const double want[] = {100 * 2 * 24.305 / mw, 100 * 28.085 / mw, 100 * 4 * 15.999 / mw};
  ChannelArray<float> weights;
  for (int i = 1; i <= 3; ++i) {
    const auto w = ConvertAtomToWeight(f.ctx, 3, i, atoms, syms);
    ASSERT_TRUE(w);
    EXPECT_NEAR(*w, want[i - 1], 1e-4);
    weights[static_cast<std::size_t>(i)] = *w;
  }
  EXPECT_NEAR(weights[1], 34.55f, 0.005f);
  EXPECT_NEAR(weights[2], 19.96f, 0.005f);
  EXPECT_NEAR(weights[3], 45.49f, 0.005f);
  const double atomPercents[] = {100.0 * 2 / 7, 100.0 / 7, 100.0 * 4 / 7};
  for (int i = 1; i <= 3; ++i) {
    const auto a = ConvertWeightToAtom(f.ctx, 3, i, weights, syms);
    ASSERT_TRUE(a);
    EXPECT_NEAR(*a, atomPercents[i - 1], 1e-4);
  }
  // A symbol that is not an element is left out of the sum and gets 0.
  auto withUnknown = weights;
  withUnknown[4] = 50.0f;
  auto symsUnknown = syms;
  symsUnknown[4] = "zz";
  EXPECT_NEAR(*ConvertWeightToAtom(f.ctx, 4, 1, withUnknown, symsUnknown), atomPercents[0], 1e-4);
  EXPECT_EQ(*ConvertWeightToAtom(f.ctx, 4, 4, withUnknown, symsUnknown), 0.0f);
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(Convert, NonPositiveSumsAreRefused) {
  ChemFixture f;
  const auto syms = symbols({"mg", "o"});
  EXPECT_FALSE(ConvertWeightToAtom(f.ctx, 2, 1, channels({0.0f, 0.0f}), syms));
  EXPECT_FALSE(ConvertAtomToWeight(f.ctx, 2, 1, channels({0.0f, 0.0f}), syms));
  EXPECT_FALSE(ConvertAtomToWeight(f.ctx, 1, 1, channels({-2.0f}), syms));
  EXPECT_EQ(f.ui.boxLines(), (std::vector<std::string>{
                                 "ConvertWeightToAtom: Bad atomic sum =  0",
                                 "ConvertAtomToWeight: Bad atomic or formula sum =  0",
                                 "ConvertAtomToWeight: Bad atomic or formula sum = -48.61",
                             }));
  EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Warning);
}

TEST(Convert, ElectronFractions) {
  ChemFixture f;
  // MgO with equal atoms: electrons 12 : 8.
  const float mg = 100.0f * 24.305f / (24.305f + 15.999f);
  const auto z = channels({12.0f, 8.0f});
  const auto a = channels({24.305f, 15.999f});
  const auto w = channels({mg, 100.0f - mg});
  ChannelArray<float> e;
  ASSERT_TRUE(ConvertWeightToElectron(f.ctx, 2, z, a, w, e));
  EXPECT_NEAR(e[1], 0.6f, 1e-6f);
  EXPECT_NEAR(e[2], 0.4f, 1e-6f);
  // Exponent 0.85 (the backscatter weighting): 12^0.85 : 8^0.85.
  ASSERT_TRUE(ConvertWeightToElectronWeighted(f.ctx, 2, 0.85f, z, a, w, e));
  const double p = std::pow(12.0, 0.85), q = std::pow(8.0, 0.85);
  EXPECT_NEAR(e[1], p / (p + q), 1e-6);
  // Exponent 0 gives the atomic fractions.
  ASSERT_TRUE(ConvertWeightToElectronWeighted(f.ctx, 2, 0.0f, z, a, w, e));
  EXPECT_NEAR(e[1], 0.5f, 1e-6f);
  EXPECT_TRUE(f.ui.boxes.empty());

  // A zero sum is refused and the output list is left as it was.
  e.fill(3.0f);
  EXPECT_FALSE(ConvertWeightToElectron(f.ctx, 2, z, a, channels({0.0f, 0.0f}), e));
  EXPECT_FALSE(ConvertWeightToElectronWeighted(f.ctx, 2, 0.85f, z, a, channels({0.0f, 0.0f}), e));
  EXPECT_EQ(e[1], 3.0f);
  EXPECT_EQ(e[2], 3.0f);
  EXPECT_EQ(f.ui.boxLines(), (std::vector<std::string>{
                                 "ConvertWeightToElectron: Sum of concentrations is zero",
                                 "ConvertWeightToElectron2: Sum of concentrations is zero",
                             }));
}

TEST(Convert, ChargeBalance) {
  ChemFixture f;
  const auto aw = channels({24.305f, 28.085f, 15.999f});
  const double mw = 2 * 24.305 + 28.085 + 4 * 15.999;
  const auto w = channels(
      {float(100 * 2 * 24.305 / mw), float(100 * 28.085 / mw), float(100 * 4 * 15.999 / mw)});
  // Mg2+ Si4+ O2-: neutral.
  const auto neutral = ConvertChargeBalance(f.ctx, 3, aw, w, channels({2.0f, 4.0f, -2.0f}));
  ASSERT_TRUE(neutral);
  EXPECT_NEAR(*neutral, 0.0f, 1e-6f);
  // FeO with iron given +3: half the atoms carry +3, half -2 -> +0.5 per atom.
  const float fe = 100.0f * 55.845f / (55.845f + 15.999f);
  const auto excess = ConvertChargeBalance(f.ctx, 2, channels({55.845f, 15.999f}),
                                           channels({fe, 100.0f - fe}), channels({3.0f, -2.0f}));
  ASSERT_TRUE(excess);
  EXPECT_NEAR(*excess, 0.5f, 1e-6f);
  // All weights zero: fractions 0, balance 0.
  EXPECT_EQ(*ConvertChargeBalance(f.ctx, 2, channels({55.845f, 15.999f}), channels({0.0f, 0.0f}),
                                  channels({3.0f, -2.0f})),
            0.0f);
}

TEST(Convert, HalogensToOxygen) {
  ChemFixture f;
  // 10 % F: 10 x 15.999 / (2 x 18.998) = 4.21 %.
  const auto fOnly =
      ConvertHalogensToOxygen(f.ctx, 2, symbols({"ca", "F"}), channels({50.0f, 10.0f}));
  ASSERT_TRUE(fOnly);
  EXPECT_NEAR(*fOnly, 10.0 * 15.999 / 37.996, 1e-5);
  EXPECT_NEAR(*fOnly, 4.21f, 0.005f);
  // Each halogen counts once (its first entry); Cl, Br and I add their own terms.
  const auto all = ConvertHalogensToOxygen(f.ctx, 5, symbols({"f", "cl", "f", "br", "i"}),
                                           channels({10.0f, 7.0f, 99.0f, 2.0f, 1.0f}));
  ASSERT_TRUE(all);
  const double want =
      15.999 * (10.0 / (2 * 18.998) + 7.0 / (2 * 35.45) + 2.0 / (2 * 79.904) + 1.0 / (2 * 126.90));
  EXPECT_NEAR(*all, want, 1e-5);
  EXPECT_EQ(*ConvertHalogensToOxygen(f.ctx, 2, symbols({"si", "o"}), channels({46.7f, 53.3f})),
            0.0f);
}

// A sample with the given symbols, weights, cations and oxygens in channels 1..n.
Sample composition(std::initializer_list<const char*> syms, std::initializer_list<float> weights,
                   std::initializer_list<int> cations, std::initializer_list<int> oxygens) {
  Sample s;
  s.ElementSymbols = symbols(syms);
  s.WeightPercents = channels(weights);
  std::size_t i = 1;
  for (int c : cations) s.NumCations[i++] = static_cast<int16_t>(c);
  i = 1;
  for (int o : oxygens) s.NumOxygens[i++] = static_cast<int16_t>(o);
  s.ChannelCount = s.AnalyzedChannelCount = static_cast<int16_t>(syms.size());
  return s;
}

TEST(Convert, OxygenFromCations) {
  ChemFixture f;
  const double mw = 2 * 24.305 + 28.085 + 4 * 15.999;
  const float mg = float(100 * 2 * 24.305 / mw), si = float(100 * 28.085 / mw);
  Sample s = composition({"mg", "si", "o"}, {mg, si, 100.0f - mg - si}, {1, 1, 1}, {1, 2, 9});
  s.OxygenChannel = 3;  // skipped although its counts would turn it into "oxide"
  const auto oxygen = ConvertOxygenFromCations(f.ctx, s);
  ASSERT_TRUE(oxygen);
  EXPECT_NEAR(*oxygen, 100 * 4 * 15.999 / mw, 1e-3);
  // A channel whose symbol is no element contributes minus its element %.
  s.ElementSymbols[4] = "qq";
  s.WeightPercents[4] = 5.0f;
  s.ChannelCount = 4;
  EXPECT_NEAR(*ConvertOxygenFromCations(f.ctx, s), 100 * 4 * 15.999 / mw - 5.0, 1e-3);
}

TEST(Convert, TotalToExcessOxygen) {
  ChemFixture f;
  // Pure Fe2O3: 69.94 % Fe, 30.06 % O.
  const float fe = float(100 * 2 * 55.845 / (2 * 55.845 + 3 * 15.999));
  const Sample hematite = composition({"fe", "o"}, {fe, 100.0f - fe}, {2, 1}, {3, 0});
  Sample analysis = hematite;

  analysis.OxideOrElemental = 2;  // elemental: the whole oxygen
  EXPECT_NEAR(*ConvertTotalToExcess(f.ctx, analysis, hematite), 100.0f - fe, 1e-5f);

  analysis.OxideOrElemental = 1;
  EXPECT_NEAR(*ConvertTotalToExcess(f.ctx, analysis, hematite), 0.0f, 1e-4f);

  // The same oxide entered as FeO: the oxygen of Fe2O3 beyond FeO is in excess (~10 %).
  const Sample asFeO = composition({"fe", "o"}, {fe, 100.0f - fe}, {1, 1}, {1, 0});
  const double wantExcess = (100.0 - fe) - fe * 15.999 / 55.845;
  analysis = asFeO;
  analysis.OxideOrElemental = 1;
  EXPECT_NEAR(*ConvertTotalToExcess(f.ctx, analysis, asFeO), wantExcess, 1e-3);
  EXPECT_NEAR(wantExcess, 10.0, 0.05);

  // The analysis definition's cations and oxygens win over the composition's own.
  Sample feoDefinition = composition({"o", "fe"}, {0.0f, 0.0f}, {1, 1}, {0, 1});
  feoDefinition.OxideOrElemental = 1;
  EXPECT_NEAR(*ConvertTotalToExcess(f.ctx, feoDefinition, hematite), wantExcess, 1e-3);

  // No oxygen in the composition: 0.
  const Sample iron = composition({"fe"}, {100.0f}, {2}, {3});
  EXPECT_EQ(*ConvertTotalToExcess(f.ctx, analysis, iron), 0.0f);
  EXPECT_TRUE(f.ui.boxes.empty());
}

// Modal-style sample: the given symbols, one data line per entry of status.
Sample mineralSample(int type, std::initializer_list<const char*> syms, int lines) {
  Sample s;
  s.ElementSymbols = symbols(syms);
  s.ChannelCount = static_cast<int16_t>(syms.size());
  s.EndMemberNumber = static_cast<int16_t>(type);
  s.LineCount = static_cast<int16_t>(lines);
  for (int l = 1; l <= lines; ++l) s.LineStatus[static_cast<std::size_t>(l)] = -1;
  return s;
}

TEST(Convert, MineralEndMembers) {
  ChemFixture f;
  struct Case {
    int type;
    std::vector<const char*> syms;
    std::vector<float> atomic;  // per channel, line 1
    std::array<float, 4> want;  // rows 1..4 after the conversion
  };
  const std::vector<Case> cases = {
      // Olivine Fo90: Mg 18, Fe 2 atom % (rows 3 and 4 are cleared).
      {1, {"si", "o", "mg", "fe"}, {14.0f, 57.0f, 18.0f, 2.0f}, {90.0f, 10.0f, 0.0f, 0.0f}},
      // Feldspar Ab/An/Or.
      {2,
       {"na", "k", "ca", "al", "si"},
       {3.0f, 1.0f, 4.0f, 10.0f, 20.0f},
       {37.5f, 50.0f, 12.5f, 0.0f}},
      // Pyroxene Wo/En/Fs.
      {3, {"ca", "mg", "fe", "si"}, {5.0f, 3.0f, 2.0f, 20.0f}, {50.0f, 30.0f, 20.0f, 0.0f}},
      // Garnet with Mg in channel 1 and Ca in channel 2: every member must be read before
      // rows 1 to 4 are overwritten.
      {4,
       {"mg", "ca", "mn", "fe", "al"},
       {4.0f, 2.0f, 1.0f, 3.0f, 15.0f},
       {20.0f, 40.0f, 30.0f, 10.0f}},
  };
  for (const Case& c : cases) {
    Sample s = mineralSample(c.type, {}, 1);
    s.ChannelCount = static_cast<int16_t>(c.syms.size());
    MineralValueTable values;
    for (std::size_t i = 1; i <= c.syms.size(); ++i) {
      s.ElementSymbols[i] = c.syms[i - 1];
      values[i][1] = c.atomic[i - 1];
    }
    ASSERT_TRUE(ConvertMinerals(f.ctx, values, s)) << c.type;
    for (std::size_t row = 1; row <= 4; ++row)
      EXPECT_NEAR(values[row][1], c.want[row - 1], 1e-4f) << "type " << c.type << " row " << row;
  }
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(Convert, MineralEndMembersKeepRowsOfAbsentElementsAndStopOnZeroSum) {
  ChemFixture f;
  // Garnet without Mn: the Sp row keeps its value.
  Sample s = mineralSample(4, {"ca", "mg", "fe", "si"}, 3);
  MineralValueTable values;
  for (std::size_t l = 1; l <= 3; ++l) {
    values[1][l] = 1.0f;
    values[2][l] = 1.0f;
    values[3][l] = 2.0f;
    values[4][l] = 33.0f;  // Si, row 4 = Sp slot
  }
  s.LineStatus[2] = 0;                                // line 2 not in use: untouched
  values[1][3] = values[2][3] = values[3][3] = 0.0f;  // line 3: no member at all
  const MineralValueTable before = values;
  EXPECT_FALSE(ConvertMinerals(f.ctx, values, s));
  EXPECT_EQ(f.ui.boxLines(), std::vector<std::string>{"ConvertMinerals: Zero sum on line  0"});
  EXPECT_FLOAT_EQ(values[1][1], 25.0f);
  EXPECT_FLOAT_EQ(values[2][1], 25.0f);
  EXPECT_FLOAT_EQ(values[3][1], 50.0f);
  EXPECT_FLOAT_EQ(values[4][1], 33.0f);  // Mn absent: kept
  for (std::size_t row = 1; row <= 4; ++row) {
    EXPECT_EQ(values[row][2], before[row][2]);
    EXPECT_EQ(values[row][3], before[row][3]);
  }

  // Type 0 leaves the table as it was.
  Sample none = mineralSample(0, {"mg", "fe"}, 1);
  MineralValueTable v2;
  v2[1][1] = 18.0f;
  v2[2][1] = 2.0f;
  const MineralValueTable v2before = v2;
  EXPECT_TRUE(ConvertMinerals(f.ctx, v2, none));
  EXPECT_TRUE(v2 == v2before);
}

}  // namespace
}  // namespace korvant
