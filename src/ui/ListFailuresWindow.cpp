#include "ui/ListFailuresWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/WindowUtil.h"

namespace korvant {

ListFailuresWindow::ListFailuresWindow(const QString& title, const QString& summary,
                                       const std::vector<ListFailure>& failures,
                                       std::function<void(int)> listStandard, QWidget* parent)
    : QDialog(parent), listStandard_(std::move(listStandard)) {
  setObjectName("ListFailuresWindow");
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(summary, this);
  label->setObjectName("summary");
  label->setWordWrap(true);
  layout->addWidget(label);

  list_ = new QListWidget(this);
  list_->setObjectName("failures");
  list_->setWordWrap(true);
  list_->setAlternatingRowColors(true);
  for (const ListFailure& f : failures) {
    auto* item = new QListWidgetItem(
        QString("%1 %2\n%3")
            .arg(f.Number)
            .arg(QString::fromStdString(f.Name), QString::fromStdString(f.Message)),
        list_);
    item->setData(Qt::UserRole, f.Number);
    item->setToolTip(QString::fromStdString(f.Message));
  }
  if (list_->count() > 0) list_->setCurrentRow(0);
  layout->addWidget(list_, 1);

  auto* buttons = new QDialogButtonBox(this);
  listButton_ = buttons->addButton("&List Standard", QDialogButtonBox::ActionRole);
  listButton_->setObjectName("listStandard");
  listButton_->setDefault(true);
  buttons->addButton(QDialogButtonBox::Close);
  connect(listButton_, &QPushButton::clicked, this, &ListFailuresWindow::listCurrent);
  connect(list_, &QListWidget::itemDoubleClicked, this, &ListFailuresWindow::listCurrent);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  resize(720, 420);
  ClipToScreen(this);
}

void ListFailuresWindow::listCurrent() {
  const QListWidgetItem* item = list_->currentItem();
  if (item && listStandard_) listStandard_(item->data(Qt::UserRole).toInt());
}

}  // namespace korvant
