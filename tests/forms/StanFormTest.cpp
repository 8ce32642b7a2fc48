// Display of standards and the commands of the Standard menu, through the main window's
// plain state and a scripted Ui.
#include <gtest/gtest.h>

#include <algorithm>

#include "MainFixture.h"
#include "app/Log.h"
#include "core/Format.h"
#include "forms/GetCmp.h"
#include "forms/StanFormCommands.h"

namespace korvant::test {
namespace {

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& label) {
  std::vector<std::string> found;
  for (const auto& l : lines)
    if (l.rfind(label, 0) == 0) found.push_back(l);
  return found;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class StanFormTest : public ::testing::Test {
 protected:
  MainProgram p;

  std::vector<std::string> display(int16_t number) {
    EXPECT_TRUE(StanFormCalculate(p.ctx, p.form, number))
        << testing::PrintToString(p.ui.boxLines());
    return p.takeLogLines();
  }
};

TEST_F(StanFormTest, TenElementsMakeTwoColumnGroupsOrOneWithExtendedFormat) {
  p.startWithNewDb();
  p.add(GlassStandard(p.ctx, 7));
  const auto lines = display(7);
  const auto elem = LinesStartingWith(lines, "ELEM: ");
  ASSERT_EQ(elem.size(), 2u);
  EXPECT_EQ(elem[0], "ELEM:     SiO2    TiO2   Al2O3     FeO     MnO     MgO     CaO    Na2O");
  EXPECT_EQ(elem[1], "ELEM:      K2O       O");
  EXPECT_EQ(LinesStartingWith(lines, "XRAY: ")[1], "XRAY:      ka      ka ");
  for (const char* label : {"OXWT: ", "ELWT: ", "KFAC: ", "ZCOR: ", "ATWT: "}) {
    const auto group = LinesStartingWith(lines, label);
    ASSERT_EQ(group.size(), 2u) << label;
    EXPECT_EQ(group[0].size(), 6u + 8 * 8) << label;
    EXPECT_EQ(group[1].size(), 6u + 2 * 8) << label;
  }
  EXPECT_TRUE(LinesStartingWith(lines, "BETA: ").empty());
  EXPECT_TRUE(Contains(lines, "Oxide and Elemental Composition"));
  // The block: an empty line, the description, the composition kind, the summary lines, and
  // each column group after an empty line.
  const auto at = std::find(lines.begin(), lines.end(), "St    7 Basalt glass");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at - 1), "");
  EXPECT_EQ(*(at + 1), "TakeOff =  40   KiloVolts =  15");
  EXPECT_EQ(*(at + 2), "Ten elements, iron as FeO");
  EXPECT_EQ(*(at + 3), "Oxide and Elemental Composition");
  EXPECT_EQ(*(at + 4), "");
  EXPECT_EQ((at + 5)->substr(0, 26), "Average Total Oxygen:     ");
  EXPECT_EQ(p.form.LabelStandard,
            "St    7 Basalt glass\r\nTakeOff =  40   KiloVolts =  15\r\n"
            "Ten elements, iron as FeO");
  EXPECT_EQ(p.form.Summary.LabelTotal, FormatColumn(p.form.Display.Analysis.TotalPercent, kDec3));

  p.ctx.app.ExtendedFormat = true;
  const auto extended = display(7);
  const auto wide = LinesStartingWith(extended, "ELWT: ");
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0].size(), 6u + 10 * 8);
  EXPECT_EQ(
      LinesStartingWith(extended, "ELEM: ")[0],
      "ELEM:     SiO2    TiO2   Al2O3     FeO     MnO     MgO     CaO    Na2O     K2O       O");
}

