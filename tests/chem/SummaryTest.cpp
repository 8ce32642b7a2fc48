#include <gtest/gtest.h>

#include <limits>

#include "chem/ChemFixture.h"
#include "chem/Convert.h"
#include "chem/Element.h"
#include "chem/Formula.h"
#include "chem/Summary.h"

namespace korvant {
namespace {

using test::ChemFixture;

// A standard from its formula with the element arrays loaded the way the element-data
// code does it (atomic numbers, weights and charges from the table), and the analysis
// weights taken from its weight percents.
struct Standard {
  Sample sample;
  AnalysisRecord analysis;
};

Standard standard(ChemFixture& f, const char* formula, int16_t oxideOrElemental = 2) {
  Standard s;
  EXPECT_TRUE(FormulaFormulaToSample(f.ctx, formula, s.sample)) << formula;
  Sample& x = s.sample;
  x.OxideOrElemental = oxideOrElemental;
  for (int i = 1; i <= x.ChannelCount; ++i) {
    const auto c = static_cast<std::size_t>(i);
    const int z = ElementIndex(f.ctx.chem, x.ElementSymbols[c]);
    const ElementEntry& e = f.ctx.chem.ElementTable[static_cast<std::size_t>(z)];
    x.AtomicNumbers[c] = e.AtomicNumber;
    x.AtomicWeights[c] = e.AtomicWeight;
    x.Charges[c] = e.Charge;
    s.analysis.ElementPercents[c] = x.WeightPercents[c];
  }
  EXPECT_TRUE(ZAFGetOxygenChannel(f.ctx, x));
  return s;
}

// Zbar and mean atomic weight by their definitions, in double precision.
double zbarByDefinition(const Sample& s, const AnalysisRecord& a) {
  double zw = 0, w = 0;
  for (int i = 1; i <= s.ChannelCount; ++i) {
    const auto c = static_cast<std::size_t>(i);
    zw += s.AtomicNumbers[c] * double(a.ElementPercents[c]);
    w += a.ElementPercents[c];
  }
  return zw / w;
}
double meanAtomicWeightByDefinition(const Sample& s, const AnalysisRecord& a) {
  double aw = 0, n = 0;
  for (int i = 1; i <= s.ChannelCount; ++i) {
    const auto c = static_cast<std::size_t>(i);
    const double atoms = a.ElementPercents[c] / double(s.AtomicWeights[c]);
    aw += s.AtomicWeights[c] * atoms;
    n += atoms;
  }
  return aw / n;
}

TEST(Summary, ForsteriteByHand) {
  ChemFixture f;
  Standard fo = standard(f, "mg2sio4");
  ASSERT_TRUE(ZAFCalZbar(f.ctx, 0.0f, fo.analysis, fo.sample));
  const AnalysisRecord& a = fo.analysis;
  EXPECT_NEAR(a.TotalPercent, 100.0f, 1e-4f);
  // Zbar = (12 x 34.551 + 14 x 19.962 + 8 x 45.487) / 100 = 10.580.
  EXPECT_NEAR(a.Zbar, zbarByDefinition(fo.sample, a), 1e-4);
  EXPECT_NEAR(a.Zbar, 10.580f, 0.001f);
  // Mean atomic weight = formula weight / atoms = 140.691 / 7.
  EXPECT_NEAR(a.AverageAtomicWeight, meanAtomicWeightByDefinition(fo.sample, a), 1e-4);
  EXPECT_NEAR(a.AverageAtomicWeight, 140.691 / 7, 1e-3);
  // Elemental mode: no oxygen quantities; Mg2+ Si4+ O2- balances; no iron.
  EXPECT_EQ(a.TotalOxygen, 0.0f);
  EXPECT_EQ(a.CalculatedOxygen, 0.0f);
  EXPECT_EQ(a.ExcessOxygen, 0.0f);
  EXPECT_NEAR(a.ChargeBalance, 0.0f, 1e-6f);
  EXPECT_EQ(a.FeCharge, 0.0f);
  EXPECT_EQ(a.ElementZ[1], 14.0f);
  EXPECT_EQ(a.ElementA[2], 24.305f);

  SummaryTexts t;
  ASSERT_TRUE(ZAFCalZbarLoadText(f.ctx, t, a));
  EXPECT_EQ(t.LabelTotal, " 100.000");
  EXPECT_EQ(t.LabelZbar, "  10.580");
  EXPECT_EQ(t.LabelAtomic, "  20.099");
  EXPECT_EQ(t.LabelTotalOxygen, "    .000");
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(Summary, PureIronAndIronCharge) {
  ChemFixture f;
  Standard fe = standard(f, "fe");
  ASSERT_TRUE(ZAFCalZbar(f.ctx, 0.0f, fe.analysis, fe.sample));
  EXPECT_EQ(fe.analysis.Zbar, 26.0f);
  EXPECT_EQ(fe.analysis.AverageAtomicWeight, 55.845f);
  EXPECT_EQ(fe.analysis.TotalPercent, 100.0f);
  EXPECT_EQ(fe.analysis.FeCharge, 3.0f);  // the table's Fe2O3 default

  // Fayalite Fe2SiO4 with iron given +2 balances; with the default +3 it does not:
  // 2 of 7 atoms carry one extra charge each.
  Standard fa = standard(f, "fe2sio4");
  fa.sample.Charges[1] = 2.0f;
  ASSERT_TRUE(ZAFCalZbar(f.ctx, 0.0f, fa.analysis, fa.sample));
  EXPECT_EQ(fa.analysis.FeCharge, 2.0f);
  EXPECT_NEAR(fa.analysis.ChargeBalance, 0.0f, 1e-6f);
  fa.sample.Charges[1] = 3.0f;
  ASSERT_TRUE(ZAFCalZbar(f.ctx, 0.0f, fa.analysis, fa.sample));
  EXPECT_NEAR(fa.analysis.ChargeBalance, 2.0f / 7.0f, 1e-6f);

  SummaryTexts t;
  ASSERT_TRUE(ZAFCalZbarLoadText(f.ctx, t, fe.analysis));
  EXPECT_EQ(t.LabelZbar, "  26.000");
  EXPECT_EQ(t.LabelAtomic, "  55.845");
}

TEST(Summary, OxideModeWithoutOxygenChannelAddsCalculatedOxygen) {
  ChemFixture f;
  // Periclase as Mg only, its oxygen calculated by stoichiometry.
  Standard mg = standard(f, "mg", 1);
  const float c = 100.0f * 15.999f / 24.305f;  // MgO oxygen for 100 % Mg
  ASSERT_TRUE(ZAFCalZbar(f.ctx, c, mg.analysis, mg.sample));
  const AnalysisRecord& a = mg.analysis;
  EXPECT_NEAR(a.TotalPercent, 100.0f + c, 1e-3f);
  EXPECT_EQ(a.CalculatedOxygen, c);
  EXPECT_EQ(a.TotalOxygen, c);
  EXPECT_EQ(a.ExcessOxygen, 0.0f);
  EXPECT_EQ(a.HalogenCorrectedOxygen, c);
  // Zbar gains 8c / total; the mean atomic weight is that of MgO per atom.
  EXPECT_NEAR(a.Zbar, (12.0 * 100 + 8.0 * c) / (100.0 + c), 1e-4);
  EXPECT_NEAR(a.AverageAtomicWeight, (24.305 + 15.999) / 2, 1e-3);
  EXPECT_EQ(a.ElementPercents[1], 100.0f);  // no oxygen channel to add to
}

TEST(Summary, OxideModeAddsCalculatedOxygenToTheOxygenChannel) {
  ChemFixture f;
  Standard s = standard(f, "mg2sio4", 1);
  ASSERT_EQ(s.sample.OxygenChannel, 3);
  const float stored = s.analysis.ElementPercents[3];
  ASSERT_TRUE(ZAFCalZbar(f.ctx, 5.0f, s.analysis, s.sample));
  const AnalysisRecord& a = s.analysis;
  EXPECT_EQ(a.ElementPercents[3], stored + 5.0f);
  EXPECT_EQ(a.TotalOxygen, stored + 5.0f);
  EXPECT_EQ(a.CalculatedOxygen, 5.0f);
  EXPECT_NEAR(a.ExcessOxygen, stored, 1e-5f);
  EXPECT_NEAR(a.TotalPercent, 105.0f, 1e-4f);
  EXPECT_NEAR(a.Zbar, zbarByDefinition(s.sample, a), 1e-4);
  EXPECT_NEAR(a.AverageAtomicWeight, meanAtomicWeightByDefinition(s.sample, a), 1e-4);
}

TEST(Summary, HalogenEquivalentOxygen) {
  ChemFixture f;
  // Fluorapatite Ca5(PO4)3F in oxide mode, oxygen stored as an element (written with
  // capitals: "po" would read as polonium).
  Standard ap = standard(f, "Ca5(PO4)3F", 1);
  const std::size_t fChannel = 3;  // Ca, P, F, O
  ASSERT_EQ(ap.sample.ElementSymbols[fChannel], "F");
  const float wF = ap.analysis.ElementPercents[fChannel];
  ASSERT_TRUE(ZAFCalZbar(f.ctx, 0.0f, ap.analysis, ap.sample));
  const AnalysisRecord& a = ap.analysis;
  EXPECT_NEAR(a.OxygenFromHalogens, wF * 15.999 / (2 * 18.998), 1e-5);
  EXPECT_NEAR(a.HalogenCorrectedOxygen, a.TotalOxygen - a.OxygenFromHalogens, 1e-6f);
  EXPECT_NEAR(a.TotalOxygen, ap.sample.WeightPercents[4], 1e-6f);
  // Ca 5 x 2 + P 3 x 5 - O 12 x 2 - F 1 = 0.
  EXPECT_NEAR(a.ChargeBalance, 0.0f, 1e-6f);
}

TEST(Summary, ZeroWeightsAndUnloadedArrays) {
  ChemFixture f;
  Standard s = standard(f, "mg2sio4");
  s.analysis.ElementPercents.fill(0.0f);
  ASSERT_TRUE(ZAFCalZbar(f.ctx, 0.0f, s.analysis, s.sample));
  EXPECT_EQ(s.analysis.Zbar, 0.0f);
  EXPECT_EQ(s.analysis.AverageAtomicWeight, 0.0f);
  EXPECT_EQ(s.analysis.TotalPercent, 0.0f);
  EXPECT_TRUE(f.ui.boxes.empty());

  // Element arrays not loaded: atomic weight 0 is a fault, not a NaN.
  Standard u = standard(f, "mg2sio4");
  u.sample.AtomicWeights[2] = 0.0f;
  EXPECT_FALSE(ZAFCalZbar(f.ctx, 0.0f, u.analysis, u.sample));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(f.ui.boxes[0].title, "ZAFCalZbar");
}

TEST(Summary, OxygenChannel) {
  ChemFixture f;
  Sample s;
  s.ChannelCount = 3;
  s.ElementSymbols[1] = "si";
  s.ElementSymbols[2] = " O ";
  s.ElementSymbols[3] = "o";
  ASSERT_TRUE(ZAFGetOxygenChannel(f.ctx, s));
  EXPECT_EQ(s.OxygenChannel, 2);
  s.ElementSymbols[2] = "os";
  s.ChannelCount = 2;  // the "o" of channel 3 is beyond the channels in use
  ASSERT_TRUE(ZAFGetOxygenChannel(f.ctx, s));
  EXPECT_EQ(s.OxygenChannel, 0);
}

TEST(Summary, OxideAndAtomicPercents) {
  ChemFixture f;
  Standard fo = standard(f, "mg2sio4");  // Si, Mg, O
  fo.sample.NumCations[2] = 1;           // MgO (the fixture's default)
  fo.sample.NumOxygens[3] = 0;
  DisplayedPercents p;
  p.OxidePercents.fill(-7.0f);
  ASSERT_TRUE(StanFormCalculateOxideAtomic(f.ctx, fo.sample, p));
  EXPECT_EQ(p.OxidePercents[1], -7.0f);  // not displayed as oxides: left as it was
  EXPECT_NEAR(p.AtomicPercents[1], 100.0 / 7, 1e-4);
  EXPECT_NEAR(p.AtomicPercents[2], 200.0 / 7, 1e-4);
  EXPECT_NEAR(p.AtomicPercents[3], 400.0 / 7, 1e-4);

  fo.sample.DisplayAsOxide = -1;
  ASSERT_TRUE(StanFormCalculateOxideAtomic(f.ctx, fo.sample, p));
  // SiO2 42.71 %, MgO 57.29 % by hand.
  const double mw = 2 * 24.305 + 28.085 + 4 * 15.999;
  EXPECT_NEAR(p.OxidePercents[1], 100 * (28.085 + 2 * 15.999) / mw, 1e-3);
  EXPECT_NEAR(p.OxidePercents[2], 100 * 2 * (24.305 + 15.999) / mw, 1e-3);
  EXPECT_NEAR(p.OxidePercents[1] + p.OxidePercents[2], 100.0f, 1e-3f);

  // All weights 0: the atomic-percent refusal passes through.
  Sample empty = fo.sample;
  empty.WeightPercents.fill(0.0f);
  EXPECT_FALSE(StanFormCalculateOxideAtomic(f.ctx, empty, p));
  EXPECT_EQ(f.ui.boxLines(), std::vector<std::string>{"ConvertWeightToAtom: Bad atomic sum =  0"});
}

TEST(Summary, ExcessOxygenOfAnOxideStandard) {
  ChemFixture f;
  // MgO with exactly its stoichiometric oxygen stored as an element.
  Standard mgo = standard(f, "mgo");  // Mg (channel 1), O (channel 2)
  const float mg = mgo.sample.WeightPercents[1];
  mgo.sample.WeightPercents[2] = *ConvertElmToOxd(f.ctx, mg, "mg", 1, 1) - mg;
  mgo.sample.DisplayAsOxide = -1;
  Sample mode = mgo.sample;
  DisplayedPercents p;
  p.OxidePercents[2] = 99.0f;
  ASSERT_TRUE(StanFormCalculateExcessOxygen(f.ctx, mgo.analysis, mode, mgo.sample, p));
  EXPECT_EQ(mode.OxideOrElemental, 2);
  EXPECT_EQ(mgo.analysis.ExcessOxygen, 0.0f);
  EXPECT_EQ(mgo.analysis.TotalOxygen, mgo.sample.WeightPercents[2]);
  EXPECT_EQ(mgo.analysis.CalculatedOxygen, mgo.analysis.TotalOxygen);
  EXPECT_EQ(mgo.analysis.HalogenCorrectedOxygen, 0.0f);
  EXPECT_EQ(p.OxidePercents[2], 0.0f);
  SummaryTexts t;
  ASSERT_TRUE(ZAFCalZbarLoadText(f.ctx, t, mgo.analysis));
  EXPECT_EQ(t.LabelExcess, "    .000");

  // Fe2O3 defined as FeO: about 10 % excess oxygen, shown in the oxygen row.
  Standard hem = standard(f, "fe2o3");  // Fe, O
  hem.sample.DisplayAsOxide = -1;
  Sample feo = hem.sample;
  feo.NumCations[1] = 1;
  feo.NumOxygens[1] = 1;
  ASSERT_TRUE(StanFormCalculateExcessOxygen(f.ctx, hem.analysis, feo, hem.sample, p));
  const double fe = hem.sample.WeightPercents[1];
  const double want = hem.sample.WeightPercents[2] - fe * 15.999 / 55.845;
  EXPECT_NEAR(hem.analysis.ExcessOxygen, want, 1e-3);
  EXPECT_NEAR(hem.analysis.CalculatedOxygen, fe * 15.999 / 55.845, 1e-3);
  EXPECT_EQ(p.OxidePercents[2], hem.analysis.ExcessOxygen);
  ASSERT_TRUE(ZAFCalZbarLoadText(f.ctx, t, hem.analysis));
  EXPECT_EQ(t.LabelExcess, "  10.019");
  EXPECT_EQ(t.LabelCalculated, "  20.038");
  EXPECT_EQ(t.LabelTotalOxygen, "  30.057");

  // Not displayed as oxides, or no oxygen element: nothing happens.
  AnalysisRecord untouched;
  untouched.ExcessOxygen = 4.0f;
  Standard plain = standard(f, "fe2o3", 1);
  Sample m2 = plain.sample;
  ASSERT_TRUE(StanFormCalculateExcessOxygen(f.ctx, untouched, m2, plain.sample, p));
  EXPECT_EQ(untouched.ExcessOxygen, 4.0f);
  EXPECT_EQ(m2.OxideOrElemental, 1);  // as built, not switched
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(Summary, LoadTextNegativeAndLargeValues) {
  ChemFixture f;
  AnalysisRecord a;
  a.ExcessOxygen = -1.5f;
  a.TotalPercent = 12345.678f;
  SummaryTexts t;
  ASSERT_TRUE(ZAFCalZbarLoadText(f.ctx, t, a));
  EXPECT_EQ(t.LabelExcess, "  -1.500");
  EXPECT_EQ(t.LabelTotal, "12345.678");  // a minimum width: nothing is cut
  a.Zbar = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(ZAFCalZbarLoadText(f.ctx, t, a));
  EXPECT_EQ(t.LabelExcess, "  -1.500");  // fields kept when formatting fails
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].title, "ZAFCalZbarLoadText");
}

}  // namespace
}  // namespace korvant
