#include "ui/EvaluateWindows.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <cmath>

#include "app/Context.h"
#include "core/Failure.h"
#include "forms/StanForm.h"
#include "ui/ToolWindows.h"
#include "ui/WindowUtil.h"

namespace korvant {

namespace {

constexpr const char* kEvaluateKey = "FormEVALUATE";
constexpr const char* kDepthKey = "FormPHIRHOZ";
constexpr const char* kKvKey = "FormKVSCAN";

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

QChartView* NewChartView(QWidget* parent, const char* name) {
  auto* view = new QChartView(new QChart, parent);
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(420, 300);
  view->chart()->legend()->setAlignment(Qt::AlignBottom);
  return view;
}

void Connect(const MenuLookup& menu, const char* path, const std::function<void()>& run) {
  if (QAction* a = menu(path)) QObject::connect(a, &QAction::triggered, a, run);
}

QValueAxis* Axis(const QString& title, double low, double high) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setRange(low, high);
  return axis;
}

// An axis of counts from 0 past top, its ticks on whole numbers: a step of 1, 2 or 5 times a
// power of ten, at most eight steps (five ticks over 0..1.1 read 0, 0, 0, 0, 1).
QValueAxis* CountAxis(const QString& title, int top) {
  const int step = [top] {
    for (int power = 1;; power *= 10)
      for (int m : {1, 2, 5})
        if (top / (m * power) <= 7) return m * power;
  }();
  const int high = (top / step + 1) * step;
  QValueAxis* axis = Axis(title, 0, high);
  axis->setTickCount(high / step + 1);
  axis->setLabelFormat("%d");
  return axis;
}

}  // namespace

bool WriteChartPicture(QChartView* view, const QString& path) {
  if (QFileInfo(path).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(view->size());
    svg.setViewBox(QRect(QPoint(0, 0), view->size()));
    svg.setTitle(view->chart()->title());
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    view->render(&painter);
    return painter.end();
  }
  return view->grab().save(path, "PNG");
}

bool SaveChartPicture(Context& ctx, QChartView* view, const std::string& procName,
                      const std::string& defaultName) {
  FileRequest request;
  request.save = true;
  request.overwritePrompt = true;
  request.filter = "PNG Pictures (*.PNG)|*.PNG|SVG Pictures (*.SVG)|*.SVG";
  request.title = "Save Picture";
  request.startFolder = ctx.app.UserDataDirectory;
  request.defaultName = defaultName;
  request.defaultExtension = "PNG";
  const auto path = ctx.ui.chooseFile(request);
  if (!path) return false;
  return guard(ctx.ui, procName, [&] {
    if (!WriteChartPicture(view, Q(*path))) fault("Cannot write " + *path);
    return true;
  });
}

// ---- EvaluateWindow ----

