// The desktop around the listings: settings kept between runs, a read-only program folder,
// the log window's batched drawing, printed pages, the correction windows' tooltips and
// their size on a small screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/Context.h"
#include "app/Log.h"
#include "app/LogSinks.h"
#include "app/UserSettings.h"
#include "core/Format.h"
#include "forms/FormMain.h"
#include "forms/ZafDialogs.h"
#include "matrix/CorrectionModels.h"
#include "support/ScriptedUi.h"
#include "ui/FormMain.h"
#include "ui/LogPrint.h"
#include "ui/LogView.h"
#include "ui/QtUi.h"
#include "ui/UiFixtures.h"
#include "ui/WindowUtil.h"
#include "ui/ZafWindows.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;
using test::ProgramFolder;
using test::ScopedEnv;
using test::TempDir;

// One run of the desktop on a program folder kept between runs, with the per-user settings
// of $XDG_CONFIG_HOME.
struct DesktopRun {
  test::ScriptedUi ui;
  Context ctx{ui};
  FormMain form{ctx, nullptr};
  explicit DesktopRun(const ProgramFolder& folder) {
    form.setProgramFolder(folder.home());
    form.useUserSettings(UserSettingsPath());
    ui.files.push_back(folder.home() + "STANDARD.MDB");
  }
  // The k-ratio and correction-factor lines of standard 26 (iron) as listed now.
  QStringList ironFactors() {
    form.action("Edit/Clear &All")->trigger();
    form.listStandard(26);
    QStringList lines;
    for (const QString& line : form.logView()->toPlainText().split('\n'))
      if (line.startsWith("KFAC:") || line.startsWith("ZCOR:") || line.startsWith("TakeOff"))
        lines << line;
    return lines;
  }
};

TEST(UserSettingsWindow, SettingsSurviveARestartUntilTheDefaultsAreRestored) {
  TempDir config;
  const ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
  ProgramFolder folder;
  QStringList iniFactors, changedFactors;
  ZafOptions changed;
  {
    DesktopRun run(folder);
    ASSERT_TRUE(run.form.runStartupChain()) << ::testing::PrintToString(run.ui.boxLines());
    iniFactors = run.ironFactors();
    ASSERT_FALSE(iniFactors.isEmpty());
    // What the dialogs store: another preset, MAC table and beam energy, one empirical MAC.
    ZafOptions& o = run.ctx.matrix.Options;
    o.ZafSelection = 0;
    o.AbsorptionOption = 13;
    o.StoppingPowerOption = 5;
    o.BackscatterOption = 7;
    o.MACTypeFlag = 2;
    changed = o;
    run.ctx.matrix.Conditions.KiloVolts = 20.0f;
    run.ctx.matrix.EmpiricalMacs[1] = {26, 1, 26, 70.5f, "Fe ka in Fe"};
    run.form.action("Output/Calculate Charge Balance")->trigger();
    run.form.action("Output/&Extended Format")->trigger();
    run.ctx.app.LogWindowFont.Size = 12;
    run.form.resize(700, 520);  // within the offscreen screen
    changedFactors = run.ironFactors();
    ASSERT_NE(changedFactors, iniFactors);  // the settings matter to the listing
    run.form.close();
    EXPECT_TRUE(fs::is_regular_file(config.path() + "/korvant/korvant.ini"));
  }
  {
    DesktopRun run(folder);
    ASSERT_TRUE(run.form.runStartupChain()) << ::testing::PrintToString(run.ui.boxLines());
    EXPECT_EQ(run.ctx.matrix.Options, changed);
    EXPECT_EQ(run.ctx.matrix.Conditions.KiloVolts, 20.0f);
    EXPECT_EQ(run.ctx.matrix.EmpiricalMacs[1].Value, 70.5f);
    EXPECT_TRUE(run.ctx.matrix.MacOverridesActive);
    EXPECT_TRUE(run.form.action("Output/Calculate Charge Balance")->isChecked());
    EXPECT_TRUE(run.form.action("Output/&Extended Format")->isChecked());
    EXPECT_EQ(run.form.logView()->logFont().pointSize(), 12);
    EXPECT_EQ(run.form.size(), QSize(700, 520));
    ASSERT_EQ(run.form.recentDatabaseActions().size(), 1u);
    EXPECT_TRUE(run.form.recentDatabaseActions()[0]->text().endsWith("STANDARD.MDB"));
    // The same standard lists the same k-ratios as before the restart.
    EXPECT_EQ(run.ironFactors(), changedFactors);

    // Closing the database keeps the analyst's settings.
    run.form.action("File/&Close")->trigger();
    EXPECT_EQ(run.ctx.matrix.Options, changed);
    // A recent database reopens from the File menu.
    run.form.recentDatabaseActions()[0]->trigger();
    EXPECT_EQ(run.ctx.db.DatabasePath, folder.home() + "STANDARD.MDB");

    run.ui.answers.push_back(Answer::Yes);
    run.form.action("File/Restore &Default Settings")->trigger();
    EXPECT_EQ(run.ctx.matrix.Options, DefaultZafOptions(run.ctx.app.MACTypeFlag));
    EXPECT_EQ(run.ctx.matrix.Conditions.KiloVolts, 15.0f);
    EXPECT_EQ(run.ctx.matrix.EmpiricalMacs[1].Emitter, 0);
    EXPECT_FALSE(run.form.action("Output/Calculate Charge Balance")->isChecked());
    EXPECT_EQ(run.ironFactors(), iniFactors);
    run.form.close();
  }
  {
    DesktopRun run(folder);
    ASSERT_TRUE(run.form.runStartupChain());
    EXPECT_EQ(run.ctx.matrix.Options, DefaultZafOptions(run.ctx.app.MACTypeFlag));
    EXPECT_EQ(run.ironFactors(), iniFactors);
  }
}