TEST_F(StanFormTest, ElementalStandardHasNoOxideLine) {
  p.startWithNewDb();
  p.add(AlloyStandard(p.ctx, 3));
  const auto lines = display(3);
  EXPECT_TRUE(Contains(lines, "Elemental Composition"));
  EXPECT_TRUE(LinesStartingWith(lines, "OXWT: ").empty());
  EXPECT_EQ(LinesStartingWith(lines, "ELEM: ")[0], "ELEM:       Au      Cu");
  EXPECT_EQ(LinesStartingWith(lines, "XRAY: ")[0], "XRAY:      ma      ka ");
  EXPECT_EQ(LinesStartingWith(lines, "ELWT: ")[0], "ELWT:   60.050  39.930");
  // The summary lines: the totals and averages of the composition (Zbar by mass fraction,
  // the mean atomic weight by atom fraction, AW from ELEMENTS.DAT: Au 197.2, Cu 63.54).
  const double au = 60.05 / 197.2, cu = 39.93 / 63.54;
  const double zbar = (79 * 60.05 + 29 * 39.93) / 99.98, abar = 99.98 / (au + cu);
  EXPECT_TRUE(Contains(lines,
                       "Average Total Oxygen:         .000     Average Total Weight%:   "
                       "99.980"));
  EXPECT_TRUE(Contains(lines, "Average Calculated Oxygen:    .000     Average Atomic Number:   " +
                                  Format(zbar, kDec3)));
  EXPECT_TRUE(Contains(lines, "Average Excess Oxygen:        .000     Average Atomic Weight: " +
                                  FormatColumn(abar, kDec3)));
  EXPECT_EQ(LinesStartingWith(lines, "ATWT: ")[0],
            "ATWT: " + FormatColumn(100 * au / (au + cu), kDec3) +
                FormatColumn(100 * cu / (au + cu), kDec3));
  // The k-ratio and the total correction factor agree: k x ZAF = the mass fraction.
  const auto& t = p.form.Display.Tables;
  for (int c = 1; c <= 2; ++c)
    EXPECT_NEAR(t.StdKRatios[c] * t.StdChannelFactors[c][1][4],
                p.form.Display.WorkingCopy.WeightPercents[c] / 100.0f, 1e-5);
}

TEST_F(StanFormTest, ChargeBalanceLineOnlyWhenOnAndDashesWithoutIron) {
  p.startWithDefaultDb();
  auto chargeLine = [&](int16_t number) {
    const auto found = LinesStartingWith(display(number), "Average Charge Balance:   ");
    return found.empty() ? std::string() : found[0];
  };
  EXPECT_EQ(chargeLine(202), "");  // off
  p.ctx.app.CalculateChargeBalance = true;
  EXPECT_EQ(chargeLine(202),  // fluorite: Ca2+ and 2 F- balance
            "Average Charge Balance:       .000     Fe+ Atomic Charge:         ----");
  // Chalcopyrite with the element table's charges: Cu 2, Fe 3, S 6 (its oxide SO3).
  EXPECT_EQ(chargeLine(303),
            "Average Charge Balance:      4.250     Fe+ Atomic Charge:        3.000");
}

TEST_F(StanFormTest, HalogenOxygenEquivalentLine) {
  p.startWithDefaultDb();
  const auto lines = display(202);  // fluorite CaF2
  const float f = p.form.Display.WorkingCopy.WeightPercents[2];
  // One oxygen stands for two fluorines: w(F) x AW(O) / (2 AW(F)), AW(F) = 19.00.
  EXPECT_TRUE(Contains(lines, "Oxygen Equiv. from Halogen:" +
                                  FormatText(Format(f * 16.0 / (2 * 19.0), kDec3), kAlign7)));
  EXPECT_TRUE(LinesStartingWith(display(26), "Oxygen Equiv.").empty());
}

