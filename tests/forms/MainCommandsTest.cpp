// The main window's start-up, menu rules and File / Analytical / Output command sequences
// without a window.
#include <gtest/gtest.h>

#include <filesystem>

#include "MainFixture.h"
#include "forms/FileInfoForm.h"
#include "forms/FormCond.h"
#include "forms/StanFormCommands.h"
#include "forms/ZafDialogs.h"

namespace korvant::test {
namespace {

namespace fs = std::filesystem;

void ExpectMenus(const MainWindowState& form, bool open) {
  const MainMenuEnables& m = form.Menu;
  EXPECT_EQ(m.FileNew, !open);
  EXPECT_EQ(m.FileOpen, !open);
  for (bool item :
       {m.FileSaveAs, m.FileClose, m.FileImport, m.FileExport, m.FileInformation, m.Standard,
        m.OptionsFind, m.OptionsMatch, m.OptionsModalAnalysis, m.OptionsInterferences})
    EXPECT_EQ(item, open);
}

const char* kBanner =
    "Welcome to KORVANT, Quellmark Linux (64 bit, Enterprise Edition) v. 6.09\r\n\r\n"
    "Press the F1 key in any window for context sensitive help\r\n\r\n";

TEST(MainCommands, StartUpWithAndWithoutADatabase) {
  MainProgram none;
  none.start(std::nullopt);  // the database dialog cancelled
  EXPECT_EQ(none.log.text(), kBanner);
  EXPECT_EQ(none.form.Caption, "KORVANT (Compositional Database)");
  ExpectMenus(none.form, false);
  EXPECT_EQ(none.ctx.windows.StandardList.count(), 0);
  EXPECT_TRUE(none.ctx.app.StartupComplete);
  // The configured conditions and selections are in force.
  EXPECT_EQ(none.ctx.matrix.Conditions.KiloVolts, 15.0f);
  EXPECT_EQ(none.ctx.matrix.Options.ZafSelection, 1);

  MainProgram open;
  open.startWithDefaultDb();
  EXPECT_EQ(open.form.Caption, "KORVANT For Linux [" + open.defaultDb() + "]");
  ExpectMenus(open.form, true);
  EXPECT_EQ(open.ctx.windows.StandardList.count(), open.ctx.db.StandardIndex.Count);
  EXPECT_EQ(open.ctx.windows.StandardList.entry(0).Text, "   4 Beryllium");
}

TEST(MainCommands, FileCloseReturnsToTheStateWithoutADatabase) {
  MainProgram p;
  p.startWithDefaultDb();
  p.select({26});
  ASSERT_TRUE(ListAvailableStandardsDoubleClick(p.ctx, p.form));
  EXPECT_NE(p.form.LabelStandard, "");
  EXPECT_NE(p.form.Summary.LabelZbar, "");
  p.ctx.matrix.Conditions.KiloVolts = 20;  // chosen in a dialog: lasts until File Close
  EXPECT_NE(p.takeLog(), "");              // the log timer has shown the listing

  ASSERT_TRUE(MenuFileClose(p.ctx, p.form));
  EXPECT_EQ(p.takeLog(), "");  // the log window emptied, and no second banner
  EXPECT_EQ(p.log.text(), "");
  EXPECT_EQ(p.ctx.db.DatabasePath, "");
  EXPECT_EQ(p.ctx.windows.StandardList.count(), 0);
  EXPECT_EQ(p.form.LabelStandard, "");
  EXPECT_EQ(p.form.Summary.LabelZbar, "");
  EXPECT_EQ(p.form.Caption, "KORVANT (Compositional Database)");
  EXPECT_EQ(p.ctx.matrix.Conditions.KiloVolts, 15.0f);
  ExpectMenus(p.form, false);

  // File Open brings a database back.
  p.ui.files.push_back(p.defaultDb());
  ASSERT_TRUE(MenuFileOpen(p.ctx, p.form));
  ExpectMenus(p.form, true);
  EXPECT_GT(p.ctx.windows.StandardList.count(), 0);
}

TEST(MainCommands, SaveAsCopiesTheDatabaseAndMakesTheCopyCurrent) {
  MainProgram p;
  p.startWithDefaultDb();
  const std::string copy = p.home() + "COPY.MDB";
  ModalDialogs dialogs;
  std::string shownFor;
  dialogs.FileInformation = [&](FileInfoForm& info) {
    shownFor = info.LabelFileName;
    FileInfoCancel(info);
  };

  p.ui.files.push_back(std::nullopt);  // cancelled: nothing saved, no temporary copy left
  EXPECT_FALSE(MenuFileSaveAs(p.ctx, p.form, dialogs));
  EXPECT_FALSE(fs::exists(p.home() + "temp.mdb"));
  EXPECT_EQ(p.ctx.db.DatabasePath, p.defaultDb());

  p.ui.files.push_back(copy);
  ASSERT_TRUE(MenuFileSaveAs(p.ctx, p.form, dialogs)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(p.defaultDb()));
  EXPECT_FALSE(fs::exists(p.home() + "temp.mdb"));
  EXPECT_EQ(p.ctx.db.DatabasePath, copy);
  EXPECT_EQ(p.form.Caption, "KORVANT For Linux [" + copy + "]");
  EXPECT_NE(shownFor.find("COPY.MDB"), std::string::npos);
  Sample iron;
  EXPECT_TRUE(StandardGetMDBStandard(p.ctx, 26, iron));
}

TEST(MainCommands, ExportAndImportThroughTheMenus) {
  MainProgram source;
  source.startWithNewDb("SOURCE.MDB");
  source.add(StandardOf(source.ctx, 8, "Magnesia", {{"mg", 60.3f}, {"o", 39.7f}}, true, "MgO"));
  source.add(StandardOf(source.ctx, 30, "Zinc", {{"zn", 100.0f}}));
  const std::string file = source.home() + "ALL.DAT";
  source.ui.files.push_back(file);
  ASSERT_TRUE(MenuFileExport(source.ctx)) << testing::PrintToString(source.ui.boxLines());
  EXPECT_FALSE(source.ui.statusVisible);
  ASSERT_TRUE(fs::exists(file));
  // Export says how many standards went where.
  EXPECT_EQ(source.ui.boxLines(),
            std::vector<std::string>{"Export: 2 standards exported to " + file});

  MainProgram target;
  target.startWithNewDb();
  target.ui.files.push_back(file);
  ASSERT_TRUE(MenuFileImport(target.ctx, target.form))
      << testing::PrintToString(target.ui.boxLines());
  EXPECT_FALSE(target.ui.statusVisible);
  EXPECT_EQ(target.ctx.db.StandardIndex.Count, 2);
  ASSERT_EQ(target.ctx.windows.StandardList.count(), 2);
  EXPECT_EQ(target.ctx.windows.StandardList.entry(0).Text, "   8 Magnesia");
  Sample a, b;
  ASSERT_TRUE(StandardGetMDBStandard(source.ctx, 8, a));
  ASSERT_TRUE(StandardGetMDBStandard(target.ctx, 8, b));
  EXPECT_EQ(b.Description, "MgO");
  EXPECT_EQ(b.DisplayAsOxide, -1);
  EXPECT_EQ(a.WeightPercents, b.WeightPercents);

  // Imported again, every standard exists: without the front end's Yes to All box one
  // question each; with it, Yes to All or No to All answers the rest at once.
  struct Case {
    std::vector<Answer> answers;  // given in turn
    bool toAll;                   // the last one given for all
    std::size_t asked;
  } cases[] = {{{Answer::No, Answer::No}, false, 2},
               {{Answer::Yes}, true, 1},
               {{Answer::No}, true, 1},
               {{Answer::No, Answer::Yes}, true, 2}};
  for (const Case& c : cases) {
    std::size_t asked = 0;
    target.form.AskReplaceEach = {};
    if (c.toAll)
      target.form.AskReplaceEach = [&](const std::string& title, const std::string& text,
                                       bool& toAll) {
        EXPECT_EQ(title, "StandardReplaceRecord");
        EXPECT_NE(text.find("Are you sure that you want to"), std::string::npos);
        const Answer given = c.answers.at(asked++);
        toAll = asked == c.answers.size();
        return given;
      };
    else
      target.ui.answers.assign(c.answers.begin(), c.answers.end());
    target.ui.questions.clear();
    target.ui.files.push_back(file);
    EXPECT_TRUE(MenuFileImport(target.ctx, target.form));
    EXPECT_EQ(c.toAll ? asked : target.ui.questions.size(), c.asked);
    EXPECT_EQ(target.ctx.db.StandardIndex.Count, 2);
  }
}

TEST(MainCommands, ZafSelectionsAndOperatingConditionsThroughTheirDialogs) {
  MainProgram p;
  p.startWithDefaultDb();
  ModalDialogs dialogs;
  bool calibrationCurveOffered = true;
  dialogs.ZafSelections = [&](FormGetZafAll& form) {
    calibrationCurveOffered = form.Method.enabled(4);
    return false;  // Cancel: nothing listed
  };
  EXPECT_FALSE(MenuAnalyticalZafSelections(p.ctx, dialogs));
  EXPECT_FALSE(calibrationCurveOffered);
  EXPECT_EQ(p.takeLog(), "");
  dialogs.ZafSelections = [&](FormGetZafAll& form) { return GetZAFAllSave(p.ctx, form); };
  EXPECT_TRUE(MenuAnalyticalZafSelections(p.ctx, dialogs));
  EXPECT_NE(p.takeLog().find("Current ZAF or Phi-Rho-Z Selection:"), std::string::npos);

  dialogs.Conditions = [&](FormCond& form) {
    form.KiloVolts = "20";
    return CondSave(p.ctx, form);
  };
  ASSERT_TRUE(MenuAnalyticalOperatingConditions(p.ctx, dialogs));
  p.select({26});
  ASSERT_TRUE(ListAvailableStandardsDoubleClick(p.ctx, p.form));
  EXPECT_NE(p.takeLog().find("TakeOff =  40   KiloVolts =  20\r\n"), std::string::npos);
}

TEST(MainCommands, SaveToDiskLogTogglesTheDiskLog) {
  MainProgram p;
  p.startWithDefaultDb();
  const std::string path = p.home() + "RUN.OUT";
  p.ui.files.push_back(path);
  ASSERT_TRUE(MenuOutputSaveToDiskLog(p.ctx));
  EXPECT_TRUE(p.ctx.app.DiskLogOpen);
  ASSERT_TRUE(StanFormListNames(p.ctx));
  IODumpLog(p.ctx);
  ASSERT_TRUE(MenuOutputSaveToDiskLog(p.ctx));
  EXPECT_FALSE(p.ctx.app.DiskLogOpen);
  EXPECT_NE(ReadFileBytes(path).find("\r\n  26 Iron\r\n"), std::string::npos);
}

}  // namespace
}  // namespace korvant::test
