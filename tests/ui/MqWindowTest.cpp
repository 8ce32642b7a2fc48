// The MQ options window opened from the Analytical menu and driven as a user drives it,
// offscreen: every range message of OK, the refresh after new operating conditions, the
// optional run button.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/ConditionsWindow.h"
#include "ui/MqWindow.h"
#include "ui/UiFixtures.h"

namespace korvant {
namespace {

using test::OpenedForm;

using test::Child;

MqWindow* OpenMq(OpenedForm& f) {
  f.form.action("Analytical/M&Q (Monte-Carlo) Options")->trigger();
  return qobject_cast<MqWindow*>(f.form.toolWindows().find("FormMQOPTIONS"));
}

TEST(MqWindow, OkNamesEachValueOutOfRangeAndClosesOnGoodValues) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  MqWindow* w = OpenMq(f);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "MQ (Monte-Carlo Input File Options)");
  EXPECT_EQ(Child<QLabel>(w, "LabelKiloVolts")->text(), "15");
  EXPECT_EQ(Child<QLabel>(w, "LabelTakeOff")->text(), "40");
  EXPECT_EQ(Child<QLineEdit>(w, "TextSecondaryEnergy")->text(), "7.5");
  // The Monte Carlo engine of the program runs the batch files.
  const QPushButton* run = w->findChild<QPushButton*>("CommandRunBatch");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->text(), "Run Monte Carlo on this batch");

  const std::pair<const char*, const char*> refused[] = {
      {"TextMassZedDiffMin",
       "Mass-Zed minimum difference is out of range. Must be above 0 and below 50."},
      {"TextMassZedDiffMax",
       "Mass-Zed maximum difference is out of range. Must be above 0 and below 50."},
      {"TextFilmDensity", "Film density is out of range. Must be above 0.1 and at most 100."},
      {"TextFilmThickness",
       "Film thickness is out of range. Must be above 0.001 and at most 1000000."},
      {"TextSubstrateAtomicNumber",
       "Substrate atomic number is out of range. Must be above 2 and at most 100."},
      {"TextSubstrateXrayLine", "Substrate x-ray line is invalid"},
      {"TextSubstrateDensity",
       "Substrate density is out of range. Must be above 0.1 and at most 100."},
      {"TextSubstrateThickness",
       "Substrate thickness is out of range. Must be above 0.001 and at most 1000000."},
      {"TextNumberofTrajectories",
       "Number of trajectories is out of range. Must be above 0 and at most 10000000."},
      {"TextHistogramRange",
       "Histogram range is out of range. Must be above 0.001 and at most 1000."},
      {"TextSecondaryEnergy", "Secondary energy is out of range. Must be above 0 and at most 15."}};
  for (const auto& [box, message] : refused) {
    QLineEdit* e = Child<QLineEdit>(w, box);
    const QString good = e->text();
    e->setText("-1");
    f.ui.boxes.clear();
    Child<QPushButton>(w, "CommandOK")->click();
    EXPECT_EQ(f.ui.boxLines(), std::vector<std::string>{std::string("MqOptionsSave: ") + message});
    EXPECT_TRUE(w->isVisible()) << box;
    e->setText(good);
  }
  Child<QCheckBox>(w, "CheckUseMassZedDiffMax")->setChecked(true);
  Child<QLineEdit>(w, "TextFilmDensity")->setText("5.25");
  f.ui.boxes.clear();
  Child<QPushButton>(w, "CommandOK")->click();
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(f.ctx.mq.Options.FilmDensity, 5.25f);
  EXPECT_TRUE(f.ctx.mq.Options.UseMassZedDiffMax);
  // Reopened, it shows what was saved.
  w = OpenMq(f);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Child<QLineEdit>(w, "TextFilmDensity")->text(), "5.25");
  EXPECT_TRUE(Child<QCheckBox>(w, "CheckUseMassZedDiffMax")->isChecked());
  w->close();
}

TEST(MqWindow, FollowsTheOperatingConditionsWhileOpen) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  MqWindow* w = OpenMq(f);
  ASSERT_NE(w, nullptr);
  test::ModalDriver<ConditionsWindow> driver([](ConditionsWindow* cond) {
    cond->findChildren<QLineEdit*>().front()->setText("20");  // Kilovolts
    cond->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  f.form.action("Analytical/&Operating Conditions")->trigger();
  EXPECT_TRUE(driver.ran());
  EXPECT_EQ(f.ctx.matrix.Conditions.KiloVolts, 20.0f);
  EXPECT_EQ(Child<QLabel>(w, "LabelKiloVolts")->text(), "20");
  EXPECT_EQ(Child<QLineEdit>(w, "TextSecondaryEnergy")->text(), "10");
  w->close();
}

TEST(MqWindow, TheRunButtonAppearsWithItsHook) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  FormMqOptions form;
  ASSERT_TRUE(MqOptionsLoad(f.ctx, form));
  int runs = 0;
  form.RunBatch = [&](Context&) {
    ++runs;
    return true;
  };
  MqWindow w(f.form, form);
  w.show();
  QPushButton* run = Child<QPushButton>(&w, "CommandRunBatch");
  ASSERT_NE(run, nullptr);
  run->click();
  EXPECT_EQ(runs, 1);
  // A refused option runs nothing.
  Child<QLineEdit>(&w, "TextFilmDensity")->setText("0");
  run->click();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace korvant
