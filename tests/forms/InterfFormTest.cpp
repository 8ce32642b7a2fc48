#include <gtest/gtest.h>

#include "chem/Formula.h"
#include "core/Format.h"
#include "forms/FormInterf.h"
#include "forms/FormXray.h"
#include "forms/MainFixture.h"

namespace korvant {
namespace {

using test::MainProgram;
using test::StandardOf;

class InterfWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    p.startWithNewDb();
    p.add(StandardOf(p.ctx, 1, "Molybdenite", {{"mo", 59.94f}, {"s", 40.06f}}));
    p.select({1});
    ASSERT_TRUE(InterfLoad(p.ctx, form)) << testing::PrintToString(p.ui.boxLines());
  }
  MainProgram p;
  FormInterf form;
};

TEST_F(InterfWindow, LoadsTheSelectedStandardWithTheDefaultSettings) {
  EXPECT_EQ(form.Working.Name, "Molybdenite");
  EXPECT_EQ(form.ElementItems, (std::vector<std::string>{"mo", "s"}));
  EXPECT_EQ(form.ElementIndex, 0);
  EXPECT_TRUE(form.AllElements);
  EXPECT_FALSE(form.ElementEnabled);
  EXPECT_EQ(form.Mode, PositionMode::OnPeak);
  EXPECT_EQ(form.TextRangeFraction, " .05");
  EXPECT_EQ(form.TextPeakWidth, " .08");
  EXPECT_EQ(form.TextMinimumOverlap, " .1");
  EXPECT_EQ(form.TextPha, " 4");
  EXPECT_NE(form.TextComposition.find("Molybdenite"), std::string::npos);

  InterfSetAllElements(form, false);
  EXPECT_TRUE(form.ElementEnabled && form.SpinEnabled);
  InterfSpin(form, true);  // up from the first: the last
  EXPECT_EQ(form.ElementIndex, 1);
  InterfSpin(form, false);  // down from the last: the first
  EXPECT_EQ(form.ElementIndex, 0);
  EXPECT_TRUE(form.SpinEnabled);
}

TEST_F(InterfWindow, CalculateChecksItsSettingsInOrder) {
  const struct {
    const char *range, *width, *overlap, *pha, *message;
  } cases[] = {
      {"0.6", "0.08", "0.1", "4",
       "Xray database search range fraction is out of range. Must be between 0.01 and 0.50."},
      {"0.05", "0.005", "0.1", "4",
       "LiF peak width is out of range. Must be between 0.01 and 0.50."},
      {"0.05", "0.08", "51", "4", "Minimum overlap is out of range. Must be between 0.01 and 50."},
      {"0.05", "0.08", "0.1", "0",
       "PHA discrimination is out of range. Must be between 1 and 100."},
  };
  for (const auto& c : cases) {
    p.ui.boxes.clear();
    form.TextRangeFraction = c.range;
    form.TextPeakWidth = c.width;
    form.TextMinimumOverlap = c.overlap;
    form.TextPha = c.pha;
    EXPECT_FALSE(InterfSave(p.ctx, form));
    EXPECT_EQ(p.ui.boxLines(), std::vector<std::string>{std::string("InterfSave: ") + c.message});
    EXPECT_EQ(p.takeLog(), "");
  }
}