TEST_F(StanFormTest, AlphaMethodsAndOutputCalculationsListTheirTables) {
  p.startWithDefaultDb();
  p.ctx.matrix.Options.CorrectionMethod = 3;
  p.ctx.app.CalculateRanges = true;
  p.ctx.app.CalculateAlternativeZbars = true;
  p.ctx.app.CalculateContinuumAbsorption = true;
  const auto lines = display(26);
  EXPECT_TRUE(LinesStartingWith(lines, "WARNING").empty());
  const auto beta = LinesStartingWith(lines, "BETA: ");
  ASSERT_FALSE(beta.empty());
  EXPECT_TRUE(p.form.Display.BetaFactorsCalculated);
  // Every analysed line of the standard has a positive beta on the BETA line.
  for (int c = 1; c <= p.form.Display.WorkingCopy.AnalyzedChannelCount; ++c)
    EXPECT_GT(p.form.Display.Tables.StdBetaFactors[c][1], 0.0f) << c;
  for (const char* start : {"Kanaya-Okayama Range (1972) at ", "Xray Transmission Efficiency",
                            "Characteristic calculations at 5 wavelengths",
                            "Continuum calculations at 5 wavelengths", "Zbar (Mass fraction) = "})
    EXPECT_FALSE(LinesStartingWith(lines, start).empty()) << start;
  EXPECT_GT(p.form.Display.MassZbar, 0.0f);
  p.ctx.matrix.Options.CorrectionMethod = 0;
  p.ctx.app.CalculateRanges = p.ctx.app.CalculateAlternativeZbars = false;
  p.ctx.app.CalculateContinuumAbsorption = false;
  const auto plain = display(26);
  EXPECT_TRUE(LinesStartingWith(plain, "BETA: ").empty());
  EXPECT_TRUE(LinesStartingWith(plain, "Zbar (").empty());
}

TEST_F(StanFormTest, DeleteAsksTwiceForTheDefaultDatabaseAndOnceOtherwise) {
  p.startWithDefaultDb();
  const std::string general =
      "Warning- The user should be aware that deleting a standard composition from the default "
      "Standard Database that is also referenced by a Quellmark Database file, will result in "
      "the Quellmark Database file being unusable. Be sure that the standard to be deleted is "
      "not used by any Quellmark Database files.";
  p.select({26});
  p.ui.answers = {Answer::No};  // the general warning: stop
  EXPECT_FALSE(StanFormDeleteSingleStandard(p.ctx, p.form));
  ASSERT_EQ(p.ui.questions.size(), 1u);
  EXPECT_EQ(p.ui.questions[0].title, "StanFormDeleteSingleStandards");
  EXPECT_EQ(p.ui.questions[0].text, general);
  // An OK/Cancel question with Cancel preselected.
  EXPECT_EQ(p.ui.confirmDefaults, std::vector<bool>{false});
  EXPECT_GT(StandardGetRow(p.ctx, 26), 0);

  p.ui.questions.clear();
  p.ui.answers = {Answer::Yes, Answer::Yes};
  EXPECT_TRUE(StanFormDeleteSingleStandard(p.ctx, p.form));
  ASSERT_EQ(p.ui.questions.size(), 2u);
  EXPECT_EQ(p.ui.questions[1].title, "StandardDeleteRecord");
  EXPECT_EQ(StandardGetRow(p.ctx, 26), 0);
  EXPECT_EQ(p.ctx.windows.StandardList.findItemData(26), -1);

  MainProgram other;
  other.startWithNewDb();
  other.add(AlloyStandard(other.ctx, 3));
  other.select({3});
  other.ui.answers = {Answer::Yes};
  EXPECT_TRUE(StanFormDeleteSingleStandard(other.ctx, other.form));
  ASSERT_EQ(other.ui.questions.size(), 1u);
  EXPECT_EQ(other.ui.questions[0].title, "StandardDeleteRecord");
  EXPECT_EQ(other.ctx.db.StandardIndex.Count, 0);
}

