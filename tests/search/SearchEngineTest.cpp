// The search engine on a small database made by the tests: the element-and-range query with
// its inclusive single-precision limits, the name search of the main list, the match vector
// and the search over the database with its threshold, status window and cancel.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Sqlite.h"
#include "forms/MainFixture.h"
#include "search/FindStandards.h"
#include "search/MatchStandards.h"

namespace korvant::test {
namespace {

// Change the file behind the store's back, as another program may have written it.
void RawDbEdit(const std::string& path, const std::string& sql) {
  Database db(path, OpenMode::ReadWrite);
  db.exec(sql);
}

class SearchEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    p.startWithNewDb();
    p.add(StandardOf(p.ctx, 1, "Iron", {{"fe", 100.0f}}));
    p.add(StandardOf(p.ctx, 2, "Magnetite", {{"fe", 72.36f}, {"o", 27.64f}}));
    p.add(StandardOf(p.ctx, 3, "Quartz", {{"si", 46.74f}, {"o", 53.26f}}));
    p.add(
        StandardOf(p.ctx, 12, "Iron oxide glass", {{"fe", 60.317f}, {"o", 30.0f}, {"si", 9.683f}}));
    p.add(StandardOf(p.ctx, 40, "Fayalite quartzite", {{"fe", 5.0f}, {"si", 40.0f}, {"o", 55.0f}}));
    p.ui.boxes.clear();
  }

  std::vector<std::string> texts(const ListModel& model) {
    std::vector<std::string> t;
    for (const ListEntry& e : model.entries())
      t.push_back(e.Text + "|" + std::to_string(e.ItemData));
    return t;
  }

  MainProgram p;
  ListModel list{true};
  std::vector<FoundStandard> found;
  ElementRowsCache rows;
};

TEST_F(SearchEngine, FindListsEveryRowInRangeByConcentrationWithTheSymbolAsTyped) {
  ASSERT_TRUE(StandardFindStandard(p.ctx, "Fe", 0.0f, 100.0f, list, found, rows));
  EXPECT_EQ(texts(list), (std::vector<std::string>{
                             "Fe =    5.000   40 Fayalite quartzite|40",
                             "Fe =   60.317   12 Iron oxide glass|12",
                             "Fe =   72.360    2 Magnetite|2",
                             "Fe =  100.000    1 Iron|1",
                         }));
  ASSERT_EQ(found.size(), 4u);  // parallel to the list
  EXPECT_EQ(found[1].Number, 12);
  EXPECT_EQ(found[1].Name, "Iron oxide glass");
  EXPECT_EQ(found[1].Value, 60.317f);
  EXPECT_TRUE(p.ui.boxes.empty());
}

TEST_F(SearchEngine, FindLimitsAreInclusiveAtSinglePrecision) {
  // 60.317 has no exact binary form: the file holds the float's double, the limits are floats.
  for (auto [low, high] : {std::pair{60.317f, 70.0f}, {50.0f, 60.317f}, {60.317f, 60.317f}}) {
    ASSERT_TRUE(StandardFindStandard(p.ctx, "fe", low, high, list, found, rows))
        << low << " " << high;
    ASSERT_EQ(list.count(), 1) << low << " " << high;
    EXPECT_EQ(list.entry(0).ItemData, 12);
  }
  // A value written by another program as the plain double is still compared as a float, at
  // either limit.
  RawDbEdit(
      p.ctx.db.DatabasePath,
      "UPDATE \"Element\" SET \"Percent\" = 60.317 WHERE \"Number\" = 12 AND \"Symbol\" = 'fe'");
  for (auto [low, high] : {std::pair{60.317f, 70.0f}, {50.0f, 60.317f}}) {
    ASSERT_TRUE(StandardFindStandard(p.ctx, "fe", low, high, list, found, rows))
        << low << " " << high;
    EXPECT_EQ(list.count(), 1) << low << " " << high;
  }
}

TEST_F(SearchEngine, FindWithoutRowsWarnsAndKeepsThePreviousList) {
  ASSERT_TRUE(StandardFindStandard(p.ctx, "si", 0.0f, 100.0f, list, found, rows));
  const auto before = texts(list);
  for (auto [symbol, low, high] :
       {std::tuple{"fe", 60.0f, 40.0f}, {"fe", 80.0f, 99.0f}, {"au", 0.0f, 100.0f}}) {
    p.ui.boxes.clear();
    EXPECT_FALSE(StandardFindStandard(p.ctx, symbol, low, high, list, found, rows));
    EXPECT_EQ(p.ui.boxLines(),
              std::vector<std::string>{"StandardFindStandard: No standards matching the element "
                                       "symbol and composition range were found"});
    EXPECT_EQ(texts(list), before);
    EXPECT_EQ(found.size(), before.size());
  }
}

