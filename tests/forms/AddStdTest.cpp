// The standards-in-run dialog: adding, the refusals, removing, OK and Cancel.
#include <gtest/gtest.h>

#include "core/Format.h"
#include "db/StandardStore.h"
#include "forms/FormAddStd.h"
#include "forms/MainFixture.h"

namespace korvant::test {
namespace {

class AddStdTest : public ::testing::Test {
 protected:
  MainProgram program;
  Context& ctx = program.ctx;
  FormAddStd dialog;

  void SetUp() override { program.startWithDefaultDb(); }

  // The set before the dialog opens, then AddStdLoad.
  bool open(const std::vector<int16_t>& numbers) {
    InitStandard(ctx);
    for (int16_t n : numbers)
      ctx.db.StandardsInRun.Rows[idx(++ctx.db.StandardsInRun.Count)].Number = n;
    return AddStdLoad(ctx, dialog);
  }
  void selectAvailable(const std::vector<int>& numbers) {
    dialog.ListAvailableStandards.clearSelection();
    for (int n : numbers) {
      const int i = dialog.ListAvailableStandards.findItemData(n);
      ASSERT_GE(i, 0) << n;
      dialog.ListAvailableStandards.setSelected(i, true);
    }
  }
  void selectCurrent(int number) {
    ListModel& list = dialog.ListCurrentStandards;
    list.clearSelection();
    const int i = list.findItemData(number);
    ASSERT_GE(i, 0) << number;
    list.setSelected(i, true);
    list.setCurrentIndex(i);
  }
  std::vector<int> setNumbers() const {
    std::vector<int> numbers;
    for (int i = 1; i <= ctx.db.StandardsInRun.Count; ++i)
      numbers.push_back(ctx.db.StandardsInRun.Rows[idx(i)].Number);
    return numbers;
  }
  std::vector<int> indexNumbers(int count) const {
    std::vector<int> numbers;
    for (int i = 1; i <= count; ++i) numbers.push_back(ctx.db.StandardIndex.Rows[idx(i)].Number);
    return numbers;
  }
};

TEST_F(AddStdTest, LoadShowsTheSetAndEveryStandard) {
  ASSERT_TRUE(open({551, 550}));
  EXPECT_EQ(dialog.ListAvailableStandards.count(), ctx.db.StandardIndex.Count);
  ASSERT_EQ(dialog.ListCurrentStandards.count(), 2);
  EXPECT_EQ(dialog.ListCurrentStandards.entry(0).Text, " 550 Albite");
  EXPECT_EQ(dialog.ListCurrentStandards.entry(0).ItemData, 550);
}

// Ten selected, the third already in the set: the first two go in, the rest do not.
TEST_F(AddStdTest, AddingStopsAtTheFirstStandardAlreadyInTheRun) {
  const std::vector<int> ten = indexNumbers(10);
  ASSERT_TRUE(open({static_cast<int16_t>(ten[2])}));
  selectAvailable(ten);
  EXPECT_FALSE(AddStdAdd(ctx, dialog));
  EXPECT_TRUE(program.ui.hasBox("AddStdCheck",
                                "Standard number " + NumStr(ten[2]) + " is already in the run"));
  ASSERT_TRUE(AddStdSave(ctx, dialog));
  EXPECT_EQ(setNumbers(), (std::vector<int>{ten[2], ten[0], ten[1]}));
}

TEST_F(AddStdTest, ASetOfFortyEightTakesNoMore) {
  const std::vector<int> numbers = indexNumbers(49);
  std::vector<int16_t> first48(numbers.begin(), numbers.begin() + 48);
  ASSERT_TRUE(open(first48));
  EXPECT_FALSE(AddStdCheck(ctx, dialog, static_cast<int16_t>(numbers[48])));
  EXPECT_TRUE(program.ui.hasBox("AddStdCheck", "Too many standards are already in the run"));
  // 46 members plus two additions is full as well.
  ASSERT_TRUE(open(std::vector<int16_t>(first48.begin(), first48.begin() + 46)));
  EXPECT_TRUE(AddStdCheck(ctx, dialog, first48[46]));
  EXPECT_TRUE(AddStdCheck(ctx, dialog, first48[47]));
  program.ui.boxes.clear();
  EXPECT_FALSE(AddStdCheck(ctx, dialog, static_cast<int16_t>(numbers[48])));
  EXPECT_TRUE(program.ui.hasBox("AddStdCheck", "Too many standards are already in the run"));
}

TEST_F(AddStdTest, AnAdditionRemovedAgainLeavesTheSetUnchanged) {
  ASSERT_TRUE(open({550, 551}));
  ASSERT_TRUE(AddStdCheck(ctx, dialog, 552));
  selectCurrent(552);
  ASSERT_TRUE(AddStdRemove(ctx, dialog));
  EXPECT_EQ(dialog.ListCurrentStandards.findItemData(552), -1);
  ASSERT_TRUE(AddStdSave(ctx, dialog));
  EXPECT_FALSE(dialog.Open);
  EXPECT_EQ(setNumbers(), (std::vector<int>{550, 551}));
}

TEST_F(AddStdTest, ARemovedMemberComesBackWithCancelAndGoesWithOk) {
  ASSERT_TRUE(open({550, 551, 552}));
  selectCurrent(551);
  ASSERT_TRUE(AddStdRemove(ctx, dialog));
  EXPECT_EQ(setNumbers(), (std::vector<int>{550, 552}));
  ASSERT_TRUE(AddStdCancel(ctx, dialog));
  EXPECT_EQ(setNumbers(), (std::vector<int>{550, 551, 552}));
  EXPECT_FALSE(dialog.Accepted);

  ASSERT_TRUE(open({550, 551, 552}));
  selectCurrent(551);
  ASSERT_TRUE(AddStdRemove(ctx, dialog));
  ASSERT_TRUE(AddStdCheck(ctx, dialog, 400));
  ASSERT_TRUE(AddStdSave(ctx, dialog));
  EXPECT_EQ(setNumbers(), (std::vector<int>{550, 552, 400}));
  EXPECT_EQ(ctx.db.StandardsInRun.Rows[3].Name, "Forsterite");
}

TEST_F(AddStdTest, AMemberMissingFromTheDatabaseStopsTheLoading) {
  EXPECT_FALSE(open({550, 9999}));
  EXPECT_TRUE(program.ui.hasBox("AddStdAddToList",
                                "Standard number  9999 was not found in " + ctx.db.DatabasePath));
}

}  // namespace
}  // namespace korvant::test
