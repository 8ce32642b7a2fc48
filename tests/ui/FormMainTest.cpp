#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/Context.h"
#include "support/ScriptedUi.h"
#include "ui/FormMain.h"
#include "ui/LogView.h"
#include "ui/UiFixtures.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;

using test::OpenedForm;
using test::ProgramFolder;

TEST(FormMain, StartupWithTheDefaultDatabaseEnablesTheStandardMenu) {
  ProgramFolder folder;
  test::ScriptedUi ui;
  Context ctx(ui);
  FormMain form(ctx, nullptr);
  form.setProgramFolder(folder.home());
  ui.files.push_back(folder.home() + "STANDARD.MDB");
  ASSERT_TRUE(form.runStartupChain()) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(form.windowTitle().toStdString(),
            "KORVANT For Linux [" + folder.home() + "STANDARD.MDB]");
  EXPECT_FALSE(form.action("File/&New")->isEnabled());
  EXPECT_FALSE(form.action("File/&Open")->isEnabled());
  EXPECT_TRUE(form.action("Standard/&Modify")->isEnabled());
  EXPECT_TRUE(form.action("Options/&Find")->isEnabled());
  EXPECT_GT(form.standardsList()->count(), 100);
  // The welcome banner reached the log window.
  EXPECT_TRUE(form.logView()->toPlainText().contains("Welcome to KORVANT"));
}

// The menu bar as the analyst meets it: each menu's items in order ("-" a separator), with
// their shortcuts and check marks.
TEST(FormMain, MenusKeepTheirItemsShortcutsAndCheckMarks) {
  test::ScriptedUi ui;
  Context ctx(ui);
  FormMain form(ctx, nullptr);
  using K = QKeySequence;
  const auto line = [](const QString& text, const K& key, bool checkable) {
    return text + "|" + key.toString() + (checkable ? "|check" : "");
  };
  const auto shown = [&](const QString& text, K::StandardKey key = K::UnknownKey,
                         bool checkable = false) { return line(text, K(key), checkable); };
  const std::vector<std::pair<QString, QStringList>> expected = {
      {"&File",
       {shown("&New"), shown("&Open", K::Open), shown("Save &As"), shown("&Close"), "-",
        shown("&Import"), shown("&Export"), "-", shown("&File Information"), "-",
        shown("&Print Log", K::Print), shown("Print Set&up"), "-",
        shown("Restore &Default Settings"), "-", shown("E&xit", K::Quit)}},
      {"&Edit",
       {shown("Cu&t", K::Cut), shown("&Copy", K::Copy), shown("&Paste", K::Paste), "-",
        shown("&Select All", K::SelectAll), shown("Clear &All")}},
      {"&Standard",
       {shown("&New"), shown("&Modify"), shown("&Duplicate"), "-", shown("Dele&te"),
        shown("Delete S&elected"), "-", shown("&List Standard Names"),
        shown("List &Selected Standards"), shown("List &All Standards"),
        shown("Show &Failures...")}},
      {"&Options",
       {shown("&Search"), shown("&Find"), shown("&Match"), shown("Modal &Analysis"),
        shown("&Interferences")}},
      {"&Xray",
       {shown("&Xray Database"), "-", shown("&Emission Table"), shown("E&dge Table"),
        shown("&Fluorescent Yield Table"), shown("&MAC Table")}},
      {"&Analytical",
       {shown("Empirical &MACs"), shown("&ZAF Selections"), shown("&Operating Conditions"),
        shown("M&Q (Monte-Carlo) Options"), "-",
        shown("Evaluate Corrections Against Measured k-ratios")}},
      {"O&utput",
       {shown("&Log Window Font"), "-", shown("&Debug Mode", K::UnknownKey, true),
        shown("&Extended Format", K::UnknownKey, true), "-",
        shown("&Save To Disk Log", K::UnknownKey, true), shown("&View Disk Log"), "-",
        shown("Calculate Electron and X-ray Ranges", K::UnknownKey, true),
        shown("Calculate Alternative Zbars", K::UnknownKey, true),
        shown("Calculate Continuum Absorption", K::UnknownKey, true),
        shown("Calculate Charge Balance", K::UnknownKey, true), "-",
        shown("Standard &Phi(rho z) Curves"), shown("Standard &k-ratios against kV")}},
      {"&Help", {shown("&About KORVANT"), shown("&Help on KORVANT")}},
  };
  // The log window is read-only: Cut and Paste stay off, Copy works.
  EXPECT_FALSE(form.action("Edit/Cu&t")->isEnabled());
  EXPECT_FALSE(form.action("Edit/&Paste")->isEnabled());
  EXPECT_TRUE(form.action("Edit/&Copy")->isEnabled());
  const QList<QAction*> menus = form.menuBar()->actions();
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t m = 0; m < expected.size(); ++m) {
    QAction* title = menus[static_cast<qsizetype>(m)];
    EXPECT_EQ(title->text(), expected[m].first);
    QStringList items;
    for (QAction* a : title->menu()->actions())
      items << (a->isSeparator() ? QString("-")
                                 : line(a->text(), a->shortcut(), a->isCheckable()));
    EXPECT_EQ(items, expected[m].second) << expected[m].first.toStdString();
  }
}

