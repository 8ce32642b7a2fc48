// The correction-selection, empirical-MAC, print, font and help windows driven as a user
// drives them: clicks on their buttons, then what reached the run's records and the log.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>

#include "forms/FormEmp.h"
#include "forms/ZafDialogs.h"
#include "ui/EmpWindow.h"
#include "ui/HelpWindows.h"
#include "ui/LogPrint.h"
#include "ui/LogView.h"
#include "ui/UiFixtures.h"
#include "ui/ZafWindows.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;

// A user's click: nothing happens on a disabled button. (Synthesised mouse events would
// be lost on buttons outside the small offscreen screen.)
void Click(QAbstractButton* b) {
  ASSERT_NE(b, nullptr);
  b->click();
}

// Enabled state of every button of a list.
std::vector<bool> Enables(const OptionGroup* g, int first, int last) {
  std::vector<bool> v;
  for (int i = first; i <= last; ++i) v.push_back(g->button(i)->isEnabled());
  return v;
}

bool AllEnabled(const OptionGroup* g, int first, int last, bool value) {
  for (bool e : Enables(g, first, last))
    if (e != value) return false;
  return true;
}

struct ZafFixture {
  test::ScriptedUi ui;
  Context ctx{ui};
  FormGetZaf form;
  ZafFixture() { ctx.app.ProgramPath = KORVANT_TEST_HOME; }
};

TEST(ZafWindow, ClicksFollowTheEnableRulesAndOkStoresEveryList) {
  ZafFixture f;
  ASSERT_TRUE(GetZAFLoad(f.ctx, f.form));
  ZafWindow w(f.ctx, f.form);
  w.show();
  OptionGroup* abs = w.group(ZafList::Absorption);
  OptionGroup* phi = w.group(ZafList::PhiEquation);
  OptionGroup* bks = w.group(ZafList::Backscatter);
  OptionGroup* flu = w.group(ZafList::Fluorescence);
  // Preset 1 (the default) locks the six expression lists, never the fluorescence list.
  EXPECT_TRUE(w.group(ZafList::Preset)->button(1)->isChecked());
  EXPECT_TRUE(abs->button(9)->isChecked());
  EXPECT_TRUE(AllEnabled(abs, 1, 15, false));
  EXPECT_TRUE(AllEnabled(w.group(ZafList::StoppingPower), 1, 6, false));
  EXPECT_TRUE(AllEnabled(flu, 1, 4, true));
  EXPECT_FALSE(w.electronFractions()->isEnabled());  // backscatter 4

  Click(w.group(ZafList::Preset)->button(0));
  EXPECT_TRUE(AllEnabled(abs, 1, 15, true));
  EXPECT_TRUE(AllEnabled(phi, 1, 7, true));  // absorption 9 is a Gaussian model

  // Phi equations only for the phi(rho z) models with an external surface ionisation.
  struct {
    int absorption;
    bool phiEnabled;
  } absorptionCases[] = {{12, false}, {7, true}, {3, false}, {13, false}, {15, true}};
  for (auto c : absorptionCases) {
    Click(abs->button(c.absorption));
    EXPECT_TRUE(AllEnabled(phi, 1, 7, c.phiEnabled)) << "absorption " << c.absorption;
  }
  // The electron-fraction box follows the backscatter loss expression.
  struct {
    int backscatter;
    bool boxEnabled;
  } backscatterCases[] = {{1, true}, {0, false}, {7, false}, {9, true}};
  for (auto c : backscatterCases) {
    Click(bks->button(c.backscatter));
    EXPECT_EQ(w.electronFractions()->isEnabled(), c.boxEnabled) << "backscatter " << c.backscatter;
  }
  Click(w.electronFractions());
  Click(flu->button(3));
  // Preset 9 sets six lists and leaves the fluorescence choice alone.
  Click(w.group(ZafList::Preset)->button(9));
  EXPECT_TRUE(abs->button(12)->isChecked());
  EXPECT_TRUE(flu->button(3)->isChecked());
  EXPECT_TRUE(AllEnabled(abs, 1, 15, false));
  EXPECT_TRUE(AllEnabled(flu, 1, 4, true));

  f.ctx.matrix.FactorsNeedUpdate = false;
  w.accept();
  const ZafOptions& o = f.ctx.matrix.Options;
  EXPECT_EQ(o.ZafSelection, 9);
  EXPECT_EQ(o.AbsorptionOption, 12);
  EXPECT_EQ(o.StoppingPowerOption, 5);
  EXPECT_EQ(o.BackscatterOption, 7);
  EXPECT_EQ(o.MeanIonizationOption, 3);
  EXPECT_EQ(o.PhiEquationOption, 4);
  EXPECT_EQ(o.BackscatterCoefficientOption, 3);
  EXPECT_EQ(o.FluorescenceOption, 3);
  EXPECT_TRUE(o.UseElectronFractions);  // checked while backscatter 9 allowed it
  EXPECT_TRUE(f.ctx.matrix.FactorsNeedUpdate);
}

