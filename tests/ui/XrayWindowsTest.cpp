// The Xray menu and the interference window driven from the main window's menus as a user
// drives them, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "ui/InterfWindow.h"
#include "ui/LogView.h"
#include "ui/UiFixtures.h"
#include "ui/XrayWindow.h"

namespace korvant {
namespace {

using test::OpenedForm;

using test::Child;

TEST(XrayWindows, XrayDatabaseWindowLoadsHighlightsAndLoadsANewRange) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  f.form.action("Xray/&Xray Database")->trigger();
  auto* w = qobject_cast<XrayWindow*>(f.form.toolWindows().find("FormXRAY"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Child<QLineEdit>(w, "TextStartAngstroms")->text(), " 9.8");
  QListWidget* list = w->list();
  ASSERT_GT(list->count(), 10);
  EXPECT_FALSE(Child<QPushButton>(w, "CommandGraphSelected")->isEnabled());

  Child<QComboBox>(w, "ComboElement")->setEditText("Mg");
  int selected = 0;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) {
      ++selected;
      EXPECT_TRUE(list->item(i)->text().startsWith("Mg"));
    }
  EXPECT_GT(selected, 0);
  Child<QPushButton>(w, "CommandCopySelectedToClipboard")->click();
  EXPECT_EQ(std::count(f.ui.clipboard.begin(), f.ui.clipboard.end(), '\n'), selected);

  Child<QLineEdit>(w, "TextKeV")->setText("20");
  Child<QLineEdit>(w, "TextStartAngstroms")->setText("5.2");
  Child<QLineEdit>(w, "TextStopAngstroms")->setText("5.5");
  Child<QPushButton>(w, "CommandLoadNewRange")->click();
  EXPECT_EQ(f.ctx.matrix.Conditions.KiloVolts, 15.0f);  // the window's own voltage only
  EXPECT_EQ(Child<QLineEdit>(w, "TextKeV")->text().trimmed(), "20");
  bool lead = false;
  for (int i = 0; i < list->count(); ++i) lead = lead || list->item(i)->text().startsWith("Pb Ma ");
  EXPECT_TRUE(lead);

  Child<QLineEdit>(w, "TextMinimumIntensity")->setText("0.001");
  const int before = list->count();
  Child<QPushButton>(w, "CommandLoadNewRange")->click();
  EXPECT_TRUE(f.ui.hasBox("XrayLoadNewRange",
                          "Minimum KLM intensity out of range. Must be between 0.005 and 100."));
  EXPECT_EQ(list->count(), before);

  // The menu raises the one open window.
  f.form.action("Xray/&Xray Database")->trigger();
  EXPECT_EQ(f.form.toolWindows().find("FormXRAY"), w);
}

TEST(XrayWindows, TableMenusWriteToTheLog) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  f.ui.answers = {Answer::Cancel};
  f.form.action("Xray/&Emission Table")->trigger();
  EXPECT_FALSE(f.form.logView()->toPlainText().contains("Table of Emission"));
  f.ui.answers = {Answer::No};
  f.form.action("Xray/E&dge Table")->trigger();
  EXPECT_TRUE(f.form.logView()->toPlainText().contains("Table of Edge Energies (KeV)"));
  f.ui.inputs = {std::string("O")};
  f.form.action("Xray/&MAC Table")->trigger();
  EXPECT_TRUE(f.form.logView()->toPlainText().contains("Emitting Element: O"));
}

TEST(XrayWindows, InterferenceWindowCalculatesTheSelectedStandard) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  QListWidget* main = f.form.standardsList();
  int row = -1;
  for (int i = 0; i < main->count(); ++i)
    if (main->item(i)->text().contains("Iron")) row = i;
  ASSERT_GE(row, 0);
  main->setCurrentRow(row);
  main->item(row)->setSelected(true);
  f.form.action("Xray/&Xray Database")->trigger();  // follows the calculation's range
  f.form.action("Options/&Interferences")->trigger();
  auto* w = qobject_cast<InterfWindow*>(f.form.toolWindows().find("FormINTERF"));
  ASSERT_NE(w, nullptr) << ::testing::PrintToString(f.ui.boxLines());
  EXPECT_EQ(Child<QLineEdit>(w, "TextRangeFraction")->text(), " .05");
  EXPECT_FALSE(Child<QComboBox>(w, "ComboElement")->isEnabled());
  EXPECT_FALSE(Child<QToolButton>(w, "SpinUp")->isEnabled());
  Child<QRadioButton>(w, "OptionSelectedElement")->click();
  EXPECT_TRUE(Child<QComboBox>(w, "ComboElement")->isEnabled());
  EXPECT_TRUE(Child<QToolButton>(w, "SpinUp")->isEnabled());
  Child<QRadioButton>(w, "OptionAllElements")->click();

  Child<QRadioButton>(w, "OptionMode1")->click();
  Child<QPushButton>(w, "CommandCalculate")->click();
  const QString log = f.form.logView()->toPlainText();
  EXPECT_TRUE(log.contains("Hi Peak Interferences for : ")) << log.toStdString();
  EXPECT_TRUE(log.contains("For Fe ka      LIF at ")) << log.toStdString();
  const float start = f.ctx.xray.Window.StartAngstroms;
  auto* xray = qobject_cast<XrayWindow*>(f.form.toolWindows().find("FormXRAY"));
  ASSERT_NE(xray, nullptr);
  EXPECT_NEAR(Child<QLineEdit>(xray, "TextStartAngstroms")->text().toFloat(), start, 1e-5);

  Child<QLineEdit>(w, "TextPHA")->setText("0");
  Child<QPushButton>(w, "CommandCalculate")->click();
  EXPECT_TRUE(
      f.ui.hasBox("InterfSave", "PHA discrimination is out of range. Must be between 1 and 100."));
}

}  // namespace
}  // namespace korvant
