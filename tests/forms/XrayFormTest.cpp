#include <gtest/gtest.h>

#include "forms/FormXray.h"
#include "forms/MainFixture.h"
#include "forms/XrayTables.h"
#include "matrix/ZafOptions.h"

namespace korvant {
namespace {

using test::MainProgram;

class XrayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    p.start(std::nullopt);
    ASSERT_TRUE(XrayGetDatabase(p.ctx, form)) << testing::PrintToString(p.ui.boxLines());
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const ListEntry& e : form.List.entries()) t.push_back(e.Text);
    return t;
  }
  MainProgram p;
  FormXray form;
};

TEST_F(XrayWindow, OpensOnTheDefaultRange) {
  EXPECT_EQ(p.ctx.xray.Window.StartAngstroms, 9.8f);
  EXPECT_EQ(p.ctx.xray.Window.StopAngstroms, 10.1f);
  EXPECT_EQ(form.TextStartAngstroms, " 9.8");
  EXPECT_EQ(form.TextStopAngstroms, " 10.1");
  EXPECT_EQ(form.TextKeV, " 15");
  EXPECT_EQ(form.TextMinimumIntensity, " .5");  // MinimumKLMDisplay of QUELLMRK.INI
  EXPECT_FALSE(form.GraphSelectedEnabled);
  ASSERT_EQ(form.ElementItems.size(), 100u);
  EXPECT_EQ(form.ElementItems[25], "Fe");
  ASSERT_GT(form.List.count(), 10);
  for (int i = 0; i < form.List.count(); ++i) {
    const XrayRow& r = form.Rows[static_cast<std::size_t>(i)];
    EXPECT_EQ(form.List.entry(i).ItemData, r.AtomNum);
    EXPECT_GT(r.Lambda, 9.8f);
    EXPECT_LT(r.Lambda, 10.1f);
    if (r.Order == 1) {
      EXPECT_EQ(form.List.entry(i).Text.substr(12, 4), "    ");
    }
    if (r.Order == 2) {
      EXPECT_EQ(form.List.entry(i).Text.substr(12, 4), "II  ");
    }
  }
}

TEST_F(XrayWindow, NewRangeChecksItsBoxesInOrderAndKeepsTheListOnARefusal) {
  const auto before = Texts();
  const struct {
    const char *minimum, *kev, *start, *stop, *message;
  } cases[] = {
      {"0.001", "15", "9.8", "10.1",
       "Minimum KLM intensity out of range. Must be between 0.005 and 100."},
      {"abc", "15", "9.8", "10.1",
       "Minimum KLM intensity out of range. Must be between 0.005 and 100."},
      {"0.5", "51", "9.8", "10.1", "Kilovolts value is out of range. Must be between 1 and 50."},
      {"0.5", "15", "0.4", "10.1",
       "Minimum angstroms value is out of range. Must be between 0.5 and 200."},
      {"0.5", "15", "9.8", "200.5",
       "Maximum angstroms value is out of range. Must be between 0.5 and 200."},
  };
  for (const auto& c : cases) {
    p.ui.boxes.clear();
    form.TextMinimumIntensity = c.minimum;
    form.TextKeV = c.kev;
    form.TextStartAngstroms = c.start;
    form.TextStopAngstroms = c.stop;
    EXPECT_FALSE(XrayLoadNewRange(p.ctx, form));
    EXPECT_EQ(p.ui.boxLines(),
              std::vector<std::string>{std::string("XrayLoadNewRange: ") + c.message});
    EXPECT_EQ(Texts(), before);
    EXPECT_EQ(p.ctx.matrix.Conditions.KiloVolts, 15.0f);
  }
}

// The window keeps its own kilovolts: Load New Range leaves the analytical conditions (and
// the listings' header) as they were, and the window opened again keeps its voltage.
TEST_F(XrayWindow, NewRangeKeepsItsOwnKilovoltsAndReversedRangeGivesTheSameList) {
  form.TextMinimumIntensity = "1";
  form.TextKeV = "20";
  form.TextStartAngstroms = "10.1";
  form.TextStopAngstroms = "9.8";
  p.ctx.matrix.FactorsNeedUpdate = false;
  ASSERT_TRUE(XrayLoadNewRange(p.ctx, form));
  EXPECT_EQ(p.ctx.matrix.Conditions.KiloVolts, 15.0f);
  EXPECT_FALSE(p.ctx.matrix.FactorsNeedUpdate);
  EXPECT_EQ(form.KiloVolts, 20.0f);
  ASSERT_TRUE(XrayGetDatabase(p.ctx, form));
  EXPECT_EQ(form.TextKeV, " 20");
  const auto reversed = Texts();
  form.TextStartAngstroms = "9.8";
  form.TextStopAngstroms = "10.1";
  ASSERT_TRUE(XrayLoadNewRange(p.ctx, form));
  EXPECT_EQ(Texts(), reversed);
  EXPECT_EQ(p.ctx.xray.Window.MinimumIntensity, 1.0f);

  // Edges on: the L3 edge of Se (9.99 A) appears whatever its intensity.
  form.AbsorptionEdges = true;
  ASSERT_TRUE(XrayLoadNewRange(p.ctx, form));
  EXPECT_EQ(p.ctx.xray.Window.AbsorptionEdges, 1);
  bool edge = false;
  for (const std::string& t : Texts()) edge = edge || t.substr(44, 3) == "ABS";
  EXPECT_TRUE(edge);
}