TEST_F(InterfWindow, CalculateWritesTheReportAndKeepsTheSettings) {
  form.TextMinimumOverlap = "1";
  ASSERT_TRUE(InterfSave(p.ctx, form)) << testing::PrintToString(p.ui.boxLines());
  const std::string log = p.takeLog();
  EXPECT_EQ(log.substr(0, 51), "\r\nOn Peak Interferences for : St    1 Molybdenite\r\n");
  EXPECT_NE(log.find("For  S ka      PET at "), std::string::npos) << log;
  EXPECT_NE(log.find("  Interference by Mo La1           at "), std::string::npos) << log;
  EXPECT_EQ(p.ctx.xray.Interference.MinimumOverlap, 1.0f);
  // The positions were written into the interference sample, on spectrometer 1.
  EXPECT_EQ(form.Working.SpectrometerNumbers[2], 1);
  EXPECT_GT(form.Working.OnPeakPositions[2], 0.0f);
  // The X-ray window's range follows the last channel's search window.
  EXPECT_NEAR(p.ctx.xray.Window.StopAngstroms / p.ctx.xray.Window.StartAngstroms, 1.05 / 0.95,
              1e-4);

  // Selected Element on S only: one header.
  InterfSetAllElements(form, false);
  form.ElementIndex = 1;
  form.Mode = PositionMode::LowOffPeak;
  ASSERT_TRUE(InterfSave(p.ctx, form));
  const std::string one = p.takeLog();
  EXPECT_NE(one.find("Lo Peak Interferences for : "), std::string::npos);
  EXPECT_EQ(one.find("For Mo"), std::string::npos) << one;
  EXPECT_NE(one.find("For  S ka"), std::string::npos) << one;
}

TEST_F(InterfWindow, SelectedSpecifiedElementCalculatesEveryAnalysedElement) {
  Sample record;
  ASSERT_TRUE(FormulaWeightToSample(p.ctx, "mo55s40fe5", record));
  ASSERT_EQ(record.ChannelCount, 3);
  record.AnalyzedChannelCount = 2;  // the last element specified, not analysed
  ASSERT_TRUE(InterfLoadWeight(p.ctx, form, &record));
  EXPECT_EQ(form.ElementItems.size(), 3u);
  InterfSetAllElements(form, false);
  form.ElementIndex = 2;
  ASSERT_TRUE(InterfSave(p.ctx, form)) << testing::PrintToString(p.ui.boxLines());
  const std::string log = p.takeLog();
  for (int c = 1; c <= 3; ++c) {
    const std::string header =
        "\r\nFor " + FormatText(form.Working.DisplaySymbols[c], kAlign2) + " ";
    EXPECT_EQ(log.find(header) != std::string::npos, c <= 2) << c << log;
  }

  // A cancelled weight dialog resets the sample and nothing else.
  const auto items = form.ElementItems;
  ASSERT_TRUE(InterfLoadWeight(p.ctx, form, nullptr));
  EXPECT_EQ(form.Working.ChannelCount, 0);
  EXPECT_EQ(form.ElementItems, items);
}

TEST_F(InterfWindow, LoadXrayDatabaseAroundTheSelectedLine) {
  FormXray xray;
  form.TextRangeFraction = "0.7";
  EXPECT_FALSE(InterfLoadXrayDatabase(p.ctx, form, xray));
  EXPECT_TRUE(p.ui.hasBox(
      "InterfLoadXrayDatabase",
      "Xray database search range fraction is out of range. Must be between 0.01 and 0.50."));
  form.TextRangeFraction = "0.02";
  form.ElementIndex = 1;  // S ka, 5.373 A
  ASSERT_TRUE(InterfLoadXrayDatabase(p.ctx, form, xray));
  EXPECT_EQ(p.ctx.xray.Interference.RangeFraction, 0.02f);
  EXPECT_NEAR(std::stof(xray.TextStartAngstroms), 5.3734 * 0.98, 1e-3);
  EXPECT_FALSE(xray.AbsorptionEdges);
  bool sulfur = false;
  for (const ListEntry& e : xray.List.entries()) sulfur = sulfur || e.Text.substr(0, 6) == "S  Ka1";
  EXPECT_TRUE(sulfur);
}

TEST(InterfLoad, EmptyStandardListIsRefused) {
  MainProgram p;
  p.startWithNewDb();
  FormInterf form;
  EXPECT_FALSE(InterfLoad(p.ctx, form));
  EXPECT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"InterfLoad: No standards entered in standard database yet"});
}

}  // namespace
}  // namespace korvant