TEST_F(SearchEngine, AStandardBeyondTheIndexIsListedWithItsStoredName) {
  // The index holds the first 1000 standards of a larger database; the others are named from
  // the file and keep their number as item data.
  InitStandardIndex(p.ctx);
  ASSERT_TRUE(StandardFindStandard(p.ctx, "si", 0.0f, 100.0f, list, found, rows));
  EXPECT_EQ(texts(list), (std::vector<std::string>{"si =    9.683   12 Iron oxide glass|12",
                                                   "si =   40.000   40 Fayalite quartzite|40",
                                                   "si =   46.740    3 Quartz|3"}));
}

TEST_F(SearchEngine, NameSearchFindsTheFirstStandardContainingTheText) {
  const StandardIndexTable& index = p.ctx.db.StandardIndex;
  EXPECT_EQ(StandardFindString(index, "qua"), 3);  // Quartz before Fayalite quartzite
  EXPECT_EQ(StandardFindString(index, "ZZZ"), 0);
  EXPECT_EQ(StandardFindString(index, "IRON OX"), 12);
  EXPECT_EQ(StandardFindString(index, ""), 1);  // empty text: the first standard
}

TEST_F(SearchEngine, TheElementTableIsReadAgainOnlyWhenTheFileHasChanged) {
  ASSERT_TRUE(StandardFindStandard(p.ctx, "fe", 0.0f, 100.0f, list, found, rows));
  ASSERT_TRUE(StandardFindStandard(p.ctx, "si", 0.0f, 100.0f, list, found, rows));
  EXPECT_EQ(rows.reads(), 1);
  p.add(StandardOf(p.ctx, 7, "Hematite", {{"fe", 69.94f}, {"o", 30.06f}}));
  ASSERT_TRUE(StandardFindStandard(p.ctx, "fe", 69.0f, 70.0f, list, found, rows));
  EXPECT_EQ(rows.reads(), 2);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.entry(0).ItemData, 7);
  // Another database: its own rows.
  const std::string first = p.ctx.db.DatabasePath;
  p.ui.files.push_back(p.home() + "OTHER.MDB");
  ASSERT_TRUE(MenuFileClose(p.ctx, p.form));
  ASSERT_TRUE(MenuFileNew(p.ctx, p.form, {})) << testing::PrintToString(p.ui.boxLines());
  p.ui.boxes.clear();
  EXPECT_FALSE(StandardFindStandard(p.ctx, "fe", 0.0f, 100.0f, list, found, rows));
  EXPECT_EQ(rows.reads(), 3);
}

std::vector<MatchChannel> Comp(std::initializer_list<MatchChannel> c) {
  return c;
}