TEST(ZafWindow, CancelLeavesTheSelectionsAndTheUpdateFlag) {
  ZafFixture f;
  ASSERT_TRUE(GetZAFLoad(f.ctx, f.form));
  f.ctx.matrix.FactorsNeedUpdate = false;
  const ZafOptions before = f.ctx.matrix.Options;
  ZafWindow w(f.ctx, f.form);
  w.show();
  Click(w.group(ZafList::Preset)->button(2));
  w.reject();
  EXPECT_EQ(f.ctx.matrix.Options.ZafSelection, before.ZafSelection);
  EXPECT_EQ(f.ctx.matrix.Options.AbsorptionOption, before.AbsorptionOption);
  EXPECT_FALSE(f.ctx.matrix.FactorsNeedUpdate);
}

TEST(ZafAllWindow, MethodClicksSteerTheAlphaBoxAndOptionsAndOkStoresThem) {
  ZafFixture f;
  FormGetZafAll form;
  ASSERT_TRUE(ZafSelectionsCommandLoad(f.ctx, form));
  ZafAllWindow w(f.ctx, form);
  w.show();
  EXPECT_TRUE(w.methodButton(0)->isChecked());
  EXPECT_FALSE(w.methodButton(4)->isEnabled());  // calibration curves are not offered
  EXPECT_FALSE(w.empiricalAlpha()->isEnabled());
  EXPECT_TRUE(w.optionsButton()->isEnabled());
  Click(w.methodButton(2));
  EXPECT_TRUE(w.empiricalAlpha()->isEnabled());
  Click(w.empiricalAlpha());
  Click(w.methodButton(4));  // disabled: nothing changes
  EXPECT_TRUE(w.methodButton(2)->isChecked());
  w.accept();
  EXPECT_EQ(f.ctx.matrix.Options.CorrectionMethod, 2);
  EXPECT_EQ(f.ctx.matrix.Options.EmpiricalAlphaFlag, 2);
  EXPECT_TRUE(w.noError());
}

TEST(MacWindow, MissingTableFileKeepsTheOldChoiceAndTheWindowOpen) {
  test::TempDir dir;
  for (const char* name :
       {"LINEMU.DAT", "CITZMU.DAT", "MCMASTER.DAT", "MAC30.DAT", "MACTABLES.TXT"})
    fs::copy_file(fs::path(KORVANT_TEST_HOME) / name, fs::path(dir.path()) / name);
  test::ScriptedUi ui;
  Context ctx(ui);
  ctx.app.ProgramPath = dir.path() + "/";
  FormMac form;
  ASSERT_TRUE(GetZAFAllLoadMAC(ctx, form));
  ASSERT_FALSE(form.Provenance.empty());
  EXPECT_FALSE(form.Provenance[0].empty());  // what LINEMU.DAT of this folder holds
  MacWindow w(ctx, form);
  w.show();
  EXPECT_TRUE(w.tables()->button(1)->isChecked());
  Click(w.tables()->button(5));
  w.accept();
  EXPECT_TRUE(ui.hasBox("GetZAFAllSaveMAC", "File " + dir.path() + "/MACJTA.DAT" +
                                                " was not found, please choose another MAC file"))
      << ::testing::PrintToString(ui.boxLines());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(ctx.matrix.Options.MACTypeFlag, 1);
  Click(w.tables()->button(4));
  w.accept();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ctx.matrix.Options.MACTypeFlag, 4);
}

TEST(MainMenu, ZafSelectionsThroughTheWindowsWriteTheSummaryToTheLog) {
  test::OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  bool sawOptions = false;
  test::ModalDriver<ZafAllWindow> driver([&](ZafAllWindow* w) {
    Click(w->methodButton(1));
    // "Options" opens the expressions window over this one; Cancel there changes nothing.
    test::ModalDriver<ZafWindow> options([](ZafWindow* sub) { sub->reject(); });
    Click(w->optionsButton());
    sawOptions = options.ran();
    w->accept();
  });
  f.form.action("Analytical/&ZAF Selections")->trigger();
  EXPECT_TRUE(driver.ran());
  EXPECT_TRUE(sawOptions);
  const QString log = f.form.logView()->toPlainText();
  EXPECT_TRUE(
      log.contains("Correction Method:\nConstant Alpha Factors (single coefficient)\n"
                   "LINEMU   Henke (1993) < 10 keV / Elam (2002) > 10 keV\n"
                   "Empirical Alpha Factors Not Used\n"))
      << log.toStdString();
  EXPECT_EQ(f.ctx.matrix.Options.CorrectionMethod, 1);
}

