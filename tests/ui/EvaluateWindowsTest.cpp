// The evaluation window and the two picture windows of a standard, driven from the main
// window's menus offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "matrix/ZafOptions.h"
#include "ui/EvaluateWindows.h"
#include "ui/LogView.h"
#include "ui/UiFixtures.h"

namespace korvant {
namespace {

using test::OpenedForm;

template <class W>
W* Child(QWidget* w, const char* name) {
  W* c = w->findChild<W*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// With KORVANT_SHOW_SECONDS set (screenshots under a virtual display), the windows stay up
// that long.
void ShowAWhile() {
  const char* seconds = std::getenv("KORVANT_SHOW_SECONDS");
  if (!seconds) return;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 1000 * std::atoi(seconds)) QApplication::processEvents();
}

// The count axis of a histogram ticks on whole numbers only, from 0 past its highest bar.
void ExpectWholeNumberTicks(QChartView* view) {
  const auto axes = view->chart()->axes(Qt::Vertical);
  ASSERT_EQ(axes.size(), 1);
  const auto* y = qobject_cast<QValueAxis*>(axes.at(0));
  ASSERT_NE(y, nullptr);
  double top = 0;
  for (QBarSet* set : qobject_cast<QBarSeries*>(view->chart()->series().at(0))->barSets())
    for (int b = 0; b < set->count(); ++b) top = std::max(top, set->at(b));
  const double step = (y->max() - y->min()) / (y->tickCount() - 1);
  EXPECT_EQ(y->min(), 0.0);
  EXPECT_GT(y->max(), top);
  EXPECT_GE(step, 1.0);
  EXPECT_EQ(step, std::floor(step)) << y->max() << " in " << y->tickCount() << " ticks";
  EXPECT_LE(y->tickCount(), 9);
}

TEST(EvaluateWindows, EvaluatesSortsPlotsListsAndExports) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  f.form.action("Analytical/Evaluate Corrections Against Measured k-ratios")->trigger();
  auto* w = qobject_cast<EvaluateWindow*>(f.form.toolWindows().find("FormEVALUATE"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->form().FilePath.ends_with("POUCHOU.DAT"));
  ExpectWholeNumberTicks(w->histogramView());  // empty: no evaluation yet
  Child<QRadioButton>(w, "OptionSet1")->click();  // every preset
  Child<QPushButton>(w, "CommandEvaluate")->click();
  QTableWidget* table = w->table();
  ASSERT_EQ(table->rowCount(), 10) << testing::PrintToString(f.ui.boxLines());
  EXPECT_TRUE(f.form.logView()->toPlainText().contains("k_calc / k_meas per selection:"));

  // Sorted by the standard deviation, smallest first.
  table->horizontalHeader()->sectionClicked(4);
  double previous = 0.0;
  for (int r = 0; r < table->rowCount(); ++r) {
    const double sd = table->item(r, 4)->text().toDouble();
    EXPECT_GE(sd, previous);
    previous = sd;
  }
  table->horizontalHeader()->sectionClicked(4);  // reversed
  EXPECT_GE(table->item(0, 4)->text().toDouble(), table->item(9, 4)->text().toDouble());

  // The histogram holds every calculated row of the selected selection.
  table->setCurrentCell(3, 0);
  ExpectWholeNumberTicks(w->histogramView());
  const EvaluationSummary& selected = w->form().Result.Summaries[w->form().Selected];
  auto* bars = qobject_cast<QBarSeries*>(w->histogramView()->chart()->series().at(0));
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(static_cast<int>(bars->barSets().at(0)->sum()), selected.N);
  EXPECT_TRUE(w->histogramView()->chart()->title().contains(table->item(3, 0)->text()));
  EXPECT_EQ(w->scatterView()->chart()->series().at(0)->type(), QAbstractSeries::SeriesTypeScatter);
  Child<QRadioButton>(w, "OptionAxis1")->click();
  EXPECT_TRUE(w->scatterView()->chart()->title().contains("atomic number"));

  // The worst rows, and one listed in the log as a calculated composition.
  ASSERT_EQ(w->worstList()->count(), 20);
  w->worstList()->setCurrentRow(0);
  emit w->worstList()->itemDoubleClicked(w->worstList()->item(0));
  const QString log = f.form.logView()->toPlainText();
  EXPECT_TRUE(log.contains("Measured k-ratio under " + table->item(3, 0)->text()));
  EXPECT_TRUE(log.contains("(measured k-ratio, row "));

  // Exports: the table as CSV, the histogram as SVG and PNG.
  const std::string csv = f.folder.dir.file("table.csv");
  f.ui.files.push_back(csv);
  Child<QPushButton>(w, "CommandExportTable")->click();
  const std::string text = ReadFile(csv);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  EXPECT_TRUE(text.starts_with("\"Selection\",\"n\",\"Refused\",\"Mean\""));
  const std::string svg = f.folder.dir.file("histogram.svg");
  f.ui.files.push_back(svg);
  Child<QPushButton>(w, "CommandSaveHistogram")->click();
  EXPECT_NE(ReadFile(svg).find("<svg"), std::string::npos);
  const std::string png = f.folder.dir.file("scatter.png");
  f.ui.files.push_back(png);
  Child<QPushButton>(w, "CommandSaveScatter")->click();
  EXPECT_TRUE(ReadFile(png).starts_with("\x89PNG"));
  ShowAWhile();
}

TEST(EvaluateWindows, PicturesOfTheStandardOnDisplay) {
  OpenedForm f;
  ASSERT_TRUE(f.form.runStartupChain());
  QAction* depth = f.form.action("Output/Standard &Phi(rho z) Curves");
  QAction* kv = f.form.action("Output/Standard &k-ratios against kV");
  EXPECT_FALSE(depth->isEnabled());
  EXPECT_FALSE(kv->isEnabled());
  f.ctx.matrix.Options.ZafSelection = 9;
  ApplyZafPreset(f.ctx.matrix.Options, 9);
  f.form.listStandard(202);  // fluorite
  ASSERT_TRUE(depth->isEnabled());

  depth->trigger();
  auto* d = qobject_cast<StandardPicturesWindow*>(f.form.toolWindows().find("FormPHIRHOZ"));
  ASSERT_NE(d, nullptr) << testing::PrintToString(f.ui.boxLines());
  const auto series = d->chartView()->chart()->series();
  ASSERT_EQ(series.size(), 4);  // Ca ka and F ka, generated and emitted
  EXPECT_EQ(series.at(0)->name(), "Ca ka generated");
  EXPECT_EQ(series.at(3)->name(), "F ka emitted");
  EXPECT_EQ(qobject_cast<QLineSeries*>(series.at(0))->count(), 200);
  const std::string csv = f.folder.dir.file("phirhoz.csv");
  f.ui.files.push_back(csv);
  Child<QPushButton>(d, "CommandExportCsv")->click();
  EXPECT_TRUE(ReadFile(csv).starts_with("\"Mass depth (ug/cm2)\",\"Ca ka generated\""));
  ShowAWhile();

  kv->trigger();
  auto* k = qobject_cast<StandardPicturesWindow*>(f.form.toolWindows().find("FormKVSCAN"));
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(k->chartView()->chart()->series().size(), 2);
  EXPECT_EQ(k->chartView()->chart()->series().at(1)->name(), "F ka");
  ShowAWhile();

  // A closed-form model: the window says so and draws nothing.
  f.ctx.matrix.Options.ZafSelection = 2;
  ApplyZafPreset(f.ctx.matrix.Options, 2);
  depth->trigger();
  d = qobject_cast<StandardPicturesWindow*>(f.form.toolWindows().find("FormPHIRHOZ"));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->chartView()->chart()->series().isEmpty());
  EXPECT_TRUE(d->note()->text().contains("no depth distribution"));
}

}  // namespace
}  // namespace korvant
