#include "ui/EmpWindow.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/FormEmp.h"
#include "ui/WindowUtil.h"

namespace korvant {

static QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

static void Fill(QListWidget* list, const std::vector<EmpListItem>& items, int selected) {
  const QSignalBlocker block(list);
  list->clear();
  for (const EmpListItem& e : items) {
    // The item text separates value from keys with a tab, which a list does not expand.
    auto* item = new QListWidgetItem(Q(e.Text).replace('\t', "   "), list);
    item->setData(Qt::UserRole, e.Data);
  }
  if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
}

EmpWindow::EmpWindow(Context& ctx, FormEmp& form, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form) {
  setObjectName("FormEMP");
  setProperty("helpContext", "FormEMPMAC");
  setWindowTitle(Q(form.Caption));
  SetProgramIcon(this);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto makeList = [&](const char* name) {
    auto* list = new QListWidget(this);
    list->setObjectName(name);
    list->setFont(fixed);
    list->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(40, 'M')), 260);
    return list;
  };
  available_ = makeList("ListAvailable");
  current_ = makeList("ListCurrent");
  auto* labelAvailable = new QLabel(Q(form.LabelAvailable), this);
  labelAvailable->setWordWrap(true);
  labelAvailable->setBuddy(available_);
  auto* labelCurrent = new QLabel(Q(form.LabelCurrent), this);
  labelCurrent->setBuddy(current_);
  add_ = new QPushButton("Add To Run >>", this);
  delete_ = new QPushButton("Delete From Run", this);
  add_->setAutoDefault(false);
  delete_->setAutoDefault(false);
  connect(add_, &QPushButton::clicked, this, [this] {
    pull();
    EmpAddEmp(ctx_, form_);
    redraw();
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    pull();
    EmpDeleteEmp(ctx_, form_);
    redraw();
  });
  connect(available_, &QListWidget::itemDoubleClicked, add_, &QPushButton::click);

  auto* grid = new QGridLayout;
  grid->addWidget(labelAvailable, 0, 0);
  grid->addWidget(labelCurrent, 0, 2);
  grid->addWidget(available_, 1, 0);
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(add_);
  middle->addWidget(delete_);
  middle->addStretch(1);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(current_, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  auto* buttons = MakeOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  redraw();
  // Wide enough for every entry of the file without a horizontal scroll bar.
  const int itemWidth = available_->sizeHintForColumn(0) + 2 * available_->frameWidth() +
                        available_->verticalScrollBar()->sizeHint().width() + 8;
  for (QListWidget* list : {available_, current_})
    list->setMinimumWidth(std::max(list->minimumWidth(), itemWidth));
}

// The lists' selections into the controller.
void EmpWindow::pull() {
  form_.AvailableSelected = available_->selectedItems().isEmpty() ? -1 : available_->currentRow();
  form_.CurrentSelected = current_->selectedItems().isEmpty() ? -1 : current_->currentRow();
}

void EmpWindow::redraw() {
  Fill(available_, form_.Available, form_.AvailableSelected);
  Fill(current_, form_.Current, form_.CurrentSelected);
}

void EmpWindow::accept() {
  if (EmpSave(ctx_, form_)) {
    saved_ = true;
    QDialog::accept();
  }
}

}  // namespace korvant
