// Modal group store: whole groups in the tables Groups, Phase and ModalStd, their limits
// and the checks of rows read back.
#include "DbFixture.h"
#include "db/ModalGroup.h"
#include "db/ModalGroupStore.h"

namespace korvant::test {
namespace {

using ModalGroupStore = DbTest;

// A group of the given number with phases of the given standard counts.
ModalGroup MakeGroup(int16_t number, const std::string& name, std::vector<int> standardsPerPhase) {
  ModalGroup g;
  ModalInitGroup(ModalGroupDefaults{}, g);
  g.GroupNumber = number;
  g.GroupName = name;
  g.MinimumTotal = 97.5f;
  g.DoEndMembers = -1;
  g.WeightFlag = 0;
  g.NumberOfPhases = static_cast<int16_t>(standardsPerPhase.size());
  for (std::size_t p = 1; p <= standardsPerPhase.size() && p <= MaxModalPhases; ++p) {
    g.PhaseNames[p] = "Phase " + std::to_string(p);
    g.MinimumVectors[p] = 0.1f * static_cast<float>(p);
    g.EndMemberNumbers[p] = static_cast<int16_t>(p % 5);
    g.NumberOfStandards[p] = static_cast<int16_t>(standardsPerPhase[p - 1]);
    for (int s = 1; s <= standardsPerPhase[p - 1] && s <= MaxModalStandards; ++s)
      g.StandardNumbers[p][static_cast<std::size_t>(s)] = static_cast<int16_t>(100 * p + s);
  }
  return g;
}

TEST_F(ModalGroupStore, SetThenGetReproducesTheGroup) {
  const std::string path = NewDatabase();
  const ModalGroup olivine = MakeGroup(3, "Olivine Basalt", {2, 48, 0});
  ASSERT_TRUE(StandardModalSetGroup(ctx, olivine)) << ::testing::PrintToString(ui.boxLines());
  int16_t number = 3;
  ModalGroup got;
  ASSERT_TRUE(StandardGetModalGroup(ctx, number, got));
  EXPECT_TRUE(got == olivine);
  RawDb db(path);
  EXPECT_EQ(db.count("Phase"), 3);
  EXPECT_EQ(db.count("ModalStd"), 50);
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
}

TEST_F(ModalGroupStore, LimitsAreRefusedBeforeAnythingIsWritten) {
  const std::string path = NewDatabase();
  ASSERT_TRUE(StandardModalSetGroup(ctx, MakeGroup(1, "One", {1})));
  struct Case {
    ModalGroup group;
    std::string message;
  } cases[] = {
      {MakeGroup(0, "x", {}), "Bad modal group number"},
      {MakeGroup(49, "x", {}), "Bad modal group number"},
      {MakeGroup(2, "x", std::vector<int>(33, 0)),
       "Bad number of phases for modal group number  2"},
      {MakeGroup(2, "x", {1, 49}),
       "Bad number of standards for modal group number  2 in phase number  2"},
      {MakeGroup(1, "x", {}),
       "Modal group number  1 already exists in the standard database " + path},
  };
  for (const Case& c : cases) {
    ui.boxes.clear();
    EXPECT_FALSE(StandardModalSetGroup(ctx, c.group)) << c.message;
    EXPECT_EQ(ui.boxLines(), std::vector<std::string>{"StandardModalSetGroup: " + c.message});
  }
  RawDb db(path);
  EXPECT_EQ(db.count("Groups"), 1);
  EXPECT_EQ(db.count("Phase"), 1);
  EXPECT_EQ(db.count("ModalStd"), 1);
  ASSERT_TRUE(StandardModalSetGroup(ctx, MakeGroup(48, "Last", {})));
}

TEST_F(ModalGroupStore, NumberZeroLoadsTheHighestGroupOrTheResetRecord) {
  NewDatabase();
  ctx.db.ModalDefaults.MinimumTotal = 90;
  ctx.db.ModalDefaults.MinimumVector = 3;
  int16_t number = 0;
  ModalGroup got = MakeGroup(9, "stale", {3});
  ASSERT_TRUE(StandardGetModalGroup(ctx, number, got));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(number, 0);
  ModalGroup reset;
  ModalInitGroup(ctx.db.ModalDefaults, reset);
  EXPECT_TRUE(got == reset);
  EXPECT_EQ(got.MinimumTotal, 90.0f);
  EXPECT_EQ(got.MinimumVectors[32], 3.0f);
  EXPECT_EQ(got.NormalizeFlag, -1);

  EXPECT_EQ(StandardModalGetNextGroupNumber(ctx), 1);
  for (int16_t n : {2, 5, 1})
    ASSERT_TRUE(StandardModalSetGroup(ctx, MakeGroup(n, "G" + std::to_string(n), {1})));
  EXPECT_EQ(StandardModalGetNextGroupNumber(ctx), 6);
  number = -1;
  ASSERT_TRUE(StandardGetModalGroup(ctx, number, got));
  EXPECT_EQ(number, 5);
  EXPECT_EQ(got.GroupName, "G5");

  number = 7;
  EXPECT_FALSE(StandardGetModalGroup(ctx, number, got));
  EXPECT_TRUE(ui.hasBox(
      "StandardGetModalGroup",
      "Modal group number  7 was not found in the standard database " + ctx.db.DatabasePath));
}

// Rows are placed by their order fields; rows that point outside the group are refused.
TEST_F(ModalGroupStore, RowsReadBackAreCheckedAgainstTheGroup) {
  const std::string path = NewDatabase();
  ASSERT_TRUE(StandardModalSetGroup(ctx, MakeGroup(1, "One", {2, 1})));
  {
    RawDb db(path);  // the same rows in reverse order read back the same
    db.exec(
        "CREATE TABLE t AS SELECT * FROM ModalStd; DELETE FROM ModalStd; "
        "INSERT INTO ModalStd SELECT * FROM t ORDER BY rowid DESC; DROP TABLE t");
  }
  int16_t number = 1;
  ModalGroup got;
  ASSERT_TRUE(StandardGetModalGroup(ctx, number, got));
  EXPECT_EQ(got.StandardNumbers[1][2], 102);
  EXPECT_EQ(got.StandardNumbers[2][1], 201);

  struct Case {
    std::string sql;
    std::string message;
  } cases[] = {
      {"UPDATE Phase SET PhaseOrder = 3 WHERE PhaseOrder = 2",
       "Bad phase row for modal group number  1"},
      {"UPDATE Phase SET NumberofStandards = 49 WHERE PhaseOrder = 2",
       "Bad number of standards for modal group number  1 in phase number  2"},
      {"UPDATE ModalStd SET PhaseOrder = 0 WHERE StdOrder = 1 AND PhaseOrder = 2",
       "Bad phase row for modal group number  1"},
      {"UPDATE ModalStd SET StdOrder = 2 WHERE PhaseOrder = 2",
       "Bad standard row for modal group number  1"},
      {"UPDATE Groups SET NumberofPhases = 33", "Bad number of phases for modal group number  1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(StandardModalDeleteGroup(ctx, 1));
    ASSERT_TRUE(StandardModalSetGroup(ctx, MakeGroup(1, "One", {2, 1})));
    RawDb(path).exec(c.sql);
    ui.boxes.clear();
    EXPECT_FALSE(StandardGetModalGroup(ctx, number, got)) << c.sql;
    EXPECT_EQ(ui.boxLines(), std::vector<std::string>{"StandardGetModalGroup: " + c.message})
        << c.sql;
  }
}

TEST_F(ModalGroupStore, DeleteNamesAndTheGroupList) {
  const std::string path = NewDatabase();
  ASSERT_TRUE(StandardModalSetGroup(ctx, MakeGroup(4, "  Eclogite ", {2})));
  ASSERT_TRUE(StandardModalSetGroup(ctx, MakeGroup(2, "Stony Chondrite", {1, 1})));
  EXPECT_TRUE(StandardModalCheckGroupName(ctx, "Al-Cu Eutectic"));
  EXPECT_FALSE(StandardModalCheckGroupName(ctx, " stony CHONDRITE"));
  EXPECT_FALSE(StandardModalCheckGroupName(ctx, "eclogite"));
  EXPECT_EQ(
      ui.boxLines(),
      std::vector<std::string>(
          2,
          "StandardModalCheckGroupName: Group name already exists. Try again with another name."));

  ListModel list(false);
  ASSERT_TRUE(StandardModalUpdateGroupList(ctx, list));
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.entry(0).Text, "Eclogite");
  EXPECT_EQ(list.entry(0).ItemData, 4);
  EXPECT_EQ(list.entry(1).Text, "Stony Chondrite");

  ui.boxes.clear();
  ASSERT_TRUE(StandardModalDeleteGroup(ctx, 4));
  EXPECT_FALSE(StandardModalDeleteGroup(ctx, 4));
  EXPECT_EQ(ui.boxLines(),
            std::vector<std::string>{"StandardModalDeleteGroup: Group number  4 was not found in " +
                                     path});
  RawDb db(path);
  EXPECT_EQ(db.scalar("SELECT group_concat(GroupNumbers) FROM Groups"), "2");
  EXPECT_EQ(db.scalar("SELECT group_concat(DISTINCT PhaseToRow) FROM Phase"), "2");
  EXPECT_EQ(db.scalar("SELECT group_concat(DISTINCT StdToRow) FROM ModalStd"), "2");
}

}  // namespace
}  // namespace korvant::test
