#include "ui/XrayWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/Context.h"
#include "ui/WindowUtil.h"

namespace korvant {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

XrayWindow::XrayWindow(Context& ctx, const FormXray& form, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form) {
  setObjectName("FormXRAY");
  setProperty("helpContext", "FormXRAY");
  setWindowTitle(Q(form_.Caption));
  SetProgramIcon(this);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  list_ = new QListWidget(this);
  list_->setObjectName("ListXray");
  list_->setFont(fixed);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(60, 'M')), 360);
  auto* heading = new QLabel(this);
  heading->setFont(fixed);
  heading->setText("El Line     Ord   Angstrom      KeV  Intens. Edg  Ref.");

  auto box = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaximumWidth(90);
    SelectAllOnFocus(e);
    NumberBox(e);
    return e;
  };
  minimum_ = box("TextMinimumIntensity");
  kev_ = box("TextKeV");
  start_ = box("TextStartAngstroms");
  stop_ = box("TextStopAngstroms");
  edges_ = new QCheckBox("Absorption Edges", this);
  edges_->setObjectName("CheckAbsorptionEdges");
  auto* load = new QPushButton("Load New Range", this);
  load->setObjectName("CommandLoadNewRange");
  element_ = new QComboBox(this);
  element_->setObjectName("ComboElement");
  element_->setEditable(true);
  element_->setInsertPolicy(QComboBox::NoInsert);
  auto* copyAll = new QPushButton("Copy to Clipboard", this);
  copyAll->setObjectName("CommandCopyToClipboard");
  auto* copySelected = new QPushButton("Copy Selected to Clipboard", this);
  copySelected->setObjectName("CommandCopySelectedToClipboard");
  graph_ = new QPushButton("Graph Selected", this);
  graph_->setObjectName("CommandGraphSelected");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("CommandClose");
  for (QPushButton* b : {load, copyAll, copySelected, graph_, close}) b->setAutoDefault(false);

  connect(load, &QPushButton::clicked, this, [this] {
    pull();
    if (XrayLoadNewRange(ctx_, form_)) redraw();
  });
  auto highlight = [this] {
    pull();
    XrayHighlightElement(form_);
    redraw();
  };
  connect(element_, &QComboBox::currentTextChanged, this, highlight);
  connect(copyAll, &QPushButton::clicked, this, [this] {
    pull();
    XrayCopyList(ctx_, form_, 1);
  });
  connect(copySelected, &QPushButton::clicked, this, [this] {
    pull();
    XrayCopyList(ctx_, form_, 2);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  auto* range = new QGroupBox("Range", this);
  auto* rangeLayout = new QFormLayout(range);
  rangeLayout->addRow("Minimum Intensity", minimum_);
  rangeLayout->addRow("KeV", kev_);
  rangeLayout->addRow("Start Angstroms", start_);
  rangeLayout->addRow("Stop Angstroms", stop_);
  rangeLayout->addRow(edges_);
  rangeLayout->addRow(load);
  auto* side = new QVBoxLayout;
  side->addWidget(range);
  auto* elementRow = new QFormLayout;
  elementRow->addRow("Element", element_);
  side->addLayout(elementRow);
  side->addWidget(copyAll);
  side->addWidget(copySelected);
  side->addWidget(graph_);
  side->addStretch(1);
  side->addWidget(close);
  auto* left = new QVBoxLayout;
  left->addWidget(heading);
  left->addWidget(list_, 1);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(side);
  redraw();
}

void XrayWindow::pull() {
  form_.TextMinimumIntensity = minimum_->text().toStdString();
  form_.TextKeV = kev_->text().toStdString();
  form_.TextStartAngstroms = start_->text().toStdString();
  form_.TextStopAngstroms = stop_->text().toStdString();
  form_.AbsorptionEdges = edges_->isChecked();
  form_.ComboElement = element_->currentText().toStdString();
  for (int i = 0; i < list_->count() && i < form_.List.count(); ++i)
    form_.List.setSelected(i, list_->item(i)->isSelected());
}

void XrayWindow::redraw() {
  minimum_->setText(Q(form_.TextMinimumIntensity));
  kev_->setText(Q(form_.TextKeV));
  start_->setText(Q(form_.TextStartAngstroms));
  stop_->setText(Q(form_.TextStopAngstroms));
  edges_->setChecked(form_.AbsorptionEdges);
  graph_->setEnabled(form_.GraphSelectedEnabled);
  if (element_->count() != static_cast<int>(form_.ElementItems.size())) {
    const QSignalBlocker block(element_);
    element_->clear();
    for (const std::string& s : form_.ElementItems) element_->addItem(Q(s));
    element_->setCurrentIndex(-1);
    element_->setEditText(Q(form_.ComboElement));
  }
  const QSignalBlocker block(list_);
  list_->clear();
  for (const ListEntry& e : form_.List.entries()) {
    // A list box does not expand tabs: two blanks stand for each.
    auto* item = new QListWidgetItem(Q(e.Text).replace('\t', "  "), list_);
    item->setData(Qt::UserRole, e.ItemData);
    item->setSelected(e.Selected);
  }
}

void XrayWindow::reloadFromSettings() {
  const XrayWindowSettings& w = ctx_.xray.Window;
  if (XrayLoad(ctx_, form_, form_.Mode, w.AbsorptionEdges != 0, w.MinimumIntensity, form_.KiloVolts,
               w.StartAngstroms, w.StopAngstroms))
    redraw();
}

}  // namespace korvant
