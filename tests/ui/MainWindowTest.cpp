// The main window's batch listing, its failure list and its status bar.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "app/Context.h"
#include "forms/ZafDialogs.h"
#include "matrix/ZafOptions.h"
#include "ui/ConditionsWindow.h"
#include "ui/ListFailuresWindow.h"
#include "ui/LogView.h"
#include "ui/QtUi.h"
#include "ui/UiFixtures.h"
#include "ui/ZafWindows.h"

namespace korvant {
namespace {

using test::Child;
using test::OpenedForm;

int CountOf(const QString& text, const QString& what) {
  return static_cast<int>(text.count(what));
}

// After File Close and a new open no entry of the list is current; List All lists every
// standard of the database all the same.
TEST(MainWindowListing, ListAllAfterCloseAndReopenListsEveryStandard) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  f.form.action("File/&Close")->trigger();
  f.ui.files.push_back(f.folder.home() + "STANDARD.MDB");
  f.form.action("File/&Open")->trigger();
  ASSERT_GT(f.ctx.db.StandardIndex.Count, 100);
  f.form.standardsList()->setCurrentRow(-1);
  f.form.standardsList()->clearSelection();
  f.form.action("Edit/Clear &All")->trigger();

  f.form.action("Standard/List &All Standards")->trigger();
  f.form.flushLog();
  const QString log = f.form.logView()->toPlainText();
  EXPECT_EQ(CountOf(log, "\nSt "), f.ctx.db.StandardIndex.Count);
  EXPECT_TRUE(f.ui.boxes.empty()) << testing::PrintToString(f.ui.boxLines());
}

// On an empty database the commands that work on its standards are off; New stays on.
TEST(MainWindowListing, StandardCommandsNeedAStandardInTheDatabase) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  const char* onStandards[] = {"Standard/&Modify",
                               "Standard/&Duplicate",
                               "Standard/Dele&te",
                               "Standard/Delete S&elected",
                               "Standard/&List Standard Names",
                               "Standard/List &Selected Standards",
                               "Standard/List &All Standards"};
  for (const char* path : onStandards) EXPECT_TRUE(f.form.action(path)->isEnabled()) << path;
  f.form.action("File/&Close")->trigger();
  const std::string empty = f.folder.home() + "EMPTY.MDB";
  f.ui.files.push_back(empty);
  test::ModalDriver<QDialog> information([](QDialog* d) { d->reject(); });
  f.form.action("File/&New")->trigger();
  ASSERT_EQ(f.ctx.db.DatabasePath, empty) << testing::PrintToString(f.ui.boxLines());
  for (const char* path : onStandards) EXPECT_FALSE(f.form.action(path)->isEnabled()) << path;
  EXPECT_TRUE(f.form.action("Standard/&New")->isEnabled());
}

// A listing with alpha factors over the default database in which many standards cannot be
// calculated (5 kV excites no K line above it) shows no box per standard: one summary window
// with the failures, from which a failed standard is listed again, and the log names each.
TEST(MainWindowListing, FailuresOfListAllCloseWithOneSummaryWindow) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  f.ctx.matrix.Options.CorrectionMethod = ZafMethod::PolynomialAlpha;
  f.ctx.matrix.Conditions.KiloVolts = 5.0f;
  f.ctx.matrix.FactorsNeedUpdate = true;
  f.form.action("Edit/Clear &All")->trigger();

  int summaries = 0, shown = 0, listedAgain = -1;
  QString title, summary;
  test::ModalDriver<ListFailuresWindow> driver([&](ListFailuresWindow* w) {
    ++summaries;
    title = w->windowTitle();
    summary = Child<QLabel>(w, "summary")->text();
    shown = w->failureList()->count();
    w->failureList()->setCurrentRow(shown - 1);
    const int before = f.ui.boxesShown();
    w->listButton()->click();  // lists it again: its own box shows this time
    listedAgain = f.ui.boxesShown() - before;
    w->reject();
  });
  f.form.action("Standard/List &All Standards")->trigger();
  ASSERT_TRUE(driver.ran());
  EXPECT_EQ(summaries, 1);
  EXPECT_EQ(title, "List All Standards");
  const auto& failures = f.form.state().ListFailures;
  ASSERT_GT(failures.size(), 10u);
  EXPECT_EQ(shown, static_cast<int>(failures.size()));
  EXPECT_TRUE(summary.startsWith(QString("%1 of %2 standards could not be calculated.")
                                     .arg(failures.size())
                                     .arg(f.ctx.db.StandardIndex.Count)))
      << summary.toStdString();
  EXPECT_GE(listedAgain, 1);
  ASSERT_EQ(static_cast<int>(f.ui.boxes.size()), listedAgain);  // none during the listing
  EXPECT_EQ(f.ui.boxLines().back(), failures.back().Message);
  f.form.flushLog();
  const QString log = f.form.logView()->toPlainText();
  EXPECT_EQ(CountOf(log, " could not be calculated: "), static_cast<int>(failures.size()) + 1);
  EXPECT_TRUE(f.form.action("Standard/Show &Failures...")->isEnabled());
}

