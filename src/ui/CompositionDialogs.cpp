#include "ui/CompositionDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Context.h"
#include "chem/Formula.h"
#include "forms/GetCmp.h"
#include "ui/WindowUtil.h"

namespace korvant {

static QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
static std::string S(const QString& s) {
  return s.toStdString();
}

// ---- Formula / weight-percent string ----

FormulaWindow::FormulaWindow(Context& ctx, FormulaDialog& dialog, Sample& record, QWidget* parent)
    : QDialog(parent), ctx_(ctx), dialog_(dialog), record_(record) {
  setObjectName(dialog.Kind == FormulaDialogKind::Formula ? "FormFORMULA" : "FormWEIGHT");
  // The formula dialog's own caption is blank: the window is named by what it enters.
  const QString caption = Q(dialog.Caption).trimmed();
  setWindowTitle(!caption.isEmpty() ? caption
                 : dialog.Kind == FormulaDialogKind::Formula ? QString("Formula Entry")
                                                              : QString("Weight Percent Entry"));
  SetProgramIcon(this);
  auto* frame = new QGroupBox(
      Q(dialog.FrameCaption.empty() ? std::string(kWeightFrame) : dialog.FrameCaption), this);
  text_ = new QLineEdit(Q(dialog.Text), frame);
  text_->setMinimumWidth(380);
  SelectAllOnFocus(text_);
  auto* form = new QFormLayout(frame);
  if (!dialog.Label.empty())
    form->addRow(Q(dialog.Label), text_);
  else
    form->addRow(text_);
  form->addRow(new QLabel(Q(dialog.Hint), frame));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(MakeOkCancelButtons(this));
}

void FormulaWindow::accept() {
  dialog_.Text = S(text_->text());
  const bool ok = dialog_.Kind == FormulaDialogKind::Formula
                      ? FormulaSaveFormula(ctx_, dialog_, record_)
                      : FormulaSaveWeight(ctx_, dialog_, record_);
  if (ok && !dialog_.Open) QDialog::accept();
}

void FormulaWindow::reject() {
  FormulaCancel(dialog_);
  QDialog::reject();
}

// ---- Element Properties ----

ElementWindow::ElementWindow(Context& ctx, FormGetCmp& form, FormSetCmp& sub, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form), sub_(sub) {
  setObjectName("FormSETCMP");
  setWindowTitle(Q(sub.Caption));
  SetProgramIcon(this);
  auto make = [this](const std::vector<std::string>& items, bool editable) {
    auto* c = new QComboBox(this);
    c->setEditable(editable);
    for (const auto& i : items) c->addItem(Q(i));
    return c;
  };
  element_ = make(sub.ElementItems, true);
  xray_ = make(sub.XrayItems, true);
  cations_ = make(sub.CationItems, false);
  oxygens_ = make(sub.OxygenItems, false);
  crystal_ = make(sub.CrystalItems, true);
  compositionLabel_ = new QLabel(this);
  composition_ = new QLineEdit(this);
  charge_ = new QLineEdit(this);
  SelectAllOnFocus(composition_);
  SelectAllOnFocus(charge_);
  frame_ = new QLabel(this);
  frame_->setStyleSheet("font-weight: bold");
  const std::pair<QWidget*, const char*> names[] = {
      {element_, "ComboElement"}, {xray_, "ComboXRay"},       {cations_, "ComboCations"},
      {oxygens_, "ComboOxygens"}, {crystal_, "ComboCrystal"}, {composition_, "TextComposition"},
      {charge_, "TextCharge"}};
  for (auto [w, name] : names) w->setObjectName(name);

  auto* grid = new QFormLayout;
  grid->addRow("Element", element_);
  grid->addRow("X-Ray (default)", xray_);
  grid->addRow("Cations", cations_);
  grid->addRow("Oxygens", oxygens_);
  grid->addRow("Crystal (default)", crystal_);
  grid->addRow(compositionLabel_, composition_);
  grid->addRow("Charge", charge_);
  auto* clear = new QPushButton("C&lear", this);
  auto* buttons = MakeOkCancelButtons(this);
  buttons->addButton(clear, QDialogButtonBox::ResetRole);
  connect(clear, &QPushButton::clicked, this, [this] {
    GetCmpSetCmpClear(ctx_, sub_);
    redraw();
  });
  connect(element_, &QComboBox::textActivated, this, [this] {
    pull();
    GetCmpSetCmpUpdateCombo(ctx_, form_, sub_);
    redraw();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame_);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  redraw();
}

void ElementWindow::pull() {
  sub_.ComboElement = S(element_->currentText());
  sub_.ComboXRay = S(xray_->currentText());
  sub_.ComboCations = S(cations_->currentText());
  sub_.ComboOxygens = S(oxygens_->currentText());
  sub_.ComboCrystal = S(crystal_->currentText());
  sub_.TextComposition = S(composition_->text());
  sub_.TextCharge = S(charge_->text());
}

void ElementWindow::redraw() {
  frame_->setText(Q(sub_.Frame));
  element_->setCurrentText(Q(sub_.ComboElement));
  xray_->setCurrentText(Q(sub_.ComboXRay));
  cations_->setCurrentText(Q(sub_.ComboCations));
  oxygens_->setCurrentText(Q(sub_.ComboOxygens));
  crystal_->setCurrentText(Q(sub_.ComboCrystal));
  cations_->setEnabled(sub_.CationsEnabled);
  oxygens_->setEnabled(sub_.OxygensEnabled);
  compositionLabel_->setText(Q(sub_.LabelComposition));
  composition_->setText(Q(sub_.TextComposition));
  charge_->setText(Q(sub_.TextCharge));
}

void ElementWindow::accept() {
  pull();
  if (GetCmpSetCmpSave(ctx_, form_, sub_) && !sub_.Open) QDialog::accept();
}

void ElementWindow::reject() {
  GetCmpSetCmpCancel(sub_);
  QDialog::reject();
}

// ---- Standard Composition ----

CompositionWindow::CompositionWindow(Context& ctx, FormGetCmp& form, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form) {
  setObjectName("FormGETCMP");
  setWindowTitle(Q(form.Caption));
  SetProgramIcon(this);

  auto* ident = new QGroupBox("Sample Number, Name and Description", this);
  number_ = new QLineEdit(ident);
  name_ = new QLineEdit(ident);
  description_ = new QLineEdit(ident);
  for (QLineEdit* e : {number_, name_, description_}) SelectAllOnFocus(e);
  number_->setObjectName("TextNumber");
  name_->setObjectName("TextName");
  description_->setObjectName("TextDescription");
  number_->setMaximumWidth(80);
  auto* identLayout = new QGridLayout(ident);
  identLayout->addWidget(new QLabel("Number", ident), 0, 0);
  identLayout->addWidget(number_, 0, 1);
  identLayout->addWidget(new QLabel("Name", ident), 0, 2);
  identLayout->addWidget(name_, 0, 3);
  identLayout->addWidget(new QLabel("Description", ident), 1, 0);
  identLayout->addWidget(description_, 1, 1, 1, 3);

  formula_ = new QPushButton("Enter Atom &Formula Composition", this);
  weight_ = new QPushButton("Enter &Weight String", this);
  weight_->setObjectName("CommandWeightString");
  auto* enterBox = new QGroupBox("Enter Composition In", this);
  enterOxide_ = new QRadioButton("Oxide Percent", enterBox);
  enterElemental_ = new QRadioButton("Elemental Percent", enterBox);
  auto* enterLayout = new QVBoxLayout(enterBox);
  enterLayout->addWidget(enterOxide_);
  enterLayout->addWidget(enterElemental_);
  auto* displayBox = new QGroupBox("Display Composition As", this);
  displayOxide_ = new QRadioButton("Oxide Standard", displayBox);
  displayElemental_ = new QRadioButton("Elemental Standard", displayBox);
  auto* displayLayout = new QVBoxLayout(displayBox);
  displayLayout->addWidget(displayOxide_);
  displayLayout->addWidget(displayElemental_);

  grid_ = new QTableWidget(MaxChannels, kGridColumns, this);
  grid_->setObjectName("GridElementList");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows are edited in the element dialog, never in a cell: Tab goes on to the next control
  // instead of walking the cells.
  grid_->setTabKeyNavigation(false);
  grid_->verticalHeader()->setVisible(false);
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::TypeWriter);
  grid_->setFont(fixed);
  grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(fixed).height() + 6);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->setMinimumWidth(640);
  grid_->setMinimumHeight(260);
  clickTimer_.setSingleShot(true);
  clickTimer_.setInterval(100);
  connect(&clickTimer_, &QTimer::timeout, this, [this] { editRow(clickedRow_); });
  connect(grid_, &QTableWidget::cellClicked, this, [this](int r, int) {
    clickedRow_ = r + 1;
    clickTimer_.start();
  });