TEST(MainMenu, EmpiricalMacsAddDeleteAndOkMakeTheRunList) {
  test::OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  int availableCount = 0;
  test::ModalDriver<EmpWindow> driver([&](EmpWindow* w) {
    availableCount = w->available()->count();
    if (availableCount < 2) return w->reject();
    for (int row : {0, 1}) {
      w->available()->setCurrentRow(row);
      Click(w->addButton());
    }
    w->available()->setCurrentRow(0);
    Click(w->addButton());  // already in the run: refused
    EXPECT_EQ(w->current()->count(), 2);
    w->current()->setCurrentRow(0);
    Click(w->deleteButton());
    EXPECT_EQ(w->current()->count(), 1);
    w->accept();
  });
  f.form.action("Analytical/Empirical &MACs")->trigger();
  ASSERT_GE(availableCount, 2);
  EXPECT_TRUE(
      f.ui.hasBox("EmpCheckEmp", "Element, xray and absorber combination is already loaded"))
      << ::testing::PrintToString(f.ui.boxLines());
  // The second file entry, packed into slot 1.
  const auto second = EmpGetEmpParameters(f.ctx, 2);
  ASSERT_TRUE(second);
  EXPECT_EQ(f.ctx.matrix.EmpiricalMacs[1], *second);
  EXPECT_EQ(f.ctx.matrix.EmpiricalMacs[2].Emitter, 0);
  EXPECT_TRUE(f.ctx.matrix.MacOverridesActive);
}

// Number of pages of a PDF written by Qt (one page object each).
int PdfPages(const std::string& bytes) {
  int n = 0;
  for (std::size_t p = bytes.find("/Type /Page\n"); p != std::string::npos;
       p = bytes.find("/Type /Page\n", p + 1))
    ++n;
  return n;
}

TEST(LogPrint, TheSelectionOrTheWholeLogGoesToThePrinter) {
  test::TempDir dir;
  test::ScriptedUi ui;
  Context ctx(ui);
  LogView log;
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + " of the log\r\n";
  log.append(text);
  log.flushPending();
  auto print = [&](const std::string& name) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file(name)));
    PrintLogText(ctx, log, printer, log.textCursor().hasSelection());
    return test::ReadFileBytes(dir.file(name));
  };
  const std::string all = print("all.pdf");
  ASSERT_EQ(all.substr(0, 5), "%PDF-");
  EXPECT_GE(PdfPages(all), 3);  // 200 lines do not fit on one page
  QTextCursor c = log.textCursor();
  c.setPosition(0);
  c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
  log.setTextCursor(c);
  EXPECT_EQ(PdfPages(print("part.pdf")), 1);
}

TEST(LogPrint, EmptyLogWarnsAndTheDialogPrintsToPdfWithoutAPrinter) {
  test::TempDir dir;
  test::ScriptedUi ui;
  Context ctx(ui);
  ctx.app.UserDataDirectory = dir.path();
  LogView log;
  QPrinter printer;
  EXPECT_FALSE(IOPrintLog(ctx, log, printer, nullptr));
  EXPECT_TRUE(ui.hasBox("IOPrintLog", "No text in log window to print"));
  log.append("Fe ka in Fe\r\n");
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.file("chosen.pdf")));
  test::ModalDriver<QDialog> driver([](QDialog* d) { d->accept(); });
  EXPECT_TRUE(IOPrintLog(ctx, log, printer, nullptr));
  EXPECT_EQ(test::ReadFileBytes(dir.file("chosen.pdf")).substr(0, 5), "%PDF-");
  // A file is not where a printout is looked for: the box names it.
  EXPECT_TRUE(ui.hasBox("IOPrintLog",
                        "The log (1 page) was printed to the PDF file " + dir.file("chosen.pdf")))
      << ::testing::PrintToString(ui.boxLines());
}

TEST(LogFont, TheChosenFontBecomesTheLogFont) {
  test::ScriptedUi ui;
  Context ctx(ui);
  LogView log;
  log.append("text\r\n");
  QFont chosen = log.logFont();
  chosen.setPointSize(14);
  chosen.setBold(false);
  {
    test::ModalDriver<QFontDialog> driver([chosen](QFontDialog* d) {
      d->setCurrentFont(chosen);
      d->accept();
    });
    ASSERT_TRUE(IOLogFont(ctx, log, nullptr));
  }
  EXPECT_EQ(log.logFont().pointSize(), 14);
  EXPECT_FALSE(log.logFont().bold());
  // Cancelling changes nothing.
  test::ModalDriver<QFontDialog> cancel([](QFontDialog* d) { d->reject(); });
  EXPECT_FALSE(IOLogFont(ctx, log, nullptr));
  EXPECT_EQ(log.logFont().pointSize(), 14);
}

