// The Modal Analysis window and the standards-in-run dialog driven as a user drives them:
// the menu item, clicks on the buttons and list entries, then the lists, the database and
// the boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "db/ModalGroupStore.h"
#include "ui/LogView.h"
#include "ui/ModalWindows.h"
#include "ui/UiFixtures.h"

namespace korvant {
namespace {

void Click(QPushButton* b) {
  ASSERT_NE(b, nullptr);
  b->click();
}

QStringList Texts(const QListWidget* list) {
  QStringList t;
  for (int i = 0; i < list->count(); ++i) t << list->item(i)->text();
  return t;
}

void SelectData(QListWidget* list, int data, bool only = true) {
  if (only) list->clearSelection();
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->data(Qt::UserRole).toInt() == data) {
      list->item(i)->setSelected(true);
      list->setCurrentRow(i, QItemSelectionModel::Select);
    }
}

class ModalWindowTest : public ::testing::Test {
 protected:
  test::OpenedForm f;
  ModalWindow* w = nullptr;

  void SetUp() override {
    ASSERT_TRUE(f.form.runStartupChain()) << ::testing::PrintToString(f.ui.boxLines());
    QAction* menu = f.form.action("Options/Modal &Analysis");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isEnabled());
    menu->trigger();
    w = qobject_cast<ModalWindow*>(f.form.toolWindows().find("FormMODAL"));
    ASSERT_NE(w, nullptr);
  }
  int storedPhases(int16_t number) {
    ModalGroup g;
    EXPECT_TRUE(StandardGetModalGroup(f.ctx, number, g));
    return g.NumberOfPhases;
  }
};

TEST_F(ModalWindowTest, MenuOpensOneWindowOnTheExampleGroup) {
  EXPECT_EQ(Texts(w->groupsList()), QStringList{"Gabbro (example)"});
  EXPECT_EQ(w->phasesList()->count(), 4);
  EXPECT_EQ(w->minimumTotal()->text(), "95");
  EXPECT_TRUE(w->inputFile()->text().endsWith("UserData/MODAL.DAT"));
  f.form.action("Options/Modal &Analysis")->trigger();
  EXPECT_EQ(f.form.toolWindows().find("FormMODAL"), w);  // raised, not a second one
}

TEST_F(ModalWindowTest, NewAndDeleteGroupAndPhase) {
  f.ui.inputs.push_back("Peridotite");
  Click(w->button("Groups/New"));
  EXPECT_EQ(Texts(w->groupsList()), (QStringList{"Gabbro (example)", "Peridotite"}));
  EXPECT_EQ(w->groupsList()->currentRow(), 1);
  EXPECT_EQ(w->phasesList()->count(), 0);

  f.ui.inputs.push_back("Olivine");
  Click(w->button("Phases/New"));
  f.ui.inputs.push_back("Spinel");
  Click(w->button("Phases/New"));
  EXPECT_EQ(Texts(w->phasesList()), (QStringList{"Olivine", "Spinel"}));
  EXPECT_EQ(storedPhases(2), 2);

  SelectData(w->phasesList(), 1);
  f.ui.answers.push_back(Answer::Yes);
  Click(w->button("Phases/Delete"));
  EXPECT_EQ(Texts(w->phasesList()), QStringList{"Spinel"});
  EXPECT_EQ(storedPhases(2), 1);

  f.ui.answers.push_back(Answer::Yes);
  Click(w->button("Groups/Delete"));
  EXPECT_EQ(Texts(w->groupsList()), QStringList{"Gabbro (example)"});
  EXPECT_EQ(w->phasesList()->count(), 4);  // the highest remaining group is shown
}

