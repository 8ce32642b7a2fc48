#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <filesystem>

#include "core/Context.h"
#include "support/ScriptedUi.h"
#include "ui/FormMain.h"
#include "ui/LogView.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;

// A copy of the built program folder, so start-up may create UserData and logs freely.
struct ProgramFolder {
  test::TempDir dir;
  ProgramFolder() {
    for (const auto& e : fs::directory_iterator(KORVANT_TEST_HOME)) {
      if (e.is_regular_file() && e.path().filename() != "korvant" &&
          e.path().filename() != "korvant-cli")
        fs::copy_file(e.path(), fs::path(dir.path()) / e.path().filename());
    }
  }
  std::string home() const { return dir.path() + "/"; }
};

TEST(FormMain, StartupWithTheDefaultDatabaseEnablesTheStandardMenu) {
  ProgramFolder folder;
  test::ScriptedUi ui;
  Context ctx(ui);
  FormMain form(ctx, nullptr);
  form.setProgramFolder(folder.home());
  ui.files.push_back(folder.home() + "STANDARD.MDB");
  ASSERT_TRUE(form.runStartupChain()) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(form.windowTitle().toStdString(),
            "KORVANT For Windows [" + folder.home() + "STANDARD.MDB]");
  EXPECT_FALSE(form.action("File/&New")->isEnabled());
  EXPECT_FALSE(form.action("File/&Open")->isEnabled());
  EXPECT_TRUE(form.action("Standard/&Modify")->isEnabled());
  EXPECT_TRUE(form.action("Options/&Find")->isEnabled());
  EXPECT_GT(form.standardsList()->count(), 100);
  // The welcome banner reached the log window.
  EXPECT_TRUE(form.logView()->toPlainText().contains("Welcome to KORVANT"));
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

// The main window started on a copy of the program folder with its default database open.
struct OpenedForm {
  ProgramFolder folder;
  test::ScriptedUi ui;
  Context ctx{ui};
  FormMain form{ctx, nullptr};
  OpenedForm() {
    form.setProgramFolder(folder.home());
    ui.files.push_back(folder.home() + "STANDARD.MDB");
  }
};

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