  auto* excessBox = new QGroupBox("Enter Excess Oxygen", this);
  excess_ = new QLineEdit(excessBox);
  excess_->setObjectName("TextExcessOxygen");
  SelectAllOnFocus(excess_);
  auto* update = new QPushButton("&Update Excess", excessBox);
  auto* excessLayout = new QHBoxLayout(excessBox);
  excessLayout->addWidget(excess_);
  excessLayout->addWidget(update);
  connect(update, &QPushButton::clicked, this, [this] {
    pull();
    GetCmpChangedExcess(ctx_, form_);
    redraw();
  });

  auto* totalsBox = new QGroupBox("Current Column Totals", this);
  auto* totalsLayout = new QGridLayout(totalsBox);
  const char* captions[6] = {"Elemental",
                             "Oxide",
                             "Atomic",
                             "Total Oxygen From Cations",
                             "Total Oxygen from Halogens",
                             "Halogen Corrected Oxygen"};
  for (int i = 0; i < 6; ++i) {
    totals_[i] = new QLabel(totalsBox);
    totals_[i]->setFrameShape(QFrame::Panel);
    totals_[i]->setFrameShadow(QFrame::Sunken);
    totals_[i]->setFont(fixed);
    totals_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals_[i]->setMinimumWidth(90);
    totalsLayout->addWidget(new QLabel(captions[i], totalsBox), i % 3, (i / 3) * 2, Qt::AlignRight);
    totalsLayout->addWidget(totals_[i], i % 3, (i / 3) * 2 + 1);
  }