// The status bar shows the conditions, the correction and the MAC table in force; each
// field opens its dialog, and what the dialog stored shows at once.
TEST(MainWindowStatusBar, ShowsWhatCalculationsRunWithAndOpensTheDialogs) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  auto* conditions = Child<QToolButton>(&f.form, "StatusConditions");
  auto* correction = Child<QToolButton>(&f.form, "StatusCorrection");
  auto* macs = Child<QToolButton>(&f.form, "StatusMacTable");
  ASSERT_TRUE(conditions && correction && macs);
  EXPECT_EQ(conditions->text(), QString::fromUtf8("15 keV, 40\u00B0 take-off"));
  EXPECT_EQ(correction->text(), "Armstrong/Love Scott (default)");
  EXPECT_EQ(macs->text(), "MACs: LINEMU");

  test::ModalDriver<ConditionsWindow> cond([](ConditionsWindow* w) {
    w->findChildren<QLineEdit*>().front()->setText("20");  // Kilovolts
    w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  conditions->click();
  EXPECT_TRUE(cond.ran());
  EXPECT_EQ(conditions->text(), QString::fromUtf8("20 keV, 40\u00B0 take-off"));

  test::ModalDriver<ZafAllWindow> zaf([](ZafAllWindow* w) {
    w->methodButton(3)->click();
    w->accept();
  });
  correction->click();
  EXPECT_TRUE(zaf.ran());
  EXPECT_EQ(correction->text(),
            "Polynomial Alpha Factors (triple coefficient), Armstrong/Love Scott (default)");

  bool macWindow = false;
  test::ModalDriver<MacWindow> mac([&](MacWindow* w) {
    macWindow = true;
    w->reject();
  });
  macs->click();
  EXPECT_TRUE(macWindow);
  EXPECT_EQ(macs->text(), "MACs: LINEMU");
}

// Export says how many standards went where; importing that file again asks once, the
// question offering No to All (and Yes to All), not once per standard.
TEST(MainWindowImport, ExportCountsAndNoToAllAnswersEveryQuestionOfAnImport) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  const std::string file = f.folder.home() + "ALL.DAT";
  f.ui.files.push_back(file);
  f.form.action("File/&Export")->trigger();
  const int count = f.ctx.db.StandardIndex.Count;
  EXPECT_TRUE(f.ui.hasBox("Export", std::to_string(count) + " standards exported to " + file))
      << testing::PrintToString(f.ui.boxLines());

  int asked = 0;
  bool offered = true;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    ++asked;
    QAbstractButton* noToAll = box->button(QMessageBox::NoToAll);
    offered = offered && noToAll && box->button(QMessageBox::YesToAll);
    if (noToAll)
      noToAll->click();
    else
      box->reject();
  });
  answer.start();
  f.ui.files.push_back(file);
  f.form.action("File/&Import")->trigger();
  answer.stop();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(offered);
  EXPECT_EQ(f.ctx.db.StandardIndex.Count, count);
}

// A box reads as the window or command it belongs to, not as the procedure that raised it;
// the procedure is in its details for support.
TEST(MainWindowBoxes, TitledWithTheCommandAndTheProcedureInTheDetails) {
  test::DesktopForm desk;
  FormMain& main = desk.main;
  QtUi& qtUi = desk.qtUi;
  ASSERT_TRUE(desk.start());
  main.show();
  QListWidget* list = main.standardsList();
  list->setCurrentRow(0);
  list->item(0)->setSelected(true);
  list->item(1)->setSelected(true);
  QString title, details, text;
  test::ModalDriver<QMessageBox> box([&](QMessageBox* b) {
    title = b->windowTitle();
    details = b->detailedText();
    text = b->text();
    b->accept();
  });
  main.action("Standard/Dele&te")->trigger();
  ASSERT_TRUE(box.ran());
  EXPECT_EQ(title, "Delete");
  EXPECT_EQ(details, "Procedure: StanFormDeleteSingleStandard");
  EXPECT_TRUE(text.startsWith("More than one standard is selected")) << text.toStdString();
  EXPECT_EQ(qtUi.commandTitle(), "");  // only while the command runs
}

}  // namespace
}  // namespace korvant
