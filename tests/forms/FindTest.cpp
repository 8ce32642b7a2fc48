// The Find Standards and Find Standard controllers: loading, the refusals of the limits and
// the element, the log lines of a search, the remembered element and the clipboard text.
#include <gtest/gtest.h>

#include "forms/FormFind.h"
#include "forms/FormFind2.h"
#include "forms/MainFixture.h"

namespace korvant::test {
namespace {

class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    p.startWithNewDb();
    p.add(StandardOf(p.ctx, 1, "Iron", {{"fe", 100.0f}}));
    p.add(StandardOf(p.ctx, 3, "Quartz", {{"si", 46.74f}, {"o", 53.26f}}));
    p.add(StandardOf(p.ctx, 12, "Fayalite", {{"fe", 54.81f}, {"si", 13.78f}, {"o", 31.41f}}));
    ASSERT_TRUE(FindLoad(p.ctx, form));
    p.ui.boxes.clear();
  }
  bool search(const std::string& element, const std::string& low, const std::string& high) {
    form.ComboElement = element;
    form.TextLow = low;
    form.TextHigh = high;
    return FindStandards(p.ctx, form);
  }

  MainProgram p;
  FormFind form;
};

TEST_F(Find, FirstOpeningSelectsIronAndTheNextOneTheLastElementSearched) {
  EXPECT_EQ(form.ComboElementItems.size(), 100u);
  EXPECT_EQ(form.ComboElementItems.front(), "h");
  EXPECT_EQ(form.ComboElement, "fe");
  EXPECT_EQ(form.ComboElementIndex, 25);
  EXPECT_EQ(form.TextLow, " 0");
  EXPECT_EQ(form.TextHigh, " 100");

  ASSERT_TRUE(search("Si", "10", "50"));
  form.TextLow = "7";
  ASSERT_TRUE(FindLoad(p.ctx, form));
  EXPECT_EQ(form.ComboElement, "si");
  EXPECT_EQ(form.ComboElementIndex, 13);
  EXPECT_EQ(form.TextLow, " 0");
}

// Blanks in the symbol are ignored, wherever they stand.
TEST_F(Find, BlanksInTheSymbolAreIgnored) {
  ASSERT_TRUE(search(" F e", "0", "100")) << testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(form.ListStandards.count(), 2);
  EXPECT_EQ(FoundStandardNumber(form.ListStandards, 0), 12);
}

TEST_F(Find, LimitsZeroAndHundredListEveryStandardWithTheElement) {
  ASSERT_TRUE(search("fe", " 0", " 100"));
  EXPECT_EQ(p.takeLogLines(),
            (std::vector<std::string>{"", "Searching standard database for element fe..."}));
  ASSERT_EQ(form.ListStandards.count(), 2);
  EXPECT_EQ(form.ListStandards.entry(0).Text, "fe =   54.810   12 Fayalite");
  EXPECT_EQ(form.ListStandards.entry(1).Text, "fe =  100.000    1 Iron");
  EXPECT_EQ(FoundStandardNumber(form.ListStandards, 0), 12);
  EXPECT_EQ(FoundStandardNumber(form.ListStandards, 2), 0);

  CopyListToClipboard(p.ui, 1, form.ListStandards);
  EXPECT_EQ(p.ui.clipboard, "fe =   54.810   12 Fayalite\r\nfe =  100.000    1 Iron\r\n");
  form.ListStandards.setSelected(1, true);
  CopyListToClipboard(p.ui, 2, form.ListStandards);
  EXPECT_EQ(p.ui.clipboard, "fe =  100.000    1 Iron\r\n");
}

TEST_F(Find, RefusalsNameTheValueAndSearchNothing) {
  ASSERT_TRUE(search("o", "0", "100"));
  p.takeLog();
  const auto before = form.ListStandards.entries().size();
  struct Case {
    const char *element, *low, *high, *message;
  };
  const Case cases[] = {
      {"xx", "0", "100", "Element xx is not a valid element symbol"},
      {"", "0", "100", "Element  is not a valid element symbol"},
      {"fe", "5", "5", "Low weight limit equals high weight limit"},
      {"fe", "0", "150", "High weight limit of  150 is out of range. Must be between 0 and 100."},
      {"fe", "-1", "50", "Low weight limit of -1 is out of range. Must be between 0 and 100."},
      {"fe", "100.5", "50",
       "Low weight limit of  100.5 is out of range. Must be between 0 and 100."},
      {"fe", "0", "-.5", "High weight limit of -.5 is out of range. Must be between 0 and 100."},
  };
  for (const Case& c : cases) {
    p.ui.boxes.clear();
    EXPECT_FALSE(search(c.element, c.low, c.high)) << c.message;
    EXPECT_EQ(p.ui.boxLines(),
              std::vector<std::string>{std::string("FindStandards: ") + c.message});
    EXPECT_EQ(p.takeLog(), "") << c.message;
    EXPECT_EQ(form.ListStandards.entries().size(), before);
  }
  // A refused element is not remembered; a valid one is, even when its limits are refused.
  ASSERT_TRUE(FindLoad(p.ctx, form));
  EXPECT_EQ(form.ComboElement, "fe");
}

TEST_F(Find, LowAboveHighSearchesAndFindsNothing) {
  EXPECT_FALSE(search(" FE ", "60", "40"));
  EXPECT_EQ(p.takeLogLines(),
            (std::vector<std::string>{"", "Searching standard database for element  FE ..."}));
  EXPECT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"StandardFindStandard: No standards matching the element "
                                     "symbol and composition range were found"});
}

TEST_F(Find, FindStandardSelectsAsTheAnalystTypes) {
  FormFind2 find2;
  const ListModel& main = p.ctx.windows.StandardList;
  for (auto [typed, number] : {std::pair{"q", 3}, {"qua", 3}, {"FAY", 12}, {"", 1}}) {
    EXPECT_EQ(Find2TextChange(p.ctx, find2, typed), number) << typed;
    EXPECT_EQ(main.entry(main.currentIndex()).ItemData, number) << typed;
    EXPECT_EQ(main.selectedCount(), 1);
  }
  EXPECT_EQ(Find2TextChange(p.ctx, find2, "quartzite"), 0);
  EXPECT_EQ(main.entry(main.currentIndex()).ItemData, 1);  // unchanged
  EXPECT_EQ(find2.TextStandardString, "quartzite");
}

}  // namespace
}  // namespace korvant::test