TEST_F(StanFormTest, DeleteRefusesSeveralSelectedAndDeleteSelectedIsAllOrNothing) {
  p.startWithNewDb();
  for (int16_t n : {3, 4, 5}) p.add(AlloyStandard(p.ctx, n));
  p.select({3, 4});
  EXPECT_FALSE(StanFormDeleteSingleStandard(p.ctx, p.form));
  EXPECT_TRUE(p.ui.hasBox("StanFormDeleteSingleStandard",
                          "More than one standard is selected in the standard list. Select a "
                          "single standard and try again."));
  EXPECT_TRUE(p.ui.questions.empty());

  p.select({3, 4, 5});
  p.form.LabelStandard = "shown";
  p.ui.answers = {Answer::Yes, Answer::Cancel};  // no general warning for TEST.MDB
  EXPECT_FALSE(StanFormDeleteSelected(p.ctx, p.form));
  EXPECT_EQ(p.ui.questions.size(), 2u);
  // The Cancel undoes the Yes before it: all three are kept, and the box says so.
  EXPECT_TRUE(p.ui.hasBox("StanFormDeleteSelected", "No standard was deleted: the database " +
                                                        p.home() + "TEST.MDB is as it was."))
      << testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(p.ctx.db.StandardIndex.Count, 3);
  EXPECT_GE(p.ctx.windows.StandardList.findItemData(3), 0);
  EXPECT_GE(p.ctx.windows.StandardList.findItemData(4), 0);
  EXPECT_EQ(p.form.LabelStandard, "");
  EXPECT_EQ(p.form.Caption, "KORVANT For Linux [" + p.home() + "TEST.MDB]");
}

TEST_F(StanFormTest, DeletesKeepTheLogAndNameWhatTheyDeleted) {
  p.startWithNewDb();
  for (int16_t n : {3, 4, 5}) p.add(AlloyStandard(p.ctx, n));
  p.select({5});
  ASSERT_TRUE(MenuStandardList(p.ctx, p.form, 1));
  IODumpLog(p.ctx);
  const std::string listing = p.log.text();
  ASSERT_NE(listing.find("St    5 Cu-Au alloy"), std::string::npos);

  p.select({3, 4});
  p.ui.answers = {Answer::Yes, Answer::Yes};
  ASSERT_TRUE(StanFormDeleteSelected(p.ctx, p.form));
  p.select({5});
  p.ui.answers = {Answer::Yes};
  ASSERT_TRUE(StanFormDeleteSingleStandard(p.ctx, p.form));
  IODumpLog(p.ctx);
  const std::string db = p.home() + "TEST.MDB";
  EXPECT_EQ(p.log.text(), listing + "Standards deleted from " + db +
                              ": 3 Cu-Au alloy, 4 Cu-Au alloy\r\n" + "Standard deleted from " + db +
                              ": 5 Cu-Au alloy\r\n");
}

TEST_F(StanFormTest, ListingStopsWhenTheStatusWindowIsCancelled) {
  p.startWithNewDb();
  for (int16_t n : {3, 12, 40}) p.add(AlloyStandard(p.ctx, n));
  p.select({3});
  p.ui.cancelAfterPumps = 2;  // Cancel pressed while standard 3 is being listed
  EXPECT_FALSE(MenuStandardList(p.ctx, p.form, 2));
  EXPECT_FALSE(p.ui.statusVisible);
  EXPECT_EQ(p.ui.statusTexts, (std::vector<std::string>{"Calculating Standard  3 ( 1 of  3)",
                                                        "Calculating Standard  12 ( 2 of  3)"}));
  const std::string log = p.takeLog();
  EXPECT_NE(log.find("St    3 Cu-Au alloy"), std::string::npos);
  EXPECT_EQ(log.find("St   12"), std::string::npos);
  EXPECT_TRUE(p.ui.boxes.empty());

  p.ui.cancelAfterPumps = -1;
  p.ui.statusTexts.clear();
  p.select({40, 12});
  EXPECT_TRUE(MenuStandardList(p.ctx, p.form, 1));
  EXPECT_EQ(p.ui.statusTexts, (std::vector<std::string>{"Calculating Standard  12 ( 1 of  2)",
                                                        "Calculating Standard  40 ( 2 of  2)"}));
  EXPECT_EQ(p.form.Display.StandardOnDisplay.Number, 40);  // the last one stays
}