TEST(UserSettingsWindow, WithoutASettingsFileEveryRunStartsFromTheIni) {
  TempDir config;
  const ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
  test::OpenedForm f;  // no useUserSettings: the tests' and scripts' way
  ASSERT_TRUE(f.form.runStartupChain());
  f.form.action("Output/Calculate Charge Balance")->trigger();
  f.form.close();
  EXPECT_TRUE(fs::is_empty(config.path()));
}

// The window on a program folder it may not write: user data, and the alternative-Zbar
// files of a listing, land in the per-user data folder.
TEST(ReadOnlyProgramFolderWindow, WhatTheWindowWritesGoesToThePerUserDataFolder) {
  TempDir dataHome;
  const ScopedEnv xdg("XDG_DATA_HOME", dataHome.path());
  test::OpenedForm f;
  f.ctx.app.AssumeReadOnlyProgramFolder = true;
  ASSERT_TRUE(f.form.runStartupChain()) << ::testing::PrintToString(f.ui.boxLines());
  const std::string writable = dataHome.path() + "/korvant/";
  EXPECT_EQ(f.ctx.app.WritableFolder(), writable);
  EXPECT_TRUE(fs::is_regular_file(writable + "UserData/MODAL.DAT"));
  EXPECT_FALSE(fs::exists(f.folder.home() + "UserData"));

  f.form.action("Output/Calculate Alternative Zbars")->trigger();
  f.form.listStandard(26);
  EXPECT_TRUE(fs::is_regular_file(writable + "MASZBAR.DAT"));
  EXPECT_TRUE(fs::is_regular_file(writable + "ZEDZFRAC.DAT"));
  EXPECT_FALSE(fs::exists(f.folder.home() + "MASZBAR.DAT"));
}

