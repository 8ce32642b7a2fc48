// The Modal Analysis window's controller: defaults, groups, phases, standards, options and
// the data files, against the default database with its example group.
#include <gtest/gtest.h>

#include "core/Format.h"
#include "db/ModalGroupStore.h"
#include "forms/FormAddStd.h"
#include "forms/FormModal.h"
#include "forms/MainFixture.h"

namespace korvant::test {
namespace {

class ModalFormTest : public ::testing::Test {
 protected:
  MainProgram program;
  Context& ctx = program.ctx;
  FormModal form;

  void SetUp() override {
    program.startWithDefaultDb();
    ASSERT_TRUE(ModalLoadForm(ctx, form)) << testing::PrintToString(program.ui.boxLines());
  }
  ModalGroup stored(int16_t number) {
    ModalGroup g;
    EXPECT_TRUE(StandardGetModalGroup(ctx, number, g));
    return g;
  }
  void newGroup(const std::string& name) {
    program.ui.inputs.push_back(name);
    ASSERT_TRUE(ModalGroupNew(ctx, form)) << testing::PrintToString(program.ui.boxLines());
  }
  void newPhase(const std::string& name) {
    program.ui.inputs.push_back(name);
    ASSERT_TRUE(ModalPhaseNew(ctx, form)) << testing::PrintToString(program.ui.boxLines());
  }
  void selectPhase(int phase) {
    form.Phases.setCurrentIndex(form.Phases.findItemData(phase));
    ASSERT_TRUE(ModalUpdateStandards(ctx, form));
  }
  // Standards through the standards-in-run dialog: select, Add, OK.
  bool addStandards(const std::vector<int>& numbers) {
    return ModalStandardAdd(ctx, form, [&](FormAddStd& d) {
      for (int n : numbers)
        d.ListAvailableStandards.setSelected(d.ListAvailableStandards.findItemData(n), true);
      if (AddStdAdd(ctx, d)) AddStdSave(ctx, d);
    });
  }
  std::vector<std::string> texts(const ListModel& list) {
    std::vector<std::string> t;
    for (const ListEntry& e : list.entries()) t.push_back(e.Text);
    return t;
  }
};

TEST_F(ModalFormTest, OpensOnTheExampleGroupWithTheDefaults) {
  EXPECT_EQ(form.TextInputDataFile, program.home() + "UserData/MODAL.DAT");
  EXPECT_EQ(form.TextOutputDataFile, program.home() + "UserData/MODAL.OUT");
  EXPECT_EQ(form.TextMinimumTotal, "95");
  EXPECT_EQ(form.TextMinimumVector, "4");
  EXPECT_TRUE(form.CheckNormalize && form.CheckWeight && form.CheckDoEndMembers);
  EXPECT_EQ(texts(form.Groups), std::vector<std::string>{"Gabbro (example)"});
  EXPECT_EQ(texts(form.Phases),
            (std::vector<std::string>{"Plagioclase", "Clinopyroxene", "Orthopyroxene", "Olivine"}));
  EXPECT_EQ(texts(form.Standards), (std::vector<std::string>{" 550 Albite", " 551 Anorthite"}));
  EXPECT_EQ(form.OptionEndMember, 2);
  selectPhase(4);
  EXPECT_EQ(texts(form.Standards), (std::vector<std::string>{" 400 Forsterite", " 401 Fayalite"}));
  EXPECT_EQ(form.OptionEndMember, 1);
}

// A new group is selected, empty, with the minimum total last entered and both fit flags;
// names are unique whatever their case.
TEST_F(ModalFormTest, NewGroupTakesTheLastEnteredMinimumTotal) {
  form.TextMinimumTotal = "90";
  form.CheckNormalize = false;
  ASSERT_TRUE(ModalSaveOptionsGroup(ctx, form));
  EXPECT_EQ(stored(1).MinimumTotal, 90.0f);
  newGroup("Eclogite");
  EXPECT_EQ(texts(form.Groups), (std::vector<std::string>{"Gabbro (example)", "Eclogite"}));
  EXPECT_EQ(form.Groups.currentIndex(), 1);
  EXPECT_EQ(form.Group.GroupNumber, 2);
  EXPECT_EQ(form.Group.NumberOfPhases, 0);
  EXPECT_EQ(form.Group.MinimumTotal, 90.0f);
  EXPECT_EQ(form.Group.NormalizeFlag, 0);  // the flag last entered
  EXPECT_EQ(form.Group.WeightFlag, -1);
  EXPECT_EQ(form.TextMinimumTotal, "90");

  program.ui.inputs.push_back(" eclogite ");
  EXPECT_FALSE(ModalGroupNew(ctx, form));
  EXPECT_TRUE(program.ui.hasBox("StandardModalCheckGroupName",
                                "Group name already exists. Try again with another name."));
  program.ui.inputs.push_back(std::nullopt);  // Cancel
  EXPECT_FALSE(ModalGroupNew(ctx, form));
  ListModel groups(false);
  ASSERT_TRUE(StandardModalUpdateGroupList(ctx, groups));
  EXPECT_EQ(groups.count(), 2);
}

TEST_F(ModalFormTest, DeleteGroupAsksAndSelectsTheHighestRemaining) {
  newGroup("Second");
  newGroup("Third");
  form.Groups.setCurrentIndex(1);
  ASSERT_TRUE(ModalUpdatePhases(ctx, form));
  program.ui.answers.push_back(Answer::No);
  ASSERT_TRUE(ModalGroupDelete(ctx, form));
  EXPECT_EQ(form.Groups.count(), 3);
  EXPECT_EQ(program.ui.questions.back().text,
            "Are you sure that you want to delete modal group Second?");
  form.Groups.setCurrentIndex(1);
  ASSERT_TRUE(ModalUpdatePhases(ctx, form));
  program.ui.answers.push_back(Answer::Yes);
  ASSERT_TRUE(ModalGroupDelete(ctx, form));
  EXPECT_EQ(texts(form.Groups), (std::vector<std::string>{"Gabbro (example)", "Third"}));
  EXPECT_EQ(form.Group.GroupName, "Third");
  form.Groups.setCurrentIndex(-1);
  EXPECT_FALSE(ModalGroupDelete(ctx, form));
  EXPECT_TRUE(program.ui.hasBox("ModalGroupDelete", "No modal group is currently selected"));
}

TEST_F(ModalFormTest, PhasesNewDeleteAndTheirDefaults) {
  newGroup("Suite");
  newPhase("P1");
  form.TextMinimumVector = "2";
  form.OptionEndMember = 4;
  ASSERT_TRUE(ModalSaveOptionsPhase(ctx, form));
  newPhase("P2");
  newPhase("P3");
  EXPECT_EQ(form.Phases.currentIndex(), 2);  // the new phase is selected
  const ModalGroup g = stored(2);
  ASSERT_EQ(g.NumberOfPhases, 3);
  EXPECT_EQ(g.EndMemberNumbers[1], 4);
  EXPECT_EQ(g.MinimumVectors[2], 2.0f);  // the minimum vector last entered
  EXPECT_EQ(g.MinimumVectors[3], 2.0f);

  program.ui.inputs.push_back("p2 ");
  EXPECT_FALSE(ModalPhaseNew(ctx, form));
  EXPECT_TRUE(program.ui.hasBox("ModalPhaseNew", "Phase p2 already exists. Try again."));

  // Deleting the middle one of three keeps the others in their order.
  selectPhase(2);
  program.ui.answers.push_back(Answer::Yes);
  ASSERT_TRUE(ModalPhaseDelete(ctx, form));
  EXPECT_EQ(program.ui.questions.back().text,
            "Are you sure that you want to delete modal phase P2?");
  const ModalGroup after = stored(2);
  ASSERT_EQ(after.NumberOfPhases, 2);
  EXPECT_EQ(after.PhaseNames[1], "P1");
  EXPECT_EQ(after.PhaseNames[2], "P3");
  EXPECT_EQ(texts(form.Phases), (std::vector<std::string>{"P1", "P3"}));
}

TEST_F(ModalFormTest, AThirtyThirdPhaseIsRefused) {
  newGroup("Full");
  for (int p = 1; p <= 32; ++p) newPhase("Phase" + std::to_string(p));
  program.ui.inputs.push_back("One more");
  EXPECT_FALSE(ModalPhaseNew(ctx, form));
  ASSERT_FALSE(program.ui.boxes.empty());
  EXPECT_EQ(program.ui.boxes.back().kind, BoxKind::Error);
  EXPECT_EQ(program.ui.boxes.back().title, "ModalPhaseNew");
  EXPECT_EQ(stored(2).NumberOfPhases, 32);
}

// Standards through the dialog; the only standard removed leaves the phase without any,
// which a run refuses.
TEST_F(ModalFormTest, StandardsAddedAndRemovedThroughTheDialog) {
  newGroup("Basalt");
  newPhase("Spinel");
  ASSERT_TRUE(addStandards({600, 602}));
  EXPECT_EQ(texts(form.Standards), (std::vector<std::string>{" 600 Spinel", " 602 Chromite"}));
  EXPECT_EQ(stored(2).NumberOfStandards[1], 2);

  // Cancel changes nothing.
  ASSERT_TRUE(ModalStandardAdd(ctx, form, [&](FormAddStd& d) {
    d.ListCurrentStandards.setCurrentIndex(0);
    AddStdRemove(ctx, d);
    AddStdCancel(ctx, d);
  }));
  EXPECT_EQ(stored(2).NumberOfStandards[1], 2);

  for (int i = 0; i < 2; ++i) {
    form.Standards.setCurrentIndex(0);
    ASSERT_TRUE(ModalStandardRemove(ctx, form));
  }
  EXPECT_EQ(stored(2).NumberOfStandards[1], 0);
  EXPECT_EQ(form.Standards.count(), 0);
  EXPECT_FALSE(ModalStandardRemove(ctx, form));
  EXPECT_TRUE(program.ui.hasBox("ModalStandardRemove", "No modal standard is currently selected"));

  WriteFileBytes(program.home() + "UserData/MODAL.DAT", "SiO2, MgO\n50 50\n");
  EXPECT_FALSE(ModalStart(ctx, form));
  EXPECT_TRUE(program.ui.hasBox("ModalRunModal", "No standards specified in phase Spinel"));
}

TEST_F(ModalFormTest, AStandardDeletedFromTheDatabaseIsListedBareAndCanBeRemoved) {
  ModalGroup g = stored(1);
  ASSERT_TRUE(StandardModalDeleteGroup(ctx, 1));
  g.StandardNumbers[1][2] = 9999;
  ASSERT_TRUE(StandardModalSetGroup(ctx, g));
  ASSERT_TRUE(ModalUpdateListGroups(ctx, form, 1));
  EXPECT_TRUE(program.ui.hasBox("ModalUpdateListStandards",
                                "Standard number  9999 was not found in the database. Please "
                                "delete it from the standard list"));
  EXPECT_EQ(texts(form.Standards), (std::vector<std::string>{" 550 Albite", "9999"}));
  form.Standards.setCurrentIndex(1);
  ASSERT_TRUE(ModalStandardRemove(ctx, form));
  EXPECT_EQ(texts(form.Standards), std::vector<std::string>{" 550 Albite"});
}

TEST_F(ModalFormTest, CloseWithAMissingInputFileWarnsAndStaysOpen) {
  form.TextInputDataFile = program.home() + "UserData/none.dat";
  EXPECT_FALSE(ModalClose(ctx, form));
  EXPECT_TRUE(form.Open);
  EXPECT_TRUE(program.ui.hasBox(
      "ModalSaveForm", "Input data file " + program.home() + "UserData/none.dat was not found"));
  // A blank box means MODAL.DAT of the program folder, which the program folder has.
  form.TextInputDataFile = "";
  form.TextOutputDataFile = "";
  EXPECT_TRUE(ModalClose(ctx, form));
  EXPECT_FALSE(form.Open);
  EXPECT_EQ(ctx.db.ModalDefaults.InputDataFile, program.home() + "MODAL.DAT");
  EXPECT_EQ(ctx.db.ModalDefaults.OutputDataFile, program.home() + "MODAL.OUT");
}

// Start on the example: every point of the example traverse that is one mineral is assigned
// to that mineral's phase.
TEST_F(ModalFormTest, StartOnTheExampleClassifiesTheTraverse) {
  WriteFileBytes(program.home() + "UserData/MODAL.DAT",
                 ReadFileBytes(program.home() + "MODAL.DAT"));
  ASSERT_TRUE(ModalStart(ctx, form)) << testing::PrintToString(program.ui.boxLines());
  const std::string out = ReadFileBytes(program.home() + "UserData/MODAL.OUT");
  for (const char* line :
       {"Total Number of Points in File :  320", "Valid Number of Points in File :  318",
        "Plagiocl     142    44.4    44.7    45.4     .03",
        " Olivine      41    12.8    12.9    13.1     .01"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace korvant::test
