#include "ui/FileInfoWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "forms/FileInfoForm.h"
#include "ui/WindowUtil.h"

namespace korvant {

static QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

static QLabel* Bordered(const std::string& text, QWidget* parent) {
  auto* l = new QLabel(Q(text), parent);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

FileInfoWindow::FileInfoWindow(Context& ctx, FileInfoForm& form, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form) {
  setObjectName("FormFILEINFO");
  setWindowTitle(FileInfoForm::Caption);
  SetProgramIcon(this);
  auto* grid = new QFormLayout;
  grid->addRow("File Name", Bordered(form.LabelFileName, this));
  grid->addRow("Version", Bordered(form.LabelVersion, this));
  grid->addRow("Type", Bordered(form.LabelType, this));
  grid->addRow("Date Created", Bordered(form.LabelDateCreated, this));
  grid->addRow("Last Updated", Bordered(form.LabelLastUpdated, this));
  grid->addRow("Date Modified", Bordered(form.LabelDateModified, this));
  user_ = new QLineEdit(Q(form.TextUser), this);
  title_ = new QLineEdit(Q(form.TextTitle), this);
  grid->addRow("User", user_);
  grid->addRow("Title", title_);
  const std::string* captions[3] = {&form.CaptionCustom1, &form.CaptionCustom2,
                                    &form.CaptionCustom3};
  const std::string* texts[3] = {&form.TextCustom1, &form.TextCustom2, &form.TextCustom3};
  for (int i = 0; i < 3; ++i) {
    custom_[i] = new QLineEdit(Q(*texts[i]), this);
    grid->addRow(Q(*captions[i]), custom_[i]);
  }
  for (QLineEdit* e : {user_, title_, custom_[0], custom_[1], custom_[2]}) SelectAllOnFocus(e);
  description_ = new QPlainTextEdit(Q(form.TextDescription), this);
  description_->setTabChangesFocus(true);
  description_->setMinimumSize(420, 90);
  grid->addRow("Description", description_);
  auto* buttons = MakeOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

void FileInfoWindow::accept() {
  form_.TextUser = user_->text().toStdString();
  form_.TextTitle = title_->text().toStdString();
  form_.TextCustom1 = custom_[0]->text().toStdString();
  form_.TextCustom2 = custom_[1]->text().toStdString();
  form_.TextCustom3 = custom_[2]->text().toStdString();
  form_.TextDescription = description_->toPlainText().toStdString();
  if (FileInfoSave(ctx_, form_) && !form_.Open) QDialog::accept();
}

void FileInfoWindow::reject() {
  FileInfoCancel(form_);
  QDialog::reject();
}

}  // namespace korvant