TEST(FormMain, CancellingTheDatabaseDialogLeavesTheNoDatabaseState) {
  ProgramFolder folder;
  test::ScriptedUi ui;
  Context ctx(ui);
  FormMain form(ctx, nullptr);
  form.setProgramFolder(folder.home());
  ui.files.push_back(std::nullopt);
  ASSERT_TRUE(form.runStartupChain());
  EXPECT_EQ(form.windowTitle().toStdString(), "KORVANT (Compositional Database)");
  EXPECT_TRUE(form.action("File/&New")->isEnabled());
  EXPECT_TRUE(form.action("File/&Open")->isEnabled());
  EXPECT_FALSE(form.action("Standard/&New")->isEnabled());
  EXPECT_FALSE(form.action("File/&Close")->isEnabled());
  EXPECT_TRUE(form.action("Options/&Search")->isEnabled());
  EXPECT_EQ(form.standardsList()->count(), 0);
}

TEST(FormMain, MissingRequiredFileEndsTheStartup) {
  ProgramFolder folder;
  fs::remove(fs::path(folder.dir.path()) / "EMPPHA.DAT");
  test::ScriptedUi ui;
  Context ctx(ui);
  FormMain form(ctx, nullptr);
  form.setProgramFolder(folder.home());
  EXPECT_FALSE(form.runStartupChain());
  EXPECT_TRUE(form.startupEnded());
  EXPECT_TRUE(ui.hasBox("InitCheckFiles", "The " + folder.home() + "EMPPHA.DAT file was not found"))
      << ::testing::PrintToString(ui.boxLines());
}

TEST(FormMain, LogFlushTrimsTheOldestTextPastTheBufferSize) {
  LogView view;
  std::string big(9000, 'a');
  view.append(big);
  view.trimFront(4000);
  EXPECT_EQ(view.length(), 5000u);
}

TEST(FormMain, DoubleClickListsTheStandardIntoTheLogAndFillsTheSummary) {
  OpenedForm f;
  FormMain& form = f.form;
  ASSERT_TRUE(form.runStartupChain());
  QListWidget* list = form.standardsList();
  int row = -1;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().contains("Iron")) row = i;
  ASSERT_GE(row, 0);
  list->setCurrentRow(row);
  emit list->itemDoubleClicked(list->item(row));
  const QString log = form.logView()->toPlainText();
  EXPECT_TRUE(log.contains("Iron")) << log.toStdString();
  EXPECT_EQ(form.summaryLabel(0)->text().trimmed().toStdString(), "100.000");
  EXPECT_FALSE(form.labelStandard()->text().isEmpty());
  EXPECT_TRUE(f.ui.boxes.empty()) << ::testing::PrintToString(f.ui.boxLines());
}

std::vector<QString> VisibleEntries(QListWidget* list) {
  std::vector<QString> shown;
  for (int i = 0; i < list->count(); ++i)
    if (!list->item(i)->isHidden()) shown.push_back(list->item(i)->text().trimmed());
  return shown;
}

TEST(FormMain, TheFilterNarrowsTheListByNameNumberOrElementAndEnterListsTheSelection) {
  OpenedForm f;
  FormMain& form = f.form;
  ASSERT_TRUE(form.runStartupChain());
  QListWidget* list = form.standardsList();
  const int all = list->count();
  // Typing in the list types into the filter.
  list->setFocus();
  QTest::keyClicks(list, "quar");
  EXPECT_EQ(form.filterBox()->text(), "quar");
  auto shown = VisibleEntries(list);
  ASSERT_FALSE(shown.empty());
  for (const QString& e : shown)
    EXPECT_TRUE(e.contains("Quartz", Qt::CaseInsensitive)) << e.toStdString();

  form.filterBox()->setText("26");
  shown = VisibleEntries(list);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "26 Iron");

  // An element symbol: every standard that contains it, and nothing without it.
  form.filterBox()->setText("Zr");
  shown = VisibleEntries(list);
  EXPECT_GT(shown.size(), 1u);
  EXPECT_LT(shown.size(), static_cast<std::size_t>(all));
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), "40 Zirconium") != shown.end());
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), "26 Iron") == shown.end());

  form.filterBox()->clear();
  EXPECT_EQ(VisibleEntries(list).size(), static_cast<std::size_t>(all));

  // Enter in the list lists the selected standard; the list stays scrolled where it was.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().trimmed() == "26 Iron") list->setCurrentRow(i);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
  const int scrolled = list->verticalScrollBar()->value();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(form.logView()->toPlainText().contains("St   26 Iron"));
  EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
  EXPECT_TRUE(f.ui.boxes.empty()) << ::testing::PrintToString(f.ui.boxLines());
}

TEST(FormMain, FileCloseRestoresTheNoDatabaseStateWithoutASecondBanner) {
  OpenedForm f;
  FormMain& form = f.form;
  ASSERT_TRUE(form.runStartupChain());
  form.action("File/&Close")->trigger();
  EXPECT_EQ(form.windowTitle().toStdString(), "KORVANT (Compositional Database)");
  EXPECT_EQ(form.standardsList()->count(), 0);
  EXPECT_FALSE(form.logView()->toPlainText().contains("Welcome"));
  EXPECT_TRUE(form.action("File/&Open")->isEnabled());
  EXPECT_FALSE(form.action("Standard/&Modify")->isEnabled());
}

}  // namespace
}  // namespace korvant