TEST_F(StanFormTest, CommandsOnTheListDoNothingWithoutACurrentEntry) {
  p.startWithNewDb();
  p.add(AlloyStandard(p.ctx, 3));
  p.ctx.windows.StandardList.setCurrentIndex(-1);
  ModalDialogs none;
  EXPECT_TRUE(StanFormModify(p.ctx, p.form, none));
  EXPECT_TRUE(StanFormDuplicate(p.ctx, p.form, none));
  EXPECT_TRUE(StanFormDeleteSingleStandard(p.ctx, p.form));
  EXPECT_TRUE(StanFormDeleteSelected(p.ctx, p.form));
  EXPECT_TRUE(StanFormListStandards(p.ctx, p.form, 1));
  EXPECT_TRUE(ListAvailableStandardsDoubleClick(p.ctx, p.form));
  EXPECT_EQ(p.takeLog(), "");
  EXPECT_TRUE(p.ui.boxes.empty());
  EXPECT_TRUE(p.ui.questions.empty());
  EXPECT_EQ(p.ctx.db.StandardIndex.Count, 1);

  // List Standard Names needs none.
  ASSERT_TRUE(StanFormListNames(p.ctx));
  EXPECT_EQ(p.takeLog(), "\r\n   3 Cu-Au alloy\r\n\r\n");
}

// List All needs no current entry: after File Close and a new open none is, and every
// standard is listed all the same. List Selected still lists the selection only.
TEST_F(StanFormTest, ListAllListsEveryStandardWhateverTheSelection) {
  const std::string db = p.startWithNewDb();
  for (int16_t n : {3, 12}) p.add(AlloyStandard(p.ctx, n));
  ASSERT_TRUE(MenuFileClose(p.ctx, p.form));
  p.ui.files.push_back(db);
  ASSERT_TRUE(MenuFileOpen(p.ctx, p.form));
  p.ctx.windows.StandardList.setCurrentIndex(-1);  // the window's list after an open
  p.takeLog();

  ASSERT_TRUE(MenuStandardList(p.ctx, p.form, 2)) << testing::PrintToString(p.ui.boxLines());
  const std::string log = p.takeLog();
  EXPECT_NE(log.find("St    3 Cu-Au alloy"), std::string::npos) << log;
  EXPECT_NE(log.find("St   12 Cu-Au alloy"), std::string::npos) << log;
  EXPECT_TRUE(MenuStandardList(p.ctx, p.form, 1));
  EXPECT_EQ(p.takeLog(), "");
  EXPECT_TRUE(p.ui.boxes.empty());
}

// Standards that cannot be calculated (Cu ka has no overvoltage at 5 kV) show no box each:
// the log names each with its reason, the form keeps them for Show Failures, and one
// summary box closes the listing; boxes show again after it. The front end's summary hook
// takes the place of that box.
TEST_F(StanFormTest, FailedStandardsOfAListingCloseWithOneSummary) {
  p.startWithNewDb();
  p.add(StandardOf(p.ctx, 1, "Silicon", {{"si", 100.0f}}));
  for (int16_t n : {3, 12}) p.add(AlloyStandard(p.ctx, n));
  p.ctx.matrix.Conditions.KiloVolts = 5.0f;
  p.ctx.matrix.FactorsNeedUpdate = true;

  EXPECT_FALSE(MenuStandardList(p.ctx, p.form, 2));
  ASSERT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"List All Standards: 2 of 3 standards could not be "
                                     "calculated. The log names each with its reason; "
                                     "Standard > Show Failures lists them."});
  ASSERT_EQ(p.form.ListFailures.size(), 2u);
  EXPECT_EQ(p.form.ListFailures[0].Number, 3);
  EXPECT_EQ(p.form.ListFailures[1].Name, "Cu-Au alloy");
  const std::string reason = p.form.ListFailures[0].Message;
  EXPECT_EQ(reason.rfind("ElementCheckXray: ", 0), 0u) << reason;
  const std::string log = p.takeLog();
  EXPECT_NE(log.find("St    1 Silicon"), std::string::npos);
  EXPECT_NE(log.find("Standard  3 Cu-Au alloy could not be calculated: " + reason),
            std::string::npos)
      << log;

  // The diversion ended with the listing: a single display shows its box again.
  p.select({12});
  EXPECT_FALSE(ListAvailableStandardsDoubleClick(p.ctx, p.form));
  EXPECT_EQ(p.ui.boxes.size(), 2u);
  EXPECT_EQ(p.ui.boxLines().back(), reason);

  std::vector<std::string> summaries;
  p.form.OnListSummary = [&](const std::string& title, const std::string& text) {
    summaries.push_back(title + ": " + text);
  };
  p.select({1, 12});
  EXPECT_FALSE(MenuStandardList(p.ctx, p.form, 1));
  EXPECT_EQ(p.ui.boxes.size(), 2u);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].rfind("List Selected Standards: 1 of 2 standards", 0), 0u);
  ASSERT_EQ(p.form.ListFailures.size(), 1u);
  EXPECT_EQ(p.form.ListFailures[0].Number, 12);

  // A new database forgets them: their numbers were the old one's.
  ASSERT_TRUE(MenuFileClose(p.ctx, p.form));
  EXPECT_TRUE(p.form.ListFailures.empty());
}