TEST(MatchVector, ComparesTheUnknownAndTheStandardsOwnElements) {
  struct Case {
    const char* what;
    std::vector<MatchChannel> unknown, standard;
    float v;
  };
  const Case cases[] = {
      {"equal", Comp({{"fe", 70}, {"o", 30}}), Comp({{"fe", 70}, {"o", 30}}), 0.0f},
      {"oxygen absent from the standard adds nothing", Comp({{"fe", 70}, {"o", 30}}),
       Comp({{"fe", 100}}), 30.0f},
      {"silicon of the standard adds its square", Comp({{"fe", 70}, {"o", 30}}),
       Comp({{"fe", 70}, {"o", 30}, {"si", 10}}), 10.0f},
      {"order does not matter", Comp({{"o", 30}, {"fe", 70}}),
       Comp({{"si", 10}, {"fe", 70}, {"o", 30}}), 10.0f},
      {"both sides", Comp({{"fe", 60}, {"mg", 10}}), Comp({{"fe", 57}, {"ca", 4}}), 5.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchVector(c.unknown, c.standard), c.v) << c.what;
}

TEST(MatchVector, TheComparisonCopyStopsAtFortyChannels) {
  // 39 unknown channels leave room for one element of the standard: the second is not counted.
  std::vector<MatchChannel> unknown;
  for (int i = 0; i < 39; ++i) unknown.push_back({"x" + std::to_string(i), 1.0f});
  const std::vector<MatchChannel> standard = Comp({{"fe", 3}, {"si", 4}});
  EXPECT_EQ(MatchVector(unknown, standard), 3.0f);
}

class MatchSearch : public SearchEngine {
 protected:
  Sample unknown(std::initializer_list<Element> elements) {
    return StandardOf(p.ctx, 0, "unknown", elements);
  }
};

TEST_F(MatchSearch, TheStoredStandardItselfComesFirstWithVZero) {
  const Sample u = unknown({{"fe", 72.36f}, {"o", 27.64f}});
  ASSERT_TRUE(MatchSearchDatabase(p.ctx, u, 40.0f, list, found, rows))
      << testing::PrintToString(p.ui.boxLines());
  ASSERT_GE(list.count(), 2);
  EXPECT_EQ(list.entry(0).Text, "v =      .00    2 Magnetite");
  EXPECT_EQ(list.entry(0).ItemData, 2);
  EXPECT_EQ(found[0].Value, 0.0f);
  // Every candidate holds fe or o, in ascending number; their count is N.
  EXPECT_EQ(p.ui.statusTexts,
            (std::vector<std::string>{
                "Checking Standard  1 ( 1 of  5)", "Checking Standard  2 ( 2 of  5)",
                "Checking Standard  3 ( 3 of  5)", "Checking Standard  12 ( 4 of  5)",
                "Checking Standard  40 ( 5 of  5)"}));
  // A second search gives the same list.
  const auto first = texts(list);
  ASSERT_TRUE(MatchSearchDatabase(p.ctx, u, 40.0f, list, found, rows));
  EXPECT_EQ(texts(list), first);
}

TEST_F(MatchSearch, ListsStandardsStrictlyBelowTheThresholdBestFirst) {
  // Fe 70 O 30: Iron v = 30, Iron oxide glass (fe 60.317, o 30, si 9.683) v = 13.7, Magnetite
  // v = 3.3, Quartz v = sqrt(70^2 + 23.26^2 + 46.74^2) > 40 ...
  const Sample u = unknown({{"fe", 70.0f}, {"o", 30.0f}});
  ASSERT_TRUE(MatchSearchDatabase(p.ctx, u, 40.0f, list, found, rows));
  std::vector<int> numbers;
  for (const ListEntry& e : list.entries()) numbers.push_back(e.ItemData);
  EXPECT_EQ(numbers, (std::vector<int>{2, 12, 1}));
  EXPECT_EQ(list.entry(2).Text, "v =    30.00    1 Iron");

  // ... and v exactly at the threshold is not listed: Iron is v = 30.
  ASSERT_TRUE(MatchSearchDatabase(p.ctx, u, 30.0f, list, found, rows));
  numbers.clear();
  for (const ListEntry& e : list.entries()) numbers.push_back(e.ItemData);
  EXPECT_EQ(numbers, (std::vector<int>{2, 12}));
}

TEST_F(MatchSearch, VExactlyAtTheThresholdIsNotListed) {
  // Fe 60 against Iron: |60 - 100| = 40 exactly; Magnetite (30.3) and the glass (31.5) are below.
  const Sample u = unknown({{"fe", 60.0f}});
  ASSERT_TRUE(MatchSearchDatabase(p.ctx, u, 40.0f, list, found, rows));
  EXPECT_EQ(list.findItemData(1), -1);
  EXPECT_EQ(list.count(), 2);
  ASSERT_TRUE(MatchSearchDatabase(p.ctx, u, 40.0001f, list, found, rows));
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.entry(2).Text, "v =    40.00    1 Iron");

  p.ui.boxes.clear();
  EXPECT_FALSE(MatchSearchDatabase(p.ctx, u, 1.0f, list, found, rows));
  EXPECT_EQ(
      p.ui.boxLines(),
      std::vector<std::string>{"MatchStandards: No standards matched with the given composition"});
  EXPECT_EQ(list.count(), 3);  // the previous list stays
}

TEST_F(MatchSearch, CancelStopsTheSearchAndLeavesThePreviousList) {
  const Sample u = unknown({{"fe", 70.0f}, {"o", 30.0f}});
  ASSERT_TRUE(MatchSearchDatabase(p.ctx, u, 40.0f, list, found, rows));
  const auto before = texts(list);
  p.ui.boxes.clear();
  p.ui.statusTexts.clear();
  p.ui.pumps = 0;
  p.ui.cancelAfterPumps = 2;
  EXPECT_FALSE(MatchSearchDatabase(p.ctx, u, 1000.0f, list, found, rows));
  EXPECT_TRUE(p.ui.boxes.empty());  // no message
  EXPECT_EQ(p.ui.statusTexts.size(), 2u);
  EXPECT_EQ(texts(list), before);
}

}  // namespace
}  // namespace korvant::test