// Add through the dialog: a selection of 49 stops at the 48th with the refusal, Cancel
// restores the phase; two standards and OK store them; Remove takes one out again.
TEST_F(ModalWindowTest, StandardsThroughTheStandardsInRunDialog) {
  f.ui.inputs.push_back("Many");
  Click(w->button("Groups/New"));
  f.ui.inputs.push_back("All");
  Click(w->button("Phases/New"));

  int countInDialog = -1;
  test::ModalDriver<AddStdWindow> tooMany([&](AddStdWindow* d) {
    QListWidget* available = d->availableList();
    for (int i = 0; i < 49; ++i) available->item(i)->setSelected(true);
    Click(d->addButton());
    countInDialog = d->currentList()->count();
    d->reject();
  });
  Click(w->button("Standards/Add"));
  EXPECT_TRUE(tooMany.ran());
  EXPECT_EQ(countInDialog, 48);
  EXPECT_TRUE(f.ui.hasBox("AddStdCheck", "Too many standards are already in the run"));
  EXPECT_EQ(w->standardsList()->count(), 0);  // Cancel restored the empty phase

  test::ModalDriver<AddStdWindow> two([&](AddStdWindow* d) {
    SelectData(d->availableList(), 400);
    SelectData(d->availableList(), 401, false);
    Click(d->addButton());
    EXPECT_EQ(d->currentList()->count(), 2);
    d->accept();
  });
  Click(w->button("Standards/Add"));
  EXPECT_TRUE(two.ran());
  EXPECT_EQ(Texts(w->standardsList()), (QStringList{" 400 Forsterite", " 401 Fayalite"}));

  SelectData(w->standardsList(), 1);
  Click(w->button("Standards/Remove"));
  EXPECT_EQ(Texts(w->standardsList()), QStringList{" 401 Fayalite"});
  ModalGroup g;
  int16_t number = 2;
  ASSERT_TRUE(StandardGetModalGroup(f.ctx, number, g));
  EXPECT_EQ(g.NumberOfStandards[1], 1);
  EXPECT_EQ(g.StandardNumbers[1][1], 401);
}

TEST_F(ModalWindowTest, StartWithAMissingInputFileWarnsAndRunsNothing) {
  const QString missing = QString::fromStdString(f.folder.home() + "UserData/none.dat");
  w->inputFile()->setText(missing);
  Click(w->button("Start"));
  EXPECT_TRUE(
      f.ui.hasBox("ModalSaveForm", "Input data file " + missing.toStdString() + " was not found"));
  EXPECT_FALSE(f.ui.hasBox("ModalStartModal",
                           "Output data saved to " + f.folder.home() + "UserData/MODAL.OUT"));
  QPointer<ModalWindow> window(w);
  Click(w->button("Close"));
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());  // still open after the refusal

  w->inputFile()->setText(QString::fromStdString(f.folder.home() + "UserData/MODAL.DAT"));
  Click(w->button("Start"));
  EXPECT_TRUE(f.ui.hasBox("ModalStartModal",
                          "Output data saved to " + f.folder.home() + "UserData/MODAL.OUT"));
  EXPECT_NE(f.form.logView()->toPlainText().indexOf("Results of Modal Analysis"), -1);
  Click(w->button("Close"));
  EXPECT_TRUE(!window || !window->isVisible());
}

// A long run into the log window: the point lines arrive in batches and the window keeps to
// its buffer size.
TEST_F(ModalWindowTest, ALongRunLeavesTheLogWindowAtItsBufferSize) {
  f.ctx.app.LogWindowBufferSize = 20000;
  std::string text = "SiO2, MgO, FeO\n";
  for (int i = 0; i < 3000; ++i) text += "40.9 47.6 11.5\n";
  const std::string path = f.folder.home() + "UserData/long.dat";
  test::WriteFileBytes(path, text);
  w->inputFile()->setText(QString::fromStdString(path));
  Click(w->button("Start"));
  ASSERT_TRUE(f.ui.hasBox("ModalStartModal",
                          "Output data saved to " + f.folder.home() + "UserData/MODAL.OUT"));
  EXPECT_LT(f.form.logView()->length(), 20000u + 4000u);
  EXPECT_NE(f.form.logView()->toPlainText().indexOf("Match Number of Points in File :  3000"), -1);
}

}  // namespace
}  // namespace korvant