// Every character as wide as every other: the columns of a listing line up.
bool DrawsFixedPitch(const QFont& font) {
  const QFontMetrics m(font);
  return m.horizontalAdvance('i') == m.horizontalAdvance('W') &&
         m.horizontalAdvance('.') == m.horizontalAdvance('M');
}

TEST(LogFont, OkWithoutAChangeKeepsTheFixedPitchFontInUse) {
  test::ScriptedUi ui;
  Context ctx(ui);
  LogView log;
  const QString family = QFontInfo(log.logFont()).family();
  ASSERT_TRUE(DrawsFixedPitch(log.logFont())) << family.toStdString();
  bool monospacedOnly = false;
  QString offered;
  {
    test::ModalDriver<QFontDialog> driver([&](QFontDialog* d) {
      monospacedOnly = d->testOption(QFontDialog::MonospacedFonts);
      offered = d->currentFont().family();
      d->accept();
    });
    ASSERT_TRUE(IOLogFont(ctx, log, nullptr));
  }
  EXPECT_TRUE(monospacedOnly);
  EXPECT_EQ(offered, family);
  EXPECT_TRUE(DrawsFixedPitch(log.logFont()));
  EXPECT_TRUE(log.logFont().bold());
}

TEST(Help, F1OpensTheManualAtTheActiveWindowsSection) {
  test::TempDir dir;
  fs::create_directories(fs::path(dir.path()) / kManualFolder);
  test::WriteFileBytes(dir.path() + "/" + kManualFolder + "/" + kManualPage, "<html></html>");
  test::ScriptedUi ui;
  Context ctx(ui);
  ctx.app.ProgramPath = dir.path() + "/";
  std::vector<QUrl> opened;
  HelpOpener = [&](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  HelpKeyFilter filter(ctx);
  qApp->installEventFilter(&filter);
  FormMac form;
  MacWindow w(ctx, form);
  w.show();
  w.activateWindow();
  QApplication::setActiveWindow(&w);
  QTest::keyClick(&w, Qt::Key_F1);
  qApp->removeEventFilter(&filter);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].fragment(), "FormMAC");
  EXPECT_EQ(opened[0].toLocalFile().toStdString(),
            dir.path() + "/" + kManualFolder + "/" + kManualPage);
  // Without a manual in the program folder: a warning, nothing opened.
  fs::remove_all(fs::path(dir.path()) / kManualFolder);
  EXPECT_FALSE(ShowHelp(ctx, "FormMAIN"));
  EXPECT_TRUE(
      ui.hasBox("Help", "The help file " + dir.path() + "/manual/index.html was not found"));
  EXPECT_EQ(opened.size(), 1u);
  HelpOpener = [](const QUrl&) { return false; };
}

TEST(Help, WithoutABrowserTheManualOpensInTheProgramsOwnWindow) {
  test::TempDir dir;
  fs::create_directories(fs::path(dir.path()) / kManualFolder);
  test::WriteFileBytes(dir.path() + "/" + kManualFolder + "/" + kManualPage,
                       "<html><body><h1 id=\"contents\">Contents</h1>"
                       "<h2 id=\"FormMAC\">Mass Absorption Coefficients</h2></body></html>");
  test::ScriptedUi ui;
  Context ctx(ui);
  ctx.app.ProgramPath = dir.path() + "/";
  HelpOpener = [](const QUrl&) { return false; };
  ASSERT_TRUE(ShowHelp(ctx, "FormMAC"));
  EXPECT_TRUE(ui.boxes.empty());
  HelpWindow* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "FormHELP" && w->isVisible()) window = qobject_cast<HelpWindow*>(w);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->browser()->source().fragment(), "FormMAC");
  EXPECT_TRUE(window->browser()->toPlainText().contains("Mass Absorption Coefficients"));
  window->close();
}

TEST(About, HeaderNamesProgramVersionAndPlatform) {
  test::ScriptedUi ui;
  Context ctx(ui);
  const QString header = AboutWindow::HeaderText(ctx);
  EXPECT_TRUE(header.startsWith("Program KORVANT v. 6.09\n64 bit for Linux"))
      << header.toStdString();
}

}  // namespace
}  // namespace korvant