  connect(formula_, &QPushButton::clicked, this, [this] { enterFormula(); });
  connect(weight_, &QPushButton::clicked, this, [this] { enterWeightString(); });
  connect(displayOxide_, &QRadioButton::clicked, this, [this] {
    pull();
    GetCmpClickDisplayAsOxide(ctx_, form_, true);
    redraw();
  });
  connect(displayElemental_, &QRadioButton::clicked, this, [this] {
    pull();
    GetCmpClickDisplayAsOxide(ctx_, form_, false);
    redraw();
  });

  auto* options = new QHBoxLayout;
  auto* entryButtons = new QVBoxLayout;
  entryButtons->addWidget(formula_);
  entryButtons->addWidget(weight_);
  options->addLayout(entryButtons);
  options->addWidget(enterBox);
  options->addWidget(displayBox);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(excessBox);
  bottom->addWidget(totalsBox, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ident);
  layout->addLayout(options);
  auto* gridBox = new QGroupBox(
      "Click Element Row to Edit Element Composition and/or Cations (click empty row to add)",
      this);
  auto* gridLayout = new QVBoxLayout(gridBox);
  gridLayout->addWidget(grid_);
  layout->addWidget(gridBox, 1);
  layout->addLayout(bottom);
  layout->addWidget(MakeOkCancelButtons(this));
  redraw();
}

void CompositionWindow::pull() {
  form_.TextNumber = S(number_->text());
  form_.TextName = S(name_->text());
  form_.TextDescription = S(description_->text());
  form_.EnterOxide = enterOxide_->isChecked();
  form_.DisplayAsOxide = displayOxide_->isChecked();
  form_.TextExcessOxygen = S(excess_->text());
}

void CompositionWindow::redraw() {
  number_->setText(Q(form_.TextNumber));
  number_->setEnabled(form_.NumberEnabled);
  name_->setText(Q(form_.TextName));
  description_->setText(Q(form_.TextDescription));
  formula_->setEnabled(form_.FormulaEnabled);
  weight_->setEnabled(form_.FormulaEnabled);
  (form_.EnterOxide ? enterOxide_ : enterElemental_)->setChecked(true);
  (form_.DisplayAsOxide ? displayOxide_ : displayElemental_)->setChecked(true);
  for (int c = 0; c < kGridColumns; ++c) {
    grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(Q(form_.Grid.cell(0, c))));
    for (int r = 1; r <= MaxChannels; ++r) {
      auto* item = new QTableWidgetItem(Q(form_.Grid.cell(r, c)));
      item->setTextAlignment(c >= 3 ? Qt::AlignRight | Qt::AlignVCenter
                                    : Qt::AlignLeft | Qt::AlignVCenter);
      grid_->setItem(r - 1, c, item);
    }
  }
  excess_->setText(Q(form_.TextExcessOxygen));
  const std::string* totals[6] = {&form_.LabelElemental,
                                  &form_.LabelOxide,
                                  &form_.LabelAtomic,
                                  &form_.LabelOxygenFromCations,
                                  &form_.LabelOxygenFromHalogens,
                                  &form_.LabelHalogenCorrectedOxygen};
  for (int i = 0; i < 6; ++i) totals_[i]->setText(Q(*totals[i]));
}

void CompositionWindow::editRow(int row) {
  pull();
  FormSetCmp sub;
  if (!GetCmpSetCmpLoadElement(ctx_, form_, row, sub)) return;
  ElementWindow w(ctx_, form_, sub, this);
  CenterOnScreen(&w);
  w.exec();
  redraw();
}

void CompositionWindow::enterFormula() {
  enterThrough(GetCmpFormulaDialog);
}

void CompositionWindow::enterWeightString() {
  enterThrough(GetCmpWeightDialog);
}

// The formula window in one of its two modes, its composition loaded into the grid.
void CompositionWindow::enterThrough(FormulaDialog (*dialogOf)(const FormGetCmp&)) {
  pull();
  FormulaDialog dialog = dialogOf(form_);
  Sample record;
  FormulaWindow w(ctx_, dialog, record, this);
  w.exec();
  GetCmpLoadFormula(ctx_, form_, dialog, record);
  redraw();
}

void CompositionWindow::accept() {
  pull();
  if (GetCmpSaveAll(ctx_, form_) && !form_.Open) QDialog::accept();
  redraw();
}

void CompositionWindow::reject() {
  pull();
  if (!GetCmpConfirmCancel(ctx_, form_)) return;
  GetCmpCancel(form_);
  QDialog::reject();
}

}  // namespace korvant
