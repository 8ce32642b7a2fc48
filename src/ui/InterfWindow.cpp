#include "ui/InterfWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Context.h"
#include "chem/Formula.h"
#include "forms/FormXray.h"
#include "ui/CompositionDialogs.h"
#include "ui/WindowUtil.h"
#include "ui/XrayWindow.h"

namespace korvant {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

InterfWindow::InterfWindow(Context& ctx, const FormInterf& form,
                           std::function<void()> afterCalculate, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form), afterCalculate_(std::move(afterCalculate)) {
  setObjectName("FormINTERF");
  setProperty("helpContext", "FormINTERF");
  setWindowTitle(Q(form_.Caption));
  SetProgramIcon(this);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  composition_ = new QPlainTextEdit(this);
  composition_->setObjectName("TextComposition");
  composition_->setReadOnly(true);
  composition_->setFont(fixed);
  composition_->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(28, 'M')), 200);
  auto* unknown = new QPushButton("Enter Unknown", this);
  unknown->setObjectName("CommandEnterUnknown");

  auto* modeBox = new QGroupBox("Position", this);
  auto* modeLayout = new QVBoxLayout(modeBox);
  const char* modeNames[] = {"On Peak Interferences", "High Off Peak Interferences",
                             "Low Off Peak Interferences"};
  auto* modeGroup = new QButtonGroup(this);
  for (int k = 0; k < 3; ++k) {
    modes_[k] = new QRadioButton(modeNames[k], modeBox);
    modes_[k]->setObjectName(QString("OptionMode%1").arg(k));
    modeGroup->addButton(modes_[k], k);
    modeLayout->addWidget(modes_[k]);
  }

  auto* elementBox = new QGroupBox("Elements", this);
  all_ = new QRadioButton("All Elements", elementBox);
  all_->setObjectName("OptionAllElements");
  selected_ = new QRadioButton("Selected Element", elementBox);
  selected_->setObjectName("OptionSelectedElement");
  element_ = new QComboBox(elementBox);
  element_->setObjectName("ComboElement");
  up_ = new QToolButton(elementBox);
  up_->setObjectName("SpinUp");
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(elementBox);
  down_->setObjectName("SpinDown");
  down_->setArrowType(Qt::DownArrow);
  loadXray_ = new QPushButton("Load Xray Database", elementBox);
  loadXray_->setObjectName("CommandLoadXrayDatabase");
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  spin->addWidget(up_);
  spin->addWidget(down_);
  auto* pick = new QHBoxLayout;
  pick->addWidget(element_, 1);
  pick->addLayout(spin);
  auto* elementLayout = new QVBoxLayout(elementBox);
  elementLayout->addWidget(all_);
  elementLayout->addWidget(selected_);
  elementLayout->addLayout(pick);
  elementLayout->addWidget(loadXray_);

  auto box = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaximumWidth(80);
    SelectAllOnFocus(e);
    return e;
  };
  range_ = box("TextRangeFraction");
  width_ = box("TextPeakWidth");
  overlap_ = box("TextMinimumOverlap");
  pha_ = box("TextPHA");
  auto* settings = new QFormLayout;
  settings->addRow("Range Fraction", range_);
  settings->addRow("LiF Peak Width (typical) in Angstroms", width_);
  settings->addRow("Minimum Overlap Tolerance in Percent", overlap_);
  settings->addRow("PHA Discrimination for High Orders", pha_);

  auto* calculate = new QPushButton("Calculate", this);
  calculate->setObjectName("CommandCalculate");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("CommandClose");
  for (QPushButton* b : {unknown, loadXray_, calculate, close}) b->setAutoDefault(false);

  connect(unknown, &QPushButton::clicked, this, [this] {
    pull();
    FormulaDialog dialog = FormulaNewWeightDialog();
    Sample record;
    FormulaWindow w(ctx_, dialog, record, this);
    const bool ok = w.exec() == QDialog::Accepted;
    InterfLoadWeight(ctx_, form_, ok ? &record : nullptr);
    redraw();
  });
  connect(modeGroup, &QButtonGroup::idClicked, this,
          [this](int id) { form_.Mode = static_cast<PositionMode>(id); });
  connect(all_, &QRadioButton::clicked, this, [this] {
    pull();
    InterfSetAllElements(form_, true);
    redraw();
  });
  connect(selected_, &QRadioButton::clicked, this, [this] {
    pull();
    InterfSetAllElements(form_, false);
    redraw();
  });
  auto spinTo = [this](bool up) {
    pull();
    InterfSpin(form_, up);
    up_->setEnabled(false);  // no second spin while the box repaints
    down_->setEnabled(false);
    redraw();
    QApplication::processEvents();
    redraw();
  };
  connect(up_, &QToolButton::clicked, this, [spinTo] { spinTo(true); });
  connect(down_, &QToolButton::clicked, this, [spinTo] { spinTo(false); });
  connect(loadXray_, &QPushButton::clicked, this, [this] {
    pull();
    FormXray xray;
    if (!InterfLoadXrayDatabase(ctx_, form_, xray)) return;
    XrayWindow w(ctx_, xray, this);
    w.setModal(true);
    CenterOnScreen(&w);
    w.exec();
  });
  connect(calculate, &QPushButton::clicked, this, [this] {
    pull();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = InterfSave(ctx_, form_);
    QApplication::restoreOverrideCursor();
    if (ok && afterCalculate_) afterCalculate_();
    redraw();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  auto* left = new QVBoxLayout;
  auto* compositionBox = new QGroupBox("Selected Sample Composition", this);
  auto* compositionLayout = new QVBoxLayout(compositionBox);
  compositionLayout->addWidget(composition_);
  compositionLayout->addWidget(unknown);
  left->addWidget(compositionBox);
  auto* right = new QVBoxLayout;
  right->addWidget(modeBox);
  right->addWidget(elementBox);
  right->addLayout(settings);
  right->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(calculate);
  buttons->addWidget(close);
  right->addLayout(buttons);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(right);
  redraw();
}

void InterfWindow::pull() {
  form_.TextRangeFraction = range_->text().toStdString();
  form_.TextPeakWidth = width_->text().toStdString();
  form_.TextMinimumOverlap = overlap_->text().toStdString();
  form_.TextPha = pha_->text().toStdString();
  form_.ElementIndex = element_->currentIndex();
}

void InterfWindow::redraw() {
  composition_->setPlainText(Q(form_.TextComposition).remove('\r'));
  modes_[static_cast<int>(form_.Mode)]->setChecked(true);
  all_->setChecked(form_.AllElements);
  selected_->setChecked(!form_.AllElements);
  {
    const QSignalBlocker block(element_);
    element_->clear();
    for (const std::string& s : form_.ElementItems) element_->addItem(Q(s));
    element_->setCurrentIndex(form_.ElementIndex);
  }
  element_->setEnabled(form_.ElementEnabled);
  loadXray_->setEnabled(form_.ElementEnabled);
  up_->setEnabled(form_.SpinEnabled);
  down_->setEnabled(form_.SpinEnabled);
  range_->setText(Q(form_.TextRangeFraction));
  width_->setText(Q(form_.TextPeakWidth));
  overlap_->setText(Q(form_.TextMinimumOverlap));
  pha_->setText(Q(form_.TextPha));
}

}  // namespace korvant