TEST_F(StanFormTest, NewModifyAndDuplicateDisplayAndSelectTheirStandard) {
  p.startWithNewDb();
  p.add(AlloyStandard(p.ctx, 3));
  ModalDialogs dialogs;
  std::function<void(FormGetCmp&)> edit;
  dialogs.Composition = [&](FormGetCmp& form) { edit(form); };

  edit = [&](FormGetCmp& form) {
    form.TextName = "Nickel";
    ASSERT_TRUE(EnterElement(p.ctx, form, 1, "ni", "100"));
    ASSERT_TRUE(GetCmpSaveAll(p.ctx, form));
  };
  ASSERT_TRUE(StanFormNew(p.ctx, p.form, dialogs)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_NE(p.takeLog().find("St    1 Nickel"), std::string::npos);
  const ListModel& list = p.ctx.windows.StandardList;
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.entry(list.currentIndex()).ItemData, 1);
  EXPECT_TRUE(list.entry(list.currentIndex()).Selected);
  EXPECT_EQ(list.selectedCount(), 1);

  // Modify, cancelled: the standard is displayed again all the same.
  p.select({3});
  edit = [](FormGetCmp& form) { GetCmpCancel(form); };
  EXPECT_TRUE(StanFormModify(p.ctx, p.form, dialogs));
  EXPECT_NE(p.takeLog().find("St    3 Cu-Au alloy"), std::string::npos);

  // Duplicate: the next free number.
  edit = [&](FormGetCmp& form) {
    EXPECT_EQ(form.TextNumber, " 2");
    form.TextName = "Cu-Au alloy copy";
    ASSERT_TRUE(GetCmpSaveAll(p.ctx, form));
  };
  ASSERT_TRUE(StanFormDuplicate(p.ctx, p.form, dialogs));
  EXPECT_NE(p.takeLog().find("St    2 Cu-Au alloy copy"), std::string::npos);
  EXPECT_EQ(list.entry(list.currentIndex()).ItemData, 2);
  Sample copy;
  ASSERT_TRUE(StandardGetMDBStandard(p.ctx, 2, copy));
  EXPECT_EQ(copy.WeightPercents[1], 60.05f);

  // Duplicate cancelled: nothing stored, nothing listed.
  edit = [](FormGetCmp& form) { GetCmpCancel(form); };
  EXPECT_FALSE(StanFormDuplicate(p.ctx, p.form, dialogs));
  EXPECT_EQ(p.ctx.db.StandardIndex.Count, 3);
  EXPECT_EQ(p.takeLog(), "");
}

TEST_F(StanFormTest, ANewStandardThatCannotBeCalculatedStillJoinsTheList) {
  p.startWithNewDb();
  p.ctx.matrix.Conditions.KiloVolts = 5;  // below the K edge of iron
  ModalDialogs dialogs;
  dialogs.Composition = [&](FormGetCmp& form) {
    ASSERT_TRUE(EnterElement(p.ctx, form, 1, "fe", "100"));
    ASSERT_TRUE(GetCmpSaveAll(p.ctx, form));
  };
  EXPECT_FALSE(StanFormNew(p.ctx, p.form, dialogs));
  EXPECT_FALSE(p.ui.boxes.empty());  // the overvoltage refusal
  EXPECT_GE(p.ctx.windows.StandardList.findItemData(1), 0);
  EXPECT_EQ(StandardGetNumber(p.ctx), 2);
}