EvaluateWindow::EvaluateWindow(ToolHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName(kEvaluateKey);
  setProperty("helpContext", kEvaluateKey);
  setWindowTitle("Evaluate Corrections Against Measured k-ratios");
  SetProgramIcon(this);
  Context& ctx = host_.context();
  EvaluateLoad(ctx, form_);

  file_ = new QLineEdit(Q(form_.FilePath), this);
  file_->setObjectName("TextFile");
  auto* browse = new QPushButton("Browse...", this);
  browse->setObjectName("CommandBrowse");
  auto* run = new QPushButton("Evaluate", this);
  run->setObjectName("CommandEvaluate");
  run->setDefault(true);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel("Measured k-ratio file:", this));
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  fileRow->addWidget(run);

  auto* setBox = new QGroupBox("Selections to compare", this);
  auto* setLayout = new QHBoxLayout(setBox);
  sets_ = new QButtonGroup(this);
  const char* setNames[] = {"Current selections", "Every preset", "Every MAC table",
                            "Presets x MAC tables"};
  for (int k = 0; k < 4; ++k) {
    auto* b = new QRadioButton(setNames[k], setBox);
    b->setObjectName(QString("OptionSet%1").arg(k));
    sets_->addButton(b, k);
    setLayout->addWidget(b);
  }
  sets_->button(0)->setChecked(true);

  table_ = new QTableWidget(this);
  table_->setObjectName("GridSummary");
  table_->setColumnCount(static_cast<int>(EvaluateColumns().size()));
  QStringList heads;
  for (const std::string& c : EvaluateColumns()) heads << Q(c);
  table_->setHorizontalHeaderLabels(heads);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table_->horizontalHeader()->setSortIndicatorShown(true);
  table_->setMinimumHeight(180);
  status_ = new QLabel(this);
  status_->setObjectName("LabelStatus");

  histogram_ = NewChartView(this, "ChartHistogram");
  scatter_ = NewChartView(this, "ChartScatter");
  auto* axisBox = new QGroupBox("Scatter against", this);
  auto* axisLayout = new QHBoxLayout(axisBox);
  axes_ = new QButtonGroup(this);
  const char* axisNames[] = {"Overvoltage", "Atomic number of the emitter"};
  for (int k = 0; k < 2; ++k) {
    auto* b = new QRadioButton(axisNames[k], axisBox);
    b->setObjectName(QString("OptionAxis%1").arg(k));
    axes_->addButton(b, k);
    axisLayout->addWidget(b);
  }
  axes_->button(0)->setChecked(true);

  worst_ = new QListWidget(this);
  worst_->setObjectName("ListWorst");
  worst_->setToolTip("Double-click to list the binary in the log as a calculated composition");
  auto* exportTable = new QPushButton("Export Table (CSV)...", this);
  exportTable->setObjectName("CommandExportTable");
  auto* exportRows = new QPushButton("Export Ratios (CSV)...", this);
  exportRows->setObjectName("CommandExportRatios");
  auto* exportHistogram = new QPushButton("Save Histogram...", this);
  exportHistogram->setObjectName("CommandSaveHistogram");
  auto* exportScatter = new QPushButton("Save Scatter...", this);
  exportScatter->setObjectName("CommandSaveScatter");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("CommandClose");

  auto* plots = new QHBoxLayout;
  plots->addWidget(histogram_, 1);
  plots->addWidget(scatter_, 1);
  auto* worstBox = new QGroupBox("Twenty worst rows of the selected selection", this);
  auto* worstLayout = new QVBoxLayout(worstBox);
  worstLayout->addWidget(worst_);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {exportTable, exportRows, exportHistogram, exportScatter})
    buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close);

  // Everything but the buttons scrolls, so that the window fits a small screen (1280 x 720)
  // with Close and the exports always in reach.
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(fileRow);
  layout->addWidget(setBox);
  layout->addWidget(table_, 2);
  layout->addWidget(status_);
  layout->addLayout(plots, 3);
  layout->addWidget(axisBox);
  layout->addWidget(worstBox, 1);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("ScrollContent");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(scroll, 1);
  outer->addLayout(buttons);
  resize(1100, 900);

  connect(browse, &QPushButton::clicked, this, [this] {
    pull();
    if (EvaluateBrowse(host_.context(), form_)) file_->setText(Q(form_.FilePath));
  });
  connect(run, &QPushButton::clicked, this, [this] { evaluate(); });
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    EvaluateSort(form_, column);
    redrawTable();
    redrawPlots();
  });
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (row < 0) return;
    EvaluateSelectRow(form_, row);
    redrawPlots();
  });
  connect(axes_, &QButtonGroup::idClicked, this, [this](int id) {
    form_.Axis = id == 0 ? EvaluateAxis::Overvoltage : EvaluateAxis::AtomicNumber;
    redrawPlots();
  });
  connect(worst_, &QListWidget::itemDoubleClicked, this, [this] {
    const int row = worst_->currentRow();
    host_.withMainState(
        [&](MainWindowState& main) { EvaluateListWorst(host_.context(), main, form_, row); });
  });
  connect(exportTable, &QPushButton::clicked, this,
          [this] { EvaluateExportSummary(host_.context(), form_); });
  connect(exportRows, &QPushButton::clicked, this,
          [this] { EvaluateExportRows(host_.context(), form_); });
  connect(exportHistogram, &QPushButton::clicked, this, [this] {
    SaveChartPicture(host_.context(), histogram_, "EvaluateSaveHistogram", "histogram.png");
  });
  connect(exportScatter, &QPushButton::clicked, this, [this] {
    SaveChartPicture(host_.context(), scatter_, "EvaluateSaveScatter", "scatter.png");
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  redrawTable();
  redrawPlots();
}

void EvaluateWindow::pull() {
  form_.FilePath = file_->text().toStdString();
  const int set = sets_->checkedId();
  form_.Set = set == 1   ? EvaluationSet::AllPresets
              : set == 2 ? EvaluationSet::AllMacTables
              : set == 3 ? EvaluationSet::Grid
                         : EvaluationSet::Current;
}

void EvaluateWindow::evaluate() {
  pull();
  EvaluateRun(host_.context(), form_);
  host_.flushLog();
  redrawTable();
  redrawPlots();
}

void EvaluateWindow::redrawTable() {
  const auto cells = EvaluateTableCells(form_);
  const QSignalBlocker block(table_);
  table_->setRowCount(static_cast<int>(cells.size()));
  for (int r = 0; r < static_cast<int>(cells.size()); ++r)
    for (int c = 0; c < static_cast<int>(cells[r].size()); ++c) {
      auto* item = new QTableWidgetItem(Q(cells[r][c]));
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r, c, item);
    }
  for (int c = 1; c < table_->columnCount(); ++c) table_->resizeColumnToContents(c);
  if (form_.SortColumn >= 0)
    table_->horizontalHeader()->setSortIndicator(
        form_.SortColumn, form_.SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  for (int r = 0; r < static_cast<int>(form_.Order.size()); ++r)
    if (form_.Order[r] == form_.Selected) table_->selectRow(r);
  status_->setText(Q(form_.Status));
}

void EvaluateWindow::redrawPlots() {
  const bool any = form_.Selected >= 0;
  const QString label = any ? Q(form_.Result.Selections[form_.Selected].Label) : QString();

  // Histogram of k_calc / k_meas.
  QChart* h = new QChart;
  h->setTitle(any ? "k_calc / k_meas: " + label : "k_calc / k_meas (no evaluation yet)");
  const EvaluateHistogram hist = EvaluateHistogramOf(form_);
  auto* set = new QBarSet("Rows");
  QStringList categories;
  for (std::size_t b = 0; b < hist.Counts.size(); ++b) {
    *set << hist.Counts[b];
    categories << QString::number(b);
  }
  auto* bars = new QBarSeries;
  bars->setBarWidth(1.0);
  bars->append(set);
  h->addSeries(bars);
  // The bins on a category axis without labels; the ratio scale on a value axis over the
  // same width, carried by an invisible series.
  auto* bins = new QBarCategoryAxis;
  bins->append(categories);
  bins->setVisible(false);
  h->addAxis(bins, Qt::AlignBottom);
  bars->attachAxis(bins);
  auto* scale = new QLineSeries;
  scale->append(hist.Low, 0.0);
  scale->append(hist.High, 0.0);
  scale->setPen(Qt::NoPen);
  h->addSeries(scale);
  auto* x = Axis("k_calc / k_meas (end bins hold everything beyond)", hist.Low, hist.High);
  x->setTickCount(9);
  x->setLabelFormat("%.2f");
  h->addAxis(x, Qt::AlignBottom);
  scale->attachAxis(x);
  int top = 1;
  for (int c : hist.Counts) top = std::max(top, c);
  auto* y = CountAxis("Rows", top);
  h->addAxis(y, Qt::AlignLeft);
  bars->attachAxis(y);
  scale->attachAxis(y);
  h->legend()->hide();
  QChart* oldH = histogram_->chart();
  histogram_->setChart(h);
  delete oldH;

  // Scatter of the ratio against overvoltage or the emitter's atomic number.
  QChart* s = new QChart;
  const bool overvoltage = form_.Axis == EvaluateAxis::Overvoltage;
  s->setTitle(any ? "k_calc / k_meas against " +
                        QString(overvoltage ? "overvoltage" : "atomic number") + ": " + label
                  : "k_calc / k_meas (no evaluation yet)");
  auto* points = new QScatterSeries;
  points->setMarkerSize(5.0);
  points->setName("Measured binaries");
  double xLow = 1e30, xHigh = -1e30, yLow = 0.9, yHigh = 1.1;
  for (const auto& [px, py] : EvaluateScatterOf(form_)) {
    points->append(px, py);
    xLow = std::min(xLow, px);
    xHigh = std::max(xHigh, px);
    yLow = std::min(yLow, py);
    yHigh = std::max(yHigh, py);
  }
  if (xLow > xHigh) xLow = 0, xHigh = overvoltage ? 30 : 92;
  auto* one = new QLineSeries;
  one->setName("k_calc = k_meas");
  one->append(xLow, 1.0);
  one->append(xHigh, 1.0);
  s->addSeries(points);
  s->addSeries(one);
  auto* sx = Axis(overvoltage ? "Overvoltage E0 / Ec" : "Atomic number of the emitter",
                  std::floor(xLow), std::ceil(xHigh));
  sx->setLabelFormat(overvoltage ? "%.1f" : "%.0f");
  sx->applyNiceNumbers();
  auto* sy = Axis("k_calc / k_meas", std::max(0.0, yLow - 0.02), yHigh + 0.02);
  sy->setLabelFormat("%.2f");
  s->addAxis(sx, Qt::AlignBottom);
  s->addAxis(sy, Qt::AlignLeft);
  for (QAbstractSeries* series : s->series()) {
    series->attachAxis(sx);
    series->attachAxis(sy);
  }
  QChart* oldS = scatter_->chart();
  scatter_->setChart(s);
  delete oldS;

  worst_->clear();
  for (int k = 0; k < static_cast<int>(form_.Worst.size()); ++k)
    worst_->addItem(Q(EvaluateWorstText(host_.context(), form_, k)));
}

// ---- StandardPicturesWindow ----

StandardPicturesWindow::StandardPicturesWindow(Context& ctx, const FormStandardPictures& form,
                                               Kind kind, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form), kind_(kind) {
  const bool depth = kind_ == Kind::Depth;
  setObjectName(depth ? kDepthKey : kKvKey);
  setProperty("helpContext", depth ? kDepthKey : kKvKey);
  setWindowTitle(depth ? "Phi(rho z) Curves of the Standard"
                       : "k-ratios of the Standard against the Beam Energy");
  SetProgramIcon(this);
  view_ = NewChartView(this, "ChartCurves");
  view_->setMinimumSize(720, 480);
  note_ = new QLabel(this);
  note_->setObjectName("LabelNote");
  note_->setWordWrap(true);

  QChart* chart = view_->chart();
  chart->setTitle(Q(depth ? form_.Title : form_.KvTitle));
  double xHigh = 1.0, yHigh = 0.0;
  if (depth) {
    note_->setText(form_.Depth.HasDistribution
                       ? "Generated (solid) and emitted (dashed) phi(rho z) of each analysed "
                         "line in the standard, as the absorption model integrates them."
                       : Q(form_.Depth.Note));
    for (const DepthCurve& c : form_.Depth.Lines) {
      auto* generated = new QLineSeries;
      generated->setName(Q(c.Label + " generated"));
      auto* emitted = new QLineSeries;
      emitted->setName(Q(c.Label + " emitted"));
      for (std::size_t k = 0; k < c.MassDepth.size(); ++k) {
        generated->append(c.MassDepth[k], c.Generated[k]);
        emitted->append(c.MassDepth[k], c.Emitted[k]);
        xHigh = std::max(xHigh, c.MassDepth[k]);
        yHigh = std::max(yHigh, c.Generated[k]);
      }
      chart->addSeries(generated);
      chart->addSeries(emitted);
      QPen pen = emitted->pen();
      pen.setColor(generated->pen().color());
      pen.setStyle(Qt::DashLine);
      pen.setWidth(2);
      emitted->setPen(pen);
    }
  } else {
    note_->setText("k-ratio of each analysed line against the pure element, from " +
                   QString::number(form_.FromKv) + " to " + QString::number(form_.ToKv) +
                   " kV (no point where the line is not excited or the calculation refuses it).");
    for (const KvCurve& c : form_.Kv) {
      auto* series = new QLineSeries;
      series->setName(Q(c.Label));
      series->setPointsVisible(true);
      for (std::size_t k = 0; k < c.KiloVolts.size(); ++k) {
        if (!std::isfinite(c.KRatio[k])) continue;
        series->append(c.KiloVolts[k], c.KRatio[k]);
        yHigh = std::max(yHigh, c.KRatio[k]);
      }
      chart->addSeries(series);
    }
    xHigh = form_.ToKv;
  }
  auto* x = depth ? Axis(QString::fromUtf8("Mass depth (\u00B5g/cm\u00B2)"), 0, xHigh)
                  : Axis("Beam energy (kV)", form_.FromKv, form_.ToKv);
  auto* y = Axis(depth ? "phi(rho z)" : "k-ratio", 0, yHigh > 0 ? yHigh * 1.08 : 1.0);
  if (depth) {
    x->applyNiceNumbers();
  } else {
    x->setTickCount(6);
    x->setLabelFormat("%.0f");
  }
  y->applyNiceNumbers();
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(x);
    series->attachAxis(y);
  }

  auto* savePicture = new QPushButton("Save Picture (PNG/SVG)...", this);
  savePicture->setObjectName("CommandSavePicture");
  auto* saveCsv = new QPushButton("Export Curves (CSV)...", this);
  saveCsv->setObjectName("CommandExportCsv");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("CommandClose");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(savePicture);
  buttons->addWidget(saveCsv);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(note_);
  layout->addLayout(buttons);
  connect(savePicture, &QPushButton::clicked, this, [this] {
    SaveChartPicture(ctx_, view_, "StandardPicturesSave",
                     kind_ == Kind::Depth ? "phirhoz.png" : "kvscan.png");
  });
  connect(saveCsv, &QPushButton::clicked, this, [this] {
    const bool d = kind_ == Kind::Depth;
    SaveCsvText(ctx_, "StandardPicturesExportCsv", "Export Curves",
                d ? "phirhoz.csv" : "kvscan.csv",
                d ? StandardDepthCsv(form_) : StandardKvCsv(form_));
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// ---- menus ----

void WireEvaluateMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu) {
  Connect(menu, "Analytical/Evaluate Corrections Against Measured k-ratios", [&host, &windows] {
    windows.show(kEvaluateKey,
                 [&host]() -> QWidget* { return new EvaluateWindow(host, host.mainWindow()); });
  });
  const std::pair<const char*, StandardPicturesWindow::Kind> pictures[] = {
      {"Output/Standard &Phi(rho z) Curves", StandardPicturesWindow::Kind::Depth},
      {"Output/Standard &k-ratios against kV", StandardPicturesWindow::Kind::Kv}};
  for (const auto& [path, kind] : pictures) {
    const auto k = kind;
    const QString key = k == StandardPicturesWindow::Kind::Depth ? kDepthKey : kKvKey;
    Connect(menu, path, [&host, &windows, k, key] {
      const Sample* standard = host.standardOnDisplay();
      if (!standard) return;
      // A new standard or new selections give a new picture: the open one is replaced.
      delete windows.find(key);
      windows.show(key, [&host, k, standard]() -> QWidget* {
        FormStandardPictures form;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = StandardPicturesLoad(host.context(), form, *standard);
        QApplication::restoreOverrideCursor();
        if (!ok) return nullptr;
        return new StandardPicturesWindow(host.context(), form, k, host.mainWindow());
      });
    });
  }
}

}  // namespace korvant