// The log window draws queued batches together, and the text it ends with is the text of a
// window that draws every flush at once: trims of the oldest text included.
TEST(LogViewBatching, QueuedBatchesEndAsTheSameTextAndTrimsAsEveryFlushWould) {
  test::ScriptedUi ui;
  Context ctx(ui);
  ctx.app.LogWindowBufferSize = 3000;
  LogView batched, immediate;
  for (LogView* view : {&batched, &immediate}) {
    ctx.logSink = view;
    for (int i = 0; i < 400; ++i) {
      IOWriteLog(ctx, "Line " + std::to_string(i) + " of a listing longer than the window");
      if (view == &immediate) view->flushPending();
    }
    IODumpLog(ctx);
  }
  EXPECT_EQ(batched.length(), immediate.length());
  const QString text = immediate.toPlainText();
  EXPECT_EQ(batched.toPlainText(), text);
  EXPECT_TRUE(text.endsWith("Line 399 of a listing longer than the window\n"));
  EXPECT_LT(text.size(), 3000 + 600);  // trimmed
  EXPECT_EQ(batched.draws(), 1);       // nothing was drawn before the text was asked for
  EXPECT_GT(immediate.draws(), 20);

  batched.clearLog();
  EXPECT_EQ(batched.length(), 0u);
  EXPECT_TRUE(batched.toPlainText().isEmpty());
}

// List All Standards of the default database with the desktop's own Ui (its Status window
// lets window events run between standards) against the same listing without a window.
struct ListAllRun {
  std::string expected, shown;  // the headless text and the window's
  qint64 headlessMs = 0, windowMs = 0;
  int draws = 0;  // of the window's log during the listing
};
void ListAllBothWays(ListAllRun& run) {
  ProgramFolder folder;
  const std::string database = folder.home() + "STANDARD.MDB";

  // Headless: the log text only.
  test::ScriptedUi quiet;
  Context headless(quiet);
  StringLogSink sink;
  headless.logSink = &sink;
  MainWindowState state;
  quiet.files.push_back(database);
  ASSERT_EQ(MainStartupChain(headless, state, folder.home()), StartupResult::Complete);
  headless.app.LogWindowBufferSize = 10000000;
  headless.windows.StandardList.setCurrentIndex(0);
  // Once to load the tables both runs share (MAC tables, element files), then timed.
  ASSERT_TRUE(MenuStandardList(headless, state, 2));
  IODumpLog(headless);
  const std::size_t banner = sink.text().size();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(MenuStandardList(headless, state, 2));
  IODumpLog(headless);
  run.headlessMs = clock.elapsed();
  run.expected = sink.text().substr(banner);
  for (std::size_t p; (p = run.expected.find("\r\n")) != std::string::npos;)
    run.expected.replace(p, 2, "\n");

  // The window, with the real Status window.
  test::DesktopForm window;
  Context& desk = window.ctx;
  FormMain& main = window.main;
  ASSERT_TRUE(window.start());
  main.show();
  main.standardsList()->setCurrentRow(0);
  main.action("Edit/Clear &All")->trigger();
  desk.app.LogWindowBufferSize = 10000000;  // the whole listing stays in the window
  const int drawsBefore = main.logView()->draws();
  clock.restart();
  main.action("Standard/List &All Standards")->trigger();
  run.windowMs = clock.elapsed();
  run.draws = main.logView()->draws() - drawsBefore;
  run.shown = main.logView()->toPlainText().toStdString();
}

// The window's text is the headless text, drawn at most once per drawing interval (plus the
// last): drawing every 500-character flush on its own took over twenty times as long.
TEST(LogViewBatching, ListAllInTheWindowShowsTheHeadlessTextInFewDraws) {
  ListAllRun run;
  ASSERT_NO_FATAL_FAILURE(ListAllBothWays(run));
  EXPECT_TRUE(run.shown == run.expected)
      << "window " << run.shown.size() << " characters, headless " << run.expected.size();
  EXPECT_LE(run.draws, run.windowMs / LogView::kDrawInterval + 2);
}

// A benchmark (ctest label benchmark): both times printed; the window should take under
// twice the headless time.
TEST(LogViewBenchmark, ListAllInTheWindowAgainstHeadless) {
  ListAllRun run;
  ASSERT_NO_FATAL_FAILURE(ListAllBothWays(run));
  std::cout << "List All: headless " << run.headlessMs << " ms, window " << run.windowMs << " ms, "
            << run.draws << " draws of " << run.expected.size() << " characters\n";
  EXPECT_TRUE(run.shown == run.expected)
      << "window " << run.shown.size() << " characters, headless " << run.expected.size();
}

