#include "ui/ConditionsWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FormCond.h"
#include "ui/WindowUtil.h"

namespace korvant {

static QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

ConditionsWindow::ConditionsWindow(Context& ctx, FormCond& form, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form) {
  setObjectName("FormCOND");
  setWindowTitle(Q(form.Caption));
  SetProgramIcon(this);
  auto* methods = new QGroupBox(this);
  methodAnalytical_ = new QRadioButton("Use Analytical Conditions (TKCS)", methods);
  methodColumn_ = new QRadioButton("Use Column Condition String", methods);
  auto* methodLayout = new QVBoxLayout(methods);
  methodLayout->addWidget(methodAnalytical_);
  methodLayout->addWidget(methodColumn_);
  methods->setVisible(form.MethodButtonsVisible);

  kiloVolts_ = new QLineEdit(this);
  takeoff_ = new QLineEdit(this);
  beamCurrent_ = new QLineEdit(this);
  beamSize_ = new QLineEdit(this);
  forceSize_ = new QCheckBox("Force Size", this);
  column_ = new QLineEdit(this);
  pre_ = new QLineEdit(this);
  post_ = new QLineEdit(this);
  preLabel_ = new QLabel(Q(form.PreAcquireLabel), this);
  postLabel_ = new QLabel(Q(form.PostAcquireLabel), this);
  for (QLineEdit* e : {kiloVolts_, takeoff_, beamCurrent_, beamSize_, column_, pre_, post_})
    SelectAllOnFocus(e);
  for (QLineEdit* e : {kiloVolts_, takeoff_, beamCurrent_, beamSize_}) NumberBox(e);
  auto* boxes = new QFormLayout;
  boxes->addRow("Kilovolts (keV)", kiloVolts_);
  boxes->addRow("Takeoff (degrees)", takeoff_);
  boxes->addRow("Beam Current (nA)", beamCurrent_);
  boxes->addRow(QString::fromUtf8("Beam Size (\u00B5m)"), beamSize_);
  boxes->addRow(QString(), forceSize_);
  boxes->addRow("Column Condition", column_);
  boxes->addRow(preLabel_, pre_);
  boxes->addRow(postLabel_, post_);
  connect(column_, &QLineEdit::textEdited, this, [this](const QString& text) {
    pull();
    CondLoadColumn(ctx_, form_, text.toStdString());
    redraw();
  });

  auto* buttons = MakeOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(methods);
  layout->addLayout(boxes);
  layout->addWidget(buttons);
  redraw();
}

void ConditionsWindow::pull() {
  form_.ColumnConditionMethod = methodColumn_->isChecked() ? 1 : 0;
  form_.KiloVolts = kiloVolts_->text().toStdString();
  form_.Takeoff = takeoff_->text().toStdString();
  form_.BeamCurrent = beamCurrent_->text().toStdString();
  form_.BeamSize = beamSize_->text().toStdString();
  form_.ForceBeamSize = forceSize_->isChecked();
  form_.ColumnCondition = column_->text().toStdString();
  form_.PreAcquire = pre_->text().toStdString();
  form_.PostAcquire = post_->text().toStdString();
}

void ConditionsWindow::redraw() {
  (form_.ColumnConditionMethod == 1 ? methodColumn_ : methodAnalytical_)->setChecked(true);
  kiloVolts_->setText(Q(form_.KiloVolts));
  takeoff_->setText(Q(form_.Takeoff));
  beamCurrent_->setText(Q(form_.BeamCurrent));
  beamSize_->setText(Q(form_.BeamSize));
  kiloVolts_->setEnabled(form_.KiloVoltsEnabled);
  takeoff_->setEnabled(form_.TakeoffEnabled);
  beamCurrent_->setEnabled(form_.BeamCurrentEnabled);
  beamSize_->setEnabled(form_.BeamSizeEnabled);
  forceSize_->setChecked(form_.ForceBeamSize);
  if (column_->text().toStdString() != form_.ColumnCondition)
    column_->setText(Q(form_.ColumnCondition));
  column_->setEnabled(form_.ColumnConditionEnabled);
  pre_->setText(Q(form_.PreAcquire));
  post_->setText(Q(form_.PostAcquire));
  for (QWidget* w : {static_cast<QWidget*>(pre_), static_cast<QWidget*>(post_),
                     static_cast<QWidget*>(preLabel_), static_cast<QWidget*>(postLabel_)})
    w->setEnabled(form_.AcquireEnabled);
}

void ConditionsWindow::accept() {
  pull();
  if (CondSave(ctx_, form_)) {
    saved_ = true;
    QDialog::accept();
  }
}

}  // namespace korvant
