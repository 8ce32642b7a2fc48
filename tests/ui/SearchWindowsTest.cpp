// The Find Standards, Find Standard and Match Standards windows opened from the Options menu
// of a started main window and driven as a user drives them.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "forms/FormMatch.h"
#include "ui/CompositionDialogs.h"
#include "ui/LogView.h"
#include "ui/SearchWindows.h"
#include "ui/UiFixtures.h"

namespace korvant {
namespace {

using test::ModalDriver;
using test::OpenedForm;

class SearchWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.form.runStartupChain()) << ::testing::PrintToString(f.ui.boxLines());
    f.ui.boxes.clear();
  }
  template <class W>
  W* open(const char* menu, const char* key) {
    f.form.action(menu)->trigger();
    return qobject_cast<W*>(f.form.toolWindows().find(key));
  }
  QString log() { return f.form.logView()->toPlainText(); }

  OpenedForm f;
};

TEST_F(SearchWindows, FindListsTheStandardsAndADoubleClickListsOne) {
  auto* w = open<FindWindow>("Options/&Find", kFindKey);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "Find Standards");
  EXPECT_EQ(w->element()->count(), 100);
  EXPECT_EQ(w->element()->currentText(), "fe");
  EXPECT_EQ(w->low()->text(), " 0");
  EXPECT_EQ(w->high()->text(), " 100");

  // Refused: the box names the limit and the list stays empty.
  w->high()->setText("150");
  w->findButton()->click();
  EXPECT_EQ(
      f.ui.boxLines(),
      std::vector<std::string>{
          "FindStandards: High weight limit of  150 is out of range. Must be between 0 and 100."});
  EXPECT_EQ(w->list()->count(), 0);

  w->high()->setText("100");
  w->low()->setText("99.5");
  w->findButton()->click();
  ASSERT_EQ(w->list()->count(), 1);
  EXPECT_EQ(w->list()->item(0)->text(), "fe =  100.000   26 Iron");
  EXPECT_TRUE(log().contains("Searching standard database for element fe..."));

  w->copyButton()->click();
  EXPECT_EQ(f.ui.clipboard, "fe =  100.000   26 Iron\r\n");

  emit w->list()->itemDoubleClicked(w->list()->item(0));
  EXPECT_EQ(f.form.state().Display.StandardOnDisplay.Number, 26);
  EXPECT_TRUE(log().contains("Iron"));
  const QList<QListWidgetItem*> selected = f.form.standardsList()->selectedItems();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0]->data(Qt::UserRole).toInt(), 26);

  // The menu again raises the same window; a new one after Close remembers the element.
  w->element()->setEditText("si");
  w->low()->setText("40");
  w->findButton()->click();
  EXPECT_EQ(open<FindWindow>("Options/&Find", kFindKey), w);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* again = open<FindWindow>("Options/&Find", kFindKey);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->element()->currentText(), "si");
  EXPECT_EQ(again->low()->text(), " 0");
}

TEST_F(SearchWindows, FindStandardSelectsInTheMainListAsTheAnalystTypes) {
  auto* w = open<Find2Window>("Options/&Search", kFind2Key);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Find Standard");
  QListWidget* main = f.form.standardsList();
  for (auto [typed, number] : {std::pair{"q", 102}, {"qUa", 102}, {"hemat", 106}}) {
    w->text()->setText(typed);
    const QList<QListWidgetItem*> selected = main->selectedItems();
    ASSERT_EQ(selected.size(), 1) << typed;
    EXPECT_EQ(selected[0]->data(Qt::UserRole).toInt(), number) << typed;
    EXPECT_EQ(main->currentItem(), selected[0]);
  }
  w->text()->setText("no such standard");
  ASSERT_EQ(main->selectedItems().size(), 1);
  EXPECT_EQ(main->selectedItems()[0]->data(Qt::UserRole).toInt(), 106);
}

TEST_F(SearchWindows, MatchTakesTheSelectedStandardAndListsTheClosest) {
  // Hematite selected in the main list becomes the unknown.
  QListWidget* main = f.form.standardsList();
  for (int i = 0; i < main->count(); ++i)
    if (main->item(i)->data(Qt::UserRole).toInt() == 106) main->setCurrentRow(i);
  auto* w = open<MatchWindow>("Options/&Match", kMatchKey);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Match Standards");
  EXPECT_EQ(w->threshold()->text(), " 40");
  EXPECT_TRUE(w->composition()->toPlainText().startsWith("Hematite\n"));

  w->threshold()->setText("5");
  w->matchButton()->click();
  EXPECT_TRUE(f.ui.statusTexts.size() > 10u);
  EXPECT_FALSE(f.ui.statusVisible);
  EXPECT_TRUE(w->isEnabled());
  ASSERT_GE(w->list()->count(), 1);
  EXPECT_EQ(w->list()->item(0)->text(), "v =      .00  106 Hematite");
  EXPECT_TRUE(log().contains("Searching standard database for given composition..."));

  // Cancelling a second search leaves the list.
  const int count = w->list()->count();
  f.ui.cancelAfterPumps = 3;
  w->threshold()->setText("100");
  w->matchButton()->click();
  EXPECT_EQ(w->list()->count(), count);
  f.ui.cancelAfterPumps = -1;

  w->copyButton()->click();
  EXPECT_TRUE(f.ui.clipboard.starts_with("v =      .00  106 Hematite\r\n"));
  EXPECT_EQ(std::count(f.ui.clipboard.begin(), f.ui.clipboard.end(), '\n'), count);

  // One click lists the standard.
  main->clearSelection();
  emit w->list()->itemClicked(w->list()->item(0));
  EXPECT_EQ(f.form.state().Display.StandardOnDisplay.Number, 106);
}

TEST_F(SearchWindows, EnterUnknownOpensTheWeightPercentWindow) {
  auto* w = open<MatchWindow>("Options/&Match", kMatchKey);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->composition()->toPlainText(), "");
  // Nothing entered yet: refused.
  w->matchButton()->click();
  EXPECT_EQ(f.ui.boxLines(),
            std::vector<std::string>{"MatchStandards: No elements in given composition"});

  ModalDriver<FormulaWindow> typed([](FormulaWindow* d) {
    auto* edit = d->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("fe70o30");
    d->accept();
  });
  w->enterButton()->click();
  EXPECT_TRUE(typed.ran());
  EXPECT_TRUE(w->composition()->toPlainText().startsWith("fe70o30\n"));

  ModalDriver<FormulaWindow> cancelled([](FormulaWindow* d) { d->reject(); });
  w->enterButton()->click();
  EXPECT_TRUE(cancelled.ran());
  EXPECT_TRUE(w->composition()->toPlainText().startsWith("fe70o30\n"));

  f.ui.boxes.clear();
  w->threshold()->setText("31");
  w->matchButton()->click();
  EXPECT_TRUE(f.ui.boxes.empty()) << ::testing::PrintToString(f.ui.boxLines());
  EXPECT_TRUE(w->list()->findItems("v =    30.00   26 Iron", Qt::MatchExactly).size() == 1);
}

}  // namespace
}  // namespace korvant