// Pages of a printed log: header and page number on each, wrapped long lines, and a
// standard's block moved whole to the next page rather than split.
TEST(LogPrintPages, BlocksStayTogetherLongLinesWrapAndEveryPageIsNumbered) {
  test::TempDir dir;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.file("pages.pdf")));
  const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
  const QRectF page(0, 0, area.width(), area.height());
  QFont font("DejaVu Sans Mono");
  font.setPointSize(10);

  QString text = "Welcome\n\n";
  const QString longLine = QString("ELWT: ") + QString("  12.345").repeated(40);
  for (int n = 1; n <= 12; ++n) {
    text += QString("\nSt %1 Standard %1\n").arg(n, 4);
    for (int k = 0; k < 10; ++k) text += QString("KFAC: line %1 of standard %2\n").arg(k).arg(n);
    text += longLine + "\n";
  }
  const QStringList header = {"KORVANT v. 6.09", "Database: x.MDB"};
  const LogPages pages(text, font, header, &printer, page);
  ASSERT_GE(pages.count(), 2);

  QStringList all;
  for (int p = 0; p < pages.count(); ++p) {
    const QStringList lines = pages.pageText(p);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_FALSE(lines.first().isEmpty()) << "page " << p + 1 << " starts with an empty line";
    // Each standard's lines are all on the page of its first line.
    for (int i = 0; i < lines.size(); ++i) {
      if (!lines[i].startsWith("St ")) continue;
      const QString number = lines[i].section(' ', -1);
      int last = i;
      for (int j = i; j < lines.size(); ++j)
        if (lines[j].endsWith("of standard " + number)) last = j;
      EXPECT_EQ(last - i, 10) << "standard " << number.toStdString() << " split on page " << p + 1;
    }
    all << lines;
  }
  // The long line wraps into several page lines that together are the line.
  const int first = static_cast<int>(all.indexOf(QRegularExpression("^ELWT:.*")));
  ASSERT_GE(first, 0);
  EXPECT_LT(all[first].size(), longLine.size());
  QString joined;
  for (int i = first; joined.size() < longLine.size() && i < all.size(); ++i) joined += all[i];
  EXPECT_EQ(joined, longLine);
  EXPECT_GT(all.size(), text.count('\n'));

  // Painting writes every page with its header and number.
  QPainter painter(&printer);
  for (int p = 0; p < pages.count(); ++p) {
    if (p > 0) printer.newPage();
    pages.paint(painter, p);
  }
  painter.end();
  EXPECT_EQ(test::ReadFileBytes(dir.file("pages.pdf")).substr(0, 5), "%PDF-");
}

TEST(LogPrintPages, TheHeaderNamesProgramDatabaseMethodMacTableAndConditions) {
  test::OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  const QStringList header = LogPrintHeader(f.ctx);
  ASSERT_EQ(header.size(), 5);
  EXPECT_TRUE(header[0].startsWith("KORVANT v. ")) << header[0].toStdString();
  EXPECT_EQ(header[1].toStdString(), "Database: " + f.folder.home() + "STANDARD.MDB");
  EXPECT_TRUE(header[2].startsWith("Correction: ZAF or Phi-Rho-Z calculations, "));
  EXPECT_TRUE(header[3].startsWith("MAC table: LINEMU")) << header[3].toStdString();
  EXPECT_EQ(header[4].toStdString(),
            "Conditions: 15 keV, take-off 40 degrees, beam current 30 nA, beam size 2 um");
}

