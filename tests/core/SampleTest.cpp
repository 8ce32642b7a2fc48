#include <gtest/gtest.h>

#include "core/Sample.h"
#include "support/ScriptedUi.h"

namespace korvant {
namespace {

TEST(Sample, InitSampleResetsEverythingButTheTinyBeamSize) {
  test::ScriptedUi ui;
  Sample s;
  s.Name = "Forsterite";
  s.Description = "synthetic";
  s.DisplayAsOxide = -1;
  s.ChannelCount = 3;
  s.ElementSymbols[40] = "fe";
  s.WeightPercents[2] = 12.5f;
  s.LineStatus[50] = -1;
  ASSERT_TRUE(InitSample(ui, s));
  EXPECT_EQ(s.ChannelCount, 0);
  EXPECT_TRUE(s.Name.empty());
  EXPECT_TRUE(s.Description.empty());
  EXPECT_EQ(s.DisplayAsOxide, 0);
  EXPECT_TRUE(s.ElementSymbols[40].empty());
  EXPECT_EQ(s.WeightPercents[2], 0.0f);
  EXPECT_EQ(s.LineStatus[50], 0);
  EXPECT_EQ(s.BeamSize, 1.0e-8f);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(Sample, InitElementRefusesChannelsOutside1To40AndChangesNothing) {
  for (int bad : {0, 41, -1}) {
    test::ScriptedUi ui;
    Sample s;
    s.ElementSymbols[1] = "si";
    Sample before = s;
    EXPECT_FALSE(InitElement(ui, bad, s));
    EXPECT_TRUE(s == before);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "InitElement");
    EXPECT_EQ(ui.boxes[0].text, "Invalid channel number");
  }
  test::ScriptedUi ui;
  Sample s;
  s.ElementSymbols[40] = "si";
  s.Charges[40] = 4;
  s.ElementSymbols[39] = "o";
  EXPECT_TRUE(InitElement(ui, 40, s));
  EXPECT_TRUE(s.ElementSymbols[40].empty());
  EXPECT_EQ(s.Charges[40], 0.0f);
  EXPECT_EQ(s.ElementSymbols[39], "o");
}

TEST(Sample, CopyIsDeep) {
  Sample a;
  a.Name = "Quartz";
  a.ElementSymbols[1] = "si";
  Sample b = a;
  b.Name = "Changed";
  b.ElementSymbols[1] = "o";
  EXPECT_EQ(a.Name, "Quartz");
  EXPECT_EQ(a.ElementSymbols[1], "si");
}

TEST(Sample, OxideFormulaRule) {
  struct Case {
    const char* sym;
    int cat, oxd;
    const char* want;
  } cases[] = {{"Si", 1, 2, "SiO2"}, {"Al", 2, 3, "Al2O3"}, {"Fe", 1, 1, "FeO"},
               {"Cu", 1, 0, "Cu"},   {"K", 2, 1, "K2O"},    {"Fe", 2, 0, "Fe2"}};
  for (const auto& c : cases) EXPECT_EQ(OxideFormula(c.sym, c.cat, c.oxd), c.want) << c.sym;
}

TEST(Array1, CheckedOneBasedAccess) {
  ChannelArray<int> a;
  a[1] = 7;
  a[40] = 9;
  EXPECT_EQ(a.at(1), 7);
  EXPECT_THROW(a[0], std::out_of_range);
  EXPECT_THROW(a[41], std::out_of_range);
}

}  // namespace
}  // namespace korvant
