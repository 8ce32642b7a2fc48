#include "ui/FormStatus.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/WindowUtil.h"

namespace korvant {

FormStatus::FormStatus(QWidget* parent) : QDialog(parent) {
  setObjectName("FormSTATUS");
  setWindowTitle("Status");
  setModal(false);
  label_ = new QLabel(this);
  label_->setFrameShape(QFrame::Panel);
  label_->setFrameShadow(QFrame::Sunken);
  label_->setMinimumWidth(360);
  label_->setMinimumHeight(48);
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

void FormStatus::open(bool alwaysOnTop) {
  cancelled_ = false;  // activating the window clears the cancelled state
  SetAlwaysOnTop(alwaysOnTop, this);
  adjustSize();
  CenterOnScreen(this);
  show();
  raise();
}

void FormStatus::setMessage(const QString& text) {
  label_->setText(text);
}

void FormStatus::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancelled_ = true;
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void FormStatus::closeEvent(QCloseEvent* event) {
  cancelled_ = true;
  QDialog::closeEvent(event);
}

void FormStatus::reject() {
  // Escape or the close box: cancel the running operation; the command hides the window.
  cancelled_ = true;
}

}  // namespace korvant
