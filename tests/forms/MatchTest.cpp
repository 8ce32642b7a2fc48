// The Match Standards controller: loading (threshold, the main list's standard as the
// unknown), the weight-percent dialog, the refusal of an empty unknown and the log lines.
#include <gtest/gtest.h>

#include "chem/Formula.h"
#include "forms/FormMatch.h"
#include "forms/MainFixture.h"

namespace korvant::test {
namespace {

class Match : public ::testing::Test {
 protected:
  void SetUp() override {
    p.startWithNewDb();
    p.add(StandardOf(p.ctx, 1, "Iron", {{"fe", 100.0f}}));
    p.add(StandardOf(p.ctx, 2, "Iron oxide", {{"fe", 70.0f}, {"o", 30.0f}, {"si", 10.0f}}));
    p.ui.boxes.clear();
  }
  // The weight-percent dialog answered with text (OK), or cancelled (nullopt).
  WeightDialogHook typed(std::optional<std::string> text) {
    return [this, text](FormulaDialog& dialog, Sample& record) {
      if (!text) return FormulaCancel(dialog);
      dialog.Text = *text;
      if (!FormulaSaveWeight(p.ctx, dialog, record)) FormulaCancel(dialog);
    };
  }

  MainProgram p;
  FormMatch form;
};

TEST_F(Match, FirstOpeningSetsTheThresholdAndTakesTheSelectedStandard) {
  ASSERT_TRUE(MatchLoad(p.ctx, form));
  EXPECT_EQ(form.TextMinimumVector, " 40");
  EXPECT_EQ(form.Unknown.ChannelCount, 0);  // nothing selected: no unknown
  EXPECT_EQ(form.TextComposition, "");

  form.TextMinimumVector = "12.5";
  p.select({2});
  ASSERT_TRUE(MatchLoad(p.ctx, form));
  EXPECT_EQ(form.TextMinimumVector, "12.5");  // a value above 0 stays
  EXPECT_EQ(form.Unknown.Number, 2);
  EXPECT_EQ(form.Unknown.ChannelCount, 3);
  EXPECT_EQ(
      form.TextComposition,
      "Iron oxide\r\nfe =    70.00\r\n o =    30.00\r\nsi =    10.00\r\nsum:   110.00\r\n\r\n");

  form.TextMinimumVector = "-3";
  p.ctx.windows.StandardList.clearSelection();
  ASSERT_TRUE(MatchLoad(p.ctx, form));
  EXPECT_EQ(form.TextMinimumVector, " 40");
  EXPECT_EQ(form.Unknown.Number, 2);  // no selection: the unknown stays
}

TEST_F(Match, EnterUnknownTakesTheWeightStringAndCancelChangesNothing) {
  ASSERT_TRUE(MatchLoadWeight(p.ctx, form, typed("fe70o30")));
  EXPECT_EQ(form.Unknown.ChannelCount, 2);
  const std::string shown = form.TextComposition;
  EXPECT_EQ(shown, "fe70o30\r\nFe =    70.00\r\n O =    30.00\r\nsum:   100.00\r\n\r\n");

  EXPECT_FALSE(MatchLoadWeight(p.ctx, form, typed(std::nullopt)));
  EXPECT_EQ(form.Unknown.ChannelCount, 2);
  EXPECT_EQ(form.TextComposition, shown);
  EXPECT_FALSE(MatchLoadWeight(p.ctx, form, nullptr));  // no dialog: as cancelled
  EXPECT_EQ(form.TextComposition, shown);
}

TEST_F(Match, MatchStandardsLogsTheUnknownAndListsUnderTheStatusWindow) {
  ASSERT_TRUE(MatchLoad(p.ctx, form));
  ASSERT_TRUE(MatchLoadWeight(p.ctx, form, typed("fe70o30")));
  ASSERT_TRUE(MatchStandards(p.ctx, form)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_FALSE(p.ui.statusVisible);
  EXPECT_EQ(
      p.takeLogLines(),
      (std::vector<std::string>{"", "Searching standard database for given composition...",
                                "fe70o30", "Fe =    70.00", " O =    30.00", "sum:   100.00", ""}));
  ASSERT_EQ(form.ListStandards.count(), 2);
  EXPECT_EQ(form.ListStandards.entry(0).Text, "v =    10.00    2 Iron oxide");
  EXPECT_EQ(form.ListStandards.entry(1).Text, "v =    30.00    1 Iron");
  EXPECT_EQ(form.Found[1].Value, 30.0f);
}

TEST_F(Match, AnUnknownWithoutElementsIsRefusedBeforeTheDatabaseIsOpened) {
  ASSERT_TRUE(MatchLoad(p.ctx, form));
  p.ctx.db.DatabasePath = p.home() + "MISSING.MDB";  // opening it would be an error box
  EXPECT_FALSE(MatchStandards(p.ctx, form));
  EXPECT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"MatchStandards: No elements in given composition"});
  EXPECT_FALSE(p.ui.statusVisible);
}

}  // namespace
}  // namespace korvant::test