TEST(StanFormListing, IdentificationAndDescriptionLines) {
  Sample s;
  s.Number = 12;
  s.Name = "Albite";
  s.TakeOff = 40;
  s.KiloVolts = 15.5f;
  EXPECT_EQ(TypeLoadString(s), "St   12 Albite");
  EXPECT_EQ(TypeLoadDescription(s), "St   12 Albite\r\nTakeOff =  40   KiloVolts =  15.5");
  s.Description = "Amelia";
  EXPECT_EQ(TypeLoadDescription(s),
            "St   12 Albite\r\nTakeOff =  40   KiloVolts =  15.5\r\nAmelia");
  s.Set = 3;
  s.BeamCurrent = 20;
  s.BeamSize = 0.5f;
  s.Type = 1;
  EXPECT_EQ(TypeLoadString(s), "St   12 Set   3 Albite");
  s.Type = 2;
  EXPECT_EQ(TypeLoadString(s), "Un   12 Albite");
  s.Type = 3;
  EXPECT_EQ(TypeLoadString(s), "Wa   12 Albite");
  s.ColumnConditionMethod = 1;
  s.ColumnConditionString = "HIGHV";
  EXPECT_EQ(TypeLoadDescription(s),
            "Wa   12 Albite\r\nTakeOff =  40   KiloVolts =  15.5    Beam Current =  20   "
            "Beam Size =  .5\r\nColumn Condition Method Specified ( 1), Column Condition String "
            "= HIGHV\r\nAmelia");
}

TEST(StanFormListing, ChannelRangesOfTheColumnGroups) {
  test::ScriptedUi ui;
  Context ctx(ui);
  Sample s;
  s.ChannelCount = 19;
  s.AnalyzedChannelCount = 13;
  struct Case {
    bool extended;
    int type, mode, group, first, last;
  };
  for (const Case& c : std::vector<Case>{{false, 1, 1, 1, 1, 8},
                                         {false, 1, 1, 2, 9, 13},
                                         {false, 1, 2, 3, 17, 19},
                                         {false, 1, 3, 1, 14, 19},
                                         {false, 3, 3, 1, 14, 17},
                                         {false, 3, 3, 2, 18, 19},
                                         {false, 3, 2, 2, 5, 8},
                                         {true, 1, 1, 1, 1, 13},
                                         {true, 1, 2, 1, 1, 19},
                                         {true, 1, 3, 1, 14, 19},
                                         {true, 1, 2, 2, 20, 19}}) {
    ctx.app.ExtendedFormat = c.extended;
    s.Type = static_cast<int16_t>(c.type);
    const ChannelRange r = TypeGetRange(ctx, c.mode, c.group, s);
    EXPECT_EQ(r.First, c.first) << c.mode << " " << c.group;
    EXPECT_EQ(r.Last, c.last) << c.mode << " " << c.group;
  }
}

TEST(StanFormListing, WeightBlock) {
  Sample s;
  s.Name = "Olivine";
  s.ChannelCount = 2;
  s.ElementSymbols[1] = "mg";
  s.ElementSymbols[2] = "si";
  s.XrayLines[1] = "ka";
  s.XrayLines[2] = "ka";
  s.WeightPercents[1] = 34.55f;
  s.WeightPercents[2] = 19.96f;
  EXPECT_EQ(TypeWeight(1, s), "Olivine\r\nmg =    34.55\r\nsi =    19.96\r\nsum:    54.51\r\n\r\n");
  EXPECT_EQ(TypeWeight(2, s),
            "Olivine\r\nmg ka =    34.55\r\nsi ka =    19.96\r\nsum:       54.51\r\n\r\n");
}

}  // namespace
}  // namespace korvant::test