TEST_F(XrayWindow, HighlightAndCopy) {
  form.ComboElement = " mg ";
  XrayHighlightElement(form);
  ASSERT_GT(form.List.selectedCount(), 0);
  for (const ListEntry& e : form.List.entries()) EXPECT_EQ(e.Selected, e.Text.substr(0, 2) == "Mg");
  ASSERT_TRUE(XrayCopyList(p.ctx, form, 2));
  std::string selected;
  for (const ListEntry& e : form.List.entries())
    if (e.Selected) selected += e.Text + "\r\n";
  EXPECT_EQ(p.ui.clipboard, selected);
  ASSERT_TRUE(XrayCopyList(p.ctx, form, 1));
  EXPECT_EQ(p.ui.clipboard.size() - selected.size() > 0,
            form.List.count() > form.List.selectedCount());

  form.ComboElement = "Qq";
  XrayHighlightElement(form);
  EXPECT_EQ(form.List.selectedCount(), 0);
}

TEST(XrayDatabaseWindow, MissingDatabaseIsReportedAndTheWindowNotShown) {
  MainProgram p;
  p.start(std::nullopt);
  std::filesystem::remove(p.home() + "XRAY.MDB");
  FormXray form;
  EXPECT_FALSE(XrayGetDatabase(p.ctx, form));
  EXPECT_FALSE(form.Open);
  ASSERT_EQ(p.ui.boxes.size(), 1u);
  EXPECT_EQ(p.ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(p.ui.boxes[0].title, "XrayLoadDatabase");
}

class XrayTables : public ::testing::Test {
 protected:
  void SetUp() override { p.start(std::nullopt); }
  MainProgram p;
};

TEST_F(XrayTables, UnitQuestionChoosesTheTableAndCancelWritesNothing) {
  p.ui.answers = {Answer::Cancel};
  EXPECT_FALSE(XrayGetTable(p.ctx, XrayTable::Emission));
  EXPECT_EQ(p.takeLog(), "");
  ASSERT_EQ(p.ui.questions.size(), 1u);
  EXPECT_EQ(p.ui.questions[0].title, "XrayGetTable");
  EXPECT_EQ(p.ui.questions[0].text, "Display the x-ray table values in angstrom units?");

  p.ui.answers = {Answer::Yes};
  ASSERT_TRUE(XrayGetTable(p.ctx, XrayTable::Emission));
  auto lines = p.takeLogLines();
  ASSERT_EQ(lines.size(), 104u);  // break, title, heading, 100 elements, line end
  EXPECT_EQ(lines[1], "Table of Emission Angstroms");
  EXPECT_EQ(lines[2], " Element       Ka       Kb       La       Lb       Ma       Mb ");
  EXPECT_EQ(lines[3], "       H                                                       ");
  EXPECT_EQ(lines[4], "      He                                                       ");
  EXPECT_EQ(lines[28].substr(0, 27), "      Fe   1.9374   1.7567 ");

  p.ui.answers = {Answer::No};
  ASSERT_TRUE(XrayGetTable(p.ctx, XrayTable::Edge));
  lines = p.takeLogLines();
  EXPECT_EQ(lines[1], "Table of Edge Energies (KeV)");
  EXPECT_EQ(lines[2].substr(0, 36), " Element        k       l1       l2 ");
  EXPECT_EQ(lines[28].substr(0, 18), "      Fe  7.11200 ");

  ASSERT_TRUE(XrayGetTable(p.ctx, XrayTable::FluorescentYield));  // no question
  lines = p.takeLogLines();
  EXPECT_EQ(lines[1], "Table of Fluorescent Yields");
}

TEST_F(XrayTables, MacTableOfOxygenListsEveryAbsorber) {
  p.ui.inputs = {std::string("o")};
  ASSERT_TRUE(XrayGetTable(p.ctx, XrayTable::Mac));
  const auto lines = p.takeLogLines();
  ASSERT_GE(lines.size(), 105u);
  EXPECT_EQ(lines[1], "Table of MACs (mass absorption coefficients) from " +
                          MacTablePath(p.ctx, p.ctx.matrix.Options.MACTypeFlag));
  EXPECT_EQ(lines[2], "Emitting Element: O");
  EXPECT_EQ(lines[3], "Absorber       Ka       Kb       La       Lb       Ma       Mb ");
  EXPECT_EQ(lines[4].substr(0, 9), "       H ");
  EXPECT_EQ(lines[103].substr(0, 9), "      Fm ");
  // Oxygen has no L or M lines: those cells are blank.
  EXPECT_EQ(lines[30].substr(27), std::string(36, ' '));
  EXPECT_NE(lines[30].substr(9, 8), "        ");

  p.ui.inputs = {std::string("")};
  EXPECT_FALSE(XrayGetTable(p.ctx, XrayTable::Mac));
  p.ui.inputs = {std::string("Qq")};
  EXPECT_FALSE(XrayGetTable(p.ctx, XrayTable::Mac));
  EXPECT_TRUE(p.ui.hasBox("XrayGetMACTable", "Invalid element symbol"));
  EXPECT_EQ(p.takeLog(), "");
}

}  // namespace
}  // namespace korvant
