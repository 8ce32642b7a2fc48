// What every window does alike: it fits a 1280 x 720 screen, comes back onto the screen,
// closes on Escape, and Escape stops long work.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QListWidget>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <vector>

#include "matrix/ZafOptions.h"
#include "ui/CompositionDialogs.h"
#include "ui/HelpWindows.h"
#include "ui/QtUi.h"
#include "ui/UiFixtures.h"
#include "ui/WindowUtil.h"

namespace korvant {
namespace {

using test::OpenedForm;

// The room a window has on a 1280 x 720 screen (1920 x 1080 at 150 %) under its title bar
// and borders.
constexpr int kRoomWidth = 1280 - 16, kRoomHeight = 720 - 48;

void ExpectFits(QWidget* w, const QString& what) {
  w->ensurePolished();
  const QSize need = w->layout() ? w->layout()->totalMinimumSize() : w->minimumSizeHint();
  EXPECT_LE(need.width(), kRoomWidth) << what.toStdString();
  EXPECT_LE(need.height(), kRoomHeight) << what.toStdString();
}

void PressEscape(QWidget* window) {
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(target, Qt::Key_Escape);
}

// Every tool window of the menus fits a small screen and closes on Escape, the main window
// staying open.
TEST(WindowRules, ToolWindowsFitASmallScreenAndCloseOnEscape) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  f.form.show();
  f.ctx.matrix.Options.ZafSelection = 9;
  ApplyZafPreset(f.ctx.matrix.Options, 9);
  f.form.listStandard(202);  // the pictures need a standard on display
  const char* menus[] = {"Options/&Search",
                         "Options/&Find",
                         "Options/&Match",
                         "Options/Modal &Analysis",
                         "Options/&Interferences",
                         "Xray/&Xray Database",
                         "Analytical/M&Q (Monte-Carlo) Options",
                         "Analytical/Evaluate Corrections Against Measured k-ratios",
                         "Output/Standard &Phi(rho z) Curves",
                         "Output/Standard &k-ratios against kV"};
  for (const char* menu : menus) {
    QAction* a = f.form.action(menu);
    ASSERT_NE(a, nullptr) << menu;
    a->trigger();
    std::vector<QWidget*> opened;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top != &f.form &&
          (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog))
        opened.push_back(top);
    ASSERT_FALSE(opened.empty()) << menu;
    for (QWidget* w : opened) {
      ExpectFits(w, menu);
      PressEscape(w);
      EXPECT_FALSE(w->isVisible()) << menu;
    }
    EXPECT_TRUE(f.form.isVisible());
  }
  HelpWindow* help = ShowHelpWindow(f.ctx, QString());
  ExpectFits(help, "Help");
  PressEscape(help);
  EXPECT_FALSE(help->isVisible());
  EXPECT_TRUE(f.ui.boxes.empty()) << testing::PrintToString(f.ui.boxLines());
}

// The dialogs of the menus fit a small screen and close on Escape.
TEST(WindowRules, DialogsFitASmallScreenAndCloseOnEscape) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  f.form.show();
  f.form.standardsList()->setCurrentRow(0);
  const char* menus[] = {"Analytical/Empirical &MACs",
                         "Analytical/&ZAF Selections",
                         "Analytical/&Operating Conditions",
                         "File/&File Information",
                         "Standard/&Modify",
                         "Help/&About KORVANT"};
  for (const char* menu : menus) {
    bool closed = false;
    test::ModalDriver<QDialog> driver([&](QDialog* d) {
      ExpectFits(d, menu);
      PressEscape(d);
      closed = !d->isVisible();
    });
    f.form.action(menu)->trigger();
    EXPECT_TRUE(driver.ran()) << menu;
    EXPECT_TRUE(closed) << menu;
  }
}

// Tab leaves the composition grid for the next control (the grid's rows are edited in the
// element dialog, not cell by cell).
TEST(WindowRules, TabLeavesTheCompositionGrid) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  f.form.show();
  f.form.standardsList()->setCurrentRow(0);
  bool left = false;
  test::ModalDriver<CompositionWindow> driver([&](CompositionWindow* w) {
    w->grid()->setFocus();
    ASSERT_EQ(w->focusWidget(), w->grid());
    QTest::keyClick(w->grid(), Qt::Key_Tab);
    left = w->focusWidget() != w->grid();
    w->reject();
  });
  f.form.action("Standard/&Modify")->trigger();
  EXPECT_TRUE(driver.ran());
  EXPECT_TRUE(left);
}

// A window saved far off this screen, or larger than it, comes back onto it whole; a
// window within the screen stays where it is.
TEST(WindowRules, ClipToScreenBringsAWindowBackOntoTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    QRect from;
    bool kept;
  } cases[] = {
      {QRect(area.right() + 500, area.bottom() + 400, 600, 400), false},
      {QRect(area.left() - 900, area.top() + 50, 600, 400), false},
      {QRect(area.left() + 10, area.top() + 60, area.width() * 2, area.height() * 2), false},
      {QRect(area.left() + 40, area.top() + 80, 300, 200), true}};
  for (const Case& c : cases) {
    QWidget w;
    w.setGeometry(c.from);
    ClipToScreen(&w);
    EXPECT_TRUE(area.contains(w.geometry())) << c.from.x() << "," << c.from.y();
    if (c.kept) {
      EXPECT_EQ(w.geometry(), c.from);
    }
  }
}

// The main window's remembered place from another, larger screen is clipped to this one.
TEST(WindowRules, RestoredMainWindowGeometryIsClippedToTheScreen) {
  test::TempDir config;
  const test::ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
  const std::string settings = config.file("settings.ini");
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  {
    OpenedForm first;
    first.form.useUserSettings(settings);
    ASSERT_TRUE(first.form.runStartupChain());
    first.form.show();
    first.form.setGeometry(area.right() - 100, area.bottom() - 50, area.width() + 900,
                           area.height() + 700);
    first.form.saveUserSettings();
  }
  OpenedForm second;
  second.form.useUserSettings(settings);
  ASSERT_TRUE(second.form.runStartupChain());
  second.form.show();
  EXPECT_TRUE(area.contains(second.form.geometry()))
      << second.form.geometry().x() << "," << second.form.geometry().y() << " "
      << second.form.geometry().width() << "x" << second.form.geometry().height();
}

// While long work runs (the Status window is up) Escape in any window cancels it.
TEST(WindowRules, EscapeCancelsRunningWorkFromAnyWindow) {
  test::DesktopForm desk;  // no database needed
  FormMain& main = desk.main;
  QtUi& qtUi = desk.qtUi;
  main.show();
  qtUi.statusShow();
  EXPECT_FALSE(qtUi.statusCancelled());
  QTest::keyClick(main.standardsList(), Qt::Key_Escape);
  EXPECT_TRUE(qtUi.statusCancelled());
  EXPECT_TRUE(main.isVisible());
  qtUi.statusHide();
}

}  // namespace
}  // namespace korvant