// Every option button of a model family carries its model's published source; a preset
// names the sources of the models it sets.
TEST(CorrectionTooltips, EachModelButtonShowsItsReference) {
  test::OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  FormGetZaf form;
  ASSERT_TRUE(GetZAFLoad(f.ctx, form));
  ZafWindow w(f.ctx, form);
  for (const AbsorptionTraits& m : kAbsorptionModels) {
    const int option = static_cast<int>(m.Model);
    EXPECT_EQ(w.group(ZafList::Absorption)->button(option)->toolTip().toStdString(), m.Reference);
  }
  for (const auto& m : kMeanIonizationModels)
    EXPECT_EQ(w.group(ZafList::MeanIonization)
                  ->button(static_cast<int>(m.Model))
                  ->toolTip()
                  .toStdString(),
              m.Reference);
  EXPECT_EQ(w.group(ZafList::StoppingPower)->button(1)->toolTip().toStdString(),
            "Duncumb and Reed 1968, NBS Special Publication 298");
  const std::string_view presetAbsorption =
      AbsorptionModelOf(ZafPresetOptions(1).Absorption).Reference;
  const std::string presetTip = w.group(ZafList::Preset)->button(1)->toolTip().toStdString();
  EXPECT_NE(presetTip.find(presetAbsorption), std::string::npos) << presetTip;
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(f.form.summaryLabel(i)->toolTip().isEmpty()) << i;
}

// On a screen smaller than its content the selections window keeps OK and Cancel on the
// screen, arranges its groups in fewer columns and scrolls them up and down only.
TEST(CorrectionWindowSize, TheSelectionsWindowFitsTheScreenAndScrolls) {
  test::OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  FormGetZaf form;
  ASSERT_TRUE(GetZAFLoad(f.ctx, form));
  // Large fonts, as at a display scale of 150 %.
  const QFont normal = QApplication::font();
  QFont large = normal;
  large.setPointSizeF(normal.pointSizeF() * 1.5);
  QApplication::setFont(large);
  struct Restore {
    QFont font;
    ~Restore() { QApplication::setFont(font); }
  } restore{normal};
  ZafWindow w(f.ctx, form);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  auto* scroll = w.findChild<QScrollArea*>("ScrollSelections");
  ASSERT_NE(scroll, nullptr);
  ASSERT_GT(scroll->widget()->sizeHint().height(), screen.height());  // the case at hand
  w.show();
  QApplication::processEvents();
  EXPECT_LE(w.frameGeometry().height(), screen.height());
  EXPECT_LE(w.width(), screen.width());
  QPushButton* ok = nullptr;
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == "OK") ok = b;
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(w.rect().contains(QRect(ok->mapTo(&w, QPoint(0, 0)), ok->size())));
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  // The groups are arranged in as many columns as the width holds: no sideways scrolling.
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
      << "screen " << screen.width() << " wide, content " << scroll->widget()->sizeHint().width();
}

// Qt gives the C library the locale of the environment; under a comma-decimal language the
// program still prints and reads its numbers with a point (the log, the files it writes).
TEST(DesktopLocale, NumbersKeepThePointUnderACommaDecimalLanguage) {
  TempDir dir;
  const std::string locale = dir.path() + "/de_DE.UTF-8";
  const std::string make = "localedef -i de_DE -f UTF-8 '" + locale + "' >/dev/null 2>&1";
  (void)std::system(make.c_str());  // exits 1 on harmless warnings: the folder tells
  if (!std::filesystem::exists(locale)) GTEST_SKIP() << "localedef could not make de_DE";
  setenv("LOCPATH", dir.path().c_str(), 1);
  struct Restore {
    ~Restore() {
      std::setlocale(LC_ALL, "C");
      unsetenv("LOCPATH");
      KeepCNumericLocale();
    }
  } restore;
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);  // what Qt does under LANG=de_DE
  ASSERT_NE(Format(1.5, "0.0"), "1.5");                       // the case at hand (it prints "1,5.")
  KeepCNumericLocale();
  EXPECT_EQ(Format(1.5, "0.0"), "1.5");
  EXPECT_EQ(NumStr(2.25), " 2.25");  // a leading blank for the sign
  EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
}

}  // namespace
}  // namespace korvant
