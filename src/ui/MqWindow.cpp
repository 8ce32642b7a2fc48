#include "ui/MqWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Context.h"
#include "forms/FormMqRun.h"
#include "forms/StanForm.h"
#include "mq/MqExtract.h"
#include "ui/ToolWindows.h"
#include "ui/WindowUtil.h"

namespace korvant {

namespace {

constexpr const char* kMqKey = "FormMQOPTIONS";

// Object names of the text boxes, in the order of MqBox.
constexpr std::array<const char*, kMqBoxCount> kBoxNames{
    "TextMassZedDiffMin",   "TextMassZedDiffMax",        "TextFilmDensity",
    "TextFilmThickness",    "TextSubstrateAtomicNumber", "TextSubstrateXrayLine",
    "TextSubstrateDensity", "TextSubstrateThickness",    "TextNumberofTrajectories",
    "TextHistogramRange",   "TextSecondaryEnergy"};

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

MqWindow::MqWindow(ToolHost& host, const FormMqOptions& form, QWidget* parent)
    : QDialog(parent), host_(host), form_(form) {
  setObjectName(kMqKey);
  setProperty("helpContext", kMqKey);
  setWindowTitle(Q(form_.Caption));
  SetProgramIcon(this);

  auto* explanation = new QLabel(Q(form_.LabelExplanation), this);
  explanation->setObjectName("LabelExplanation");
  explanation->setWordWrap(true);

  auto* conditions = new QGroupBox(kMqConditionsCaption, this);
  takeoff_ = new QLabel(conditions);
  takeoff_->setObjectName("LabelTakeOff");
  kiloVolts_ = new QLabel(conditions);
  kiloVolts_->setObjectName("LabelKiloVolts");
  for (QLabel* l : {takeoff_, kiloVolts_}) {
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(60);
  }
  auto* conditionsLayout = new QFormLayout(conditions);
  conditionsLayout->addRow("Take-off Angle (degrees)", takeoff_);
  conditionsLayout->addRow("Kilovolts (KeV)", kiloVolts_);

  useMinimum_ = new QCheckBox(kMqUseMinimumCaption, this);
  useMinimum_->setObjectName("CheckUseMassZedDiffMin");
  useMaximum_ = new QCheckBox(kMqUseMaximumCaption, this);
  useMaximum_->setObjectName("CheckUseMassZedDiffMax");
  auto* options = new QGroupBox("MQ Input File Options", this);
  auto* optionsLayout = new QFormLayout(options);
  for (int box = 0; box < kMqBoxCount; ++box) {
    auto* e = new QLineEdit(options);
    e->setObjectName(kBoxNames[static_cast<std::size_t>(box)]);
    e->setMaximumWidth(100);
    SelectAllOnFocus(e);
    boxes_[static_cast<std::size_t>(box)] = e;
    if (box == kMqBoxMinimumDifference) optionsLayout->addRow(useMinimum_);
    if (box == kMqBoxMaximumDifference) optionsLayout->addRow(useMaximum_);
    optionsLayout->addRow(MqBoxCaptions()[static_cast<std::size_t>(box)], e);
  }

  auto button = [this](const char* text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* ok = button("OK", "CommandOK");
  ok->setDefault(true);
  QPushButton* closeButton = button("Close", "CommandClose");
  QPushButton* elements =
      button("Create MQ Input Files For All Elements (1-94)", "CommandElements");
  QPushButton* binaries =
      button("Create MQ Input Files for All Binaries (1-94)", "CommandBinaries");
  QPushButton* folder =
      button("Specify Folder For Pure Element MQ Output Files", "CommandSpecifyFolder");
  QPushButton* extract = button("Extract  Compound Data From MQ Output File", "CommandExtract");

  Context& ctx = host_.context();
  connect(ok, &QPushButton::clicked, this, [this, &ctx] {
    pull();
    if (MqOptionsSave(ctx, form_)) QDialog::close();
  });
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
  connect(elements, &QPushButton::clicked, this, [this, &ctx] {
    pull();
    MqOptionsCreateElements(ctx, form_);
    host_.flushLog();
  });
  connect(binaries, &QPushButton::clicked, this, [this, &ctx] {
    pull();
    host_.withMainState(
        [&](MainWindowState& main) { MqOptionsCreateBinaries(ctx, form_, main.Display); });
  });
  connect(folder, &QPushButton::clicked, this, [&ctx] { MqOptionsExtract(ctx); });
  connect(extract, &QPushButton::clicked, this, [this, &ctx] {
    MqOptionsExtractData(ctx);
    host_.flushLog();
  });

  auto* files = new QGroupBox("Input Files and Results", this);
  auto* filesLayout = new QVBoxLayout(files);
  for (QPushButton* b : {elements, binaries, folder, extract}) filesLayout->addWidget(b);
  if (form_.RunBatch) {
    QPushButton* run = button("Run Monte Carlo on this batch", "CommandRunBatch");
    connect(run, &QPushButton::clicked, this, [this, &ctx] {
      pull();
      if (MqOptionsSave(ctx, form_)) form_.RunBatch(ctx);
      host_.flushLog();
    });
    filesLayout->addWidget(run);
  }
  filesLayout->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(conditions);
  right->addWidget(files, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(options);
  middle->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(closeButton);
  auto* top = new QVBoxLayout(this);
  top->addWidget(explanation);
  top->addLayout(middle);
  top->addLayout(buttons);
  redraw();
}

void MqWindow::conditionsClosed() {
  pull();
  MqOptionsConditionsClosed(host_.context(), form_);
  redraw();
}

void MqWindow::pull() {
  form_.UseMassZedDiffMin = useMinimum_->isChecked();
  form_.UseMassZedDiffMax = useMaximum_->isChecked();
  for (std::size_t box = 0; box < boxes_.size(); ++box)
    form_.Boxes[box] = boxes_[box]->text().toStdString();
}

void MqWindow::redraw() {
  takeoff_->setText(Q(form_.LabelTakeoff));
  kiloVolts_->setText(Q(form_.LabelKiloVolts));
  useMinimum_->setChecked(form_.UseMassZedDiffMin);
  useMaximum_->setChecked(form_.UseMassZedDiffMax);
  for (std::size_t box = 0; box < boxes_.size(); ++box) boxes_[box]->setText(Q(form_.Boxes[box]));
}

void MqWindowsConditionsClosed(ToolWindowRegistry& windows) {
  if (auto* w = qobject_cast<MqWindow*>(windows.find(kMqKey))) w->conditionsClosed();
}

void WireMqMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu) {
  QAction* item = menu("Analytical/M&Q (Monte-Carlo) Options");
  if (!item) return;
  QObject::connect(item, &QAction::triggered, item, [&host, &windows] {
    windows.show(kMqKey, [&host]() -> QWidget* {
      FormMqOptions form;
      if (!MqOptionsLoad(host.context(), form)) return nullptr;
      form.RunBatch = MqOptionsRunMonteCarlo;
      return new MqWindow(host, form, host.mainWindow());
    });
  });
}

}  // namespace korvant
