#include "ui/ModalWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/Context.h"
#include "ui/ToolWindows.h"
#include "ui/WindowUtil.h"

namespace korvant {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The model's current and selected entries from the widget.
void pullList(QListWidget* widget, ListModel& model) {
  model.clearSelection();
  for (int i = 0; i < widget->count() && i < model.count(); ++i)
    model.setSelected(i, widget->item(i)->isSelected());
  model.setCurrentIndex(widget->currentRow() < model.count() ? widget->currentRow() : -1);
}

}  // namespace

void ModalDrawList(QListWidget* widget, const ListModel& model) {
  const QSignalBlocker block(widget);
  widget->clear();
  for (const ListEntry& e : model.entries()) {
    auto* item = new QListWidgetItem(Q(e.Text), widget);
    item->setData(Qt::UserRole, e.ItemData);
    item->setSelected(e.Selected);
  }
  if (model.currentIndex() >= 0 && model.currentIndex() < widget->count())
    widget->setCurrentRow(model.currentIndex(), QItemSelectionModel::NoUpdate);
}

// ---- Add Standards to Run ----------------------------------------------------------------

AddStdWindow::AddStdWindow(Context& ctx, FormAddStd& form, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(form) {
  setObjectName("FormADDSTD");
  setWindowTitle(FormAddStd::Caption);
  SetProgramIcon(this);
  available_ = new QListWidget(this);
  available_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  current_ = new QListWidget(this);
  current_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (QListWidget* l : {available_, current_}) {
    l->setFont(QFont("Monospace"));
    l->setMinimumSize(260, 320);
  }
  add_ = new QPushButton("Add Standard To Run >>", this);
  remove_ = new QPushButton("<< Remove Standard from Run", this);
  connect(add_, &QPushButton::clicked, this, [this] {
    pull();
    AddStdAdd(ctx_, form_);
    redraw();
  });
  connect(remove_, &QPushButton::clicked, this, [this] {
    pull();
    AddStdRemove(ctx_, form_);
    redraw();
  });

  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(add_);
  middle->addWidget(remove_);
  middle->addStretch();
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(FormAddStd::AvailableCaption, this), 0, 0);
  grid->addWidget(new QLabel(FormAddStd::CurrentCaption, this), 0, 2);
  grid->addWidget(available_, 1, 0);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(current_, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(MakeOkCancelButtons(this));
  redraw();
}

void AddStdWindow::pull() {
  pullList(available_, form_.ListAvailableStandards);
  pullList(current_, form_.ListCurrentStandards);
}

void AddStdWindow::redraw() {
  ModalDrawList(available_, form_.ListAvailableStandards);
  ModalDrawList(current_, form_.ListCurrentStandards);
}

void AddStdWindow::accept() {
  pull();
  if (AddStdSave(ctx_, form_) && !form_.Open) QDialog::accept();
}

void AddStdWindow::reject() {
  AddStdCancel(ctx_, form_);
  QDialog::reject();
}

// ---- Modal Analysis ----------------------------------------------------------------------

ModalWindow::ModalWindow(Context& ctx, ToolHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), host_(host) {
  setObjectName("FormMODAL");
  setWindowTitle(FormModal::Caption);
  SetProgramIcon(this);

  auto makeButton = [this](const QString& path, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    buttons_[path] = b;
    return b;
  };
  auto listColumn = [&](const QString& caption, QListWidget*& list, const QString& a,
                        const QString& b) {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(caption, this));
    list = new QListWidget(this);
    list->setMinimumSize(caption == "Standards" ? 230 : 170, 200);
    column->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addWidget(makeButton(caption + "/" + a, a));
    row->addWidget(makeButton(caption + "/" + b, b));
    column->addLayout(row);
    return column;
  };
  auto* definitions = new QGroupBox("Group Definitions", this);
  auto* defLayout = new QHBoxLayout(definitions);
  defLayout->addLayout(listColumn("Groups", groups_, "New", "Delete"));
  defLayout->addLayout(listColumn("Phases", phases_, "New", "Delete"));
  defLayout->addLayout(listColumn("Standards", standards_, "Add", "Remove"));
  standards_->setFont(QFont("Monospace"));

  auto* groupOptions = new QGroupBox("Group Options", this);
  minimumTotal_ = new QLineEdit(this);
  doEndMembers_ = new QCheckBox("Do End-Member Calculations", this);
  normalize_ = new QCheckBox("Normalize Concentrations For Fit", this);
  weight_ = new QCheckBox("Weight Concentrations For Fit", this);
  auto* groupForm = new QFormLayout(groupOptions);
  groupForm->addRow("Minimum Total for Input", minimumTotal_);
  groupForm->addRow(doEndMembers_);
  groupForm->addRow(normalize_);
  groupForm->addRow(weight_);
  groupForm->addRow(makeButton("Update Group", "Update Group"));

  auto* phaseOptions = new QGroupBox("Phase Options", this);
  minimumVector_ = new QLineEdit(this);
  auto* phaseForm = new QFormLayout(phaseOptions);
  phaseForm->addRow("Minimum Vector", minimumVector_);
  const char* types[] = {"None", "Olivine", "Feldspar", "Pyroxene", "Garnet"};
  auto* typeBox = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    endMember_[static_cast<std::size_t>(i)] = new QRadioButton(types[i], phaseOptions);
    typeBox->addWidget(endMember_[static_cast<std::size_t>(i)]);
  }
  phaseForm->addRow(typeBox);
  phaseForm->addRow(makeButton("Update Phase", "Update Phase"));

  auto* files = new QGroupBox("Data Files", this);
  inputFile_ = new QLineEdit(this);
  outputFile_ = new QLineEdit(this);
  auto* fileGrid = new QGridLayout(files);
  fileGrid->addWidget(new QLabel("Input Data File", this), 0, 0);
  fileGrid->addWidget(inputFile_, 0, 1);
  fileGrid->addWidget(makeButton("Input/Browse", "Browse"), 0, 2);
  fileGrid->addWidget(new QLabel("Ouput Data File", this), 1, 0);
  fileGrid->addWidget(outputFile_, 1, 1);
  fileGrid->addWidget(makeButton("Output/Browse", "Browse"), 1, 2);
  inputFile_->setMinimumWidth(360);
  for (QLineEdit* e : {minimumTotal_, minimumVector_, inputFile_, outputFile_}) SelectAllOnFocus(e);
  NumberBox(minimumTotal_);
  NumberBox(minimumVector_);

  auto* start = makeButton("Start", "Start");
  auto* close = makeButton("Close", "Close");
  close->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(start);
  bottom->addWidget(close);

  auto* options = new QHBoxLayout;
  options->addWidget(groupOptions);
  options->addWidget(phaseOptions);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(definitions);
  layout->addLayout(options);
  layout->addWidget(files);
  layout->addLayout(bottom);

  connect(groups_, &QListWidget::itemClicked, this,
          [this] { command([this] { ModalUpdatePhases(ctx_, form_); }); });
  connect(phases_, &QListWidget::itemClicked, this,
          [this] { command([this] { ModalUpdateStandards(ctx_, form_); }); });
  auto on = [this](const QString& path, auto body) {
    connect(buttons_.at(path), &QPushButton::clicked, this, [this, body] { command(body); });
  };
  on("Groups/New", [this] { ModalGroupNew(ctx_, form_); });
  on("Groups/Delete", [this] { ModalGroupDelete(ctx_, form_); });
  on("Phases/New", [this] { ModalPhaseNew(ctx_, form_); });
  on("Phases/Delete", [this] { ModalPhaseDelete(ctx_, form_); });
  on("Standards/Add", [this] {
    ModalStandardAdd(ctx_, form_, [this](FormAddStd& dialog) {
      AddStdWindow window(ctx_, dialog, this);
      CenterOnScreen(&window);
      window.exec();
    });
  });
  on("Standards/Remove", [this] { ModalStandardRemove(ctx_, form_); });
  on("Update Group", [this] { ModalSaveOptionsGroup(ctx_, form_); });
  on("Update Phase", [this] { ModalSaveOptionsPhase(ctx_, form_); });
  on("Input/Browse", [this] { ModalGetInputDataFile(ctx_, form_); });
  on("Output/Browse", [this] { ModalGetOutputDataFile(ctx_, form_); });
  on("Start", [this] { ModalStart(ctx_, form_); });
  connect(close, &QPushButton::clicked, this, [this] {
    pull();
    if (ModalClose(ctx_, form_)) QWidget::close();
  });
}

bool ModalWindow::load() {
  const bool ok = ModalLoadForm(ctx_, form_);
  redraw();
  return ok;
}

QPushButton* ModalWindow::button(const QString& name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

template <class F>
void ModalWindow::command(F&& body) {
  pull();
  body();
  host_.flushLog();
  redraw();
}

void ModalWindow::pull() {
  pullList(groups_, form_.Groups);
  pullList(phases_, form_.Phases);
  pullList(standards_, form_.Standards);
  form_.TextMinimumTotal = minimumTotal_->text().toStdString();
  form_.CheckDoEndMembers = doEndMembers_->isChecked();
  form_.CheckNormalize = normalize_->isChecked();
  form_.CheckWeight = weight_->isChecked();
  form_.TextMinimumVector = minimumVector_->text().toStdString();
  for (int i = 0; i < 5; ++i)
    if (endMember_[static_cast<std::size_t>(i)]->isChecked()) form_.OptionEndMember = i;
  form_.TextInputDataFile = inputFile_->text().toStdString();
  form_.TextOutputDataFile = outputFile_->text().toStdString();
}

void ModalWindow::redraw() {
  ModalDrawList(groups_, form_.Groups);
  ModalDrawList(phases_, form_.Phases);
  ModalDrawList(standards_, form_.Standards);
  minimumTotal_->setText(Q(form_.TextMinimumTotal));
  doEndMembers_->setChecked(form_.CheckDoEndMembers);
  normalize_->setChecked(form_.CheckNormalize);
  weight_->setChecked(form_.CheckWeight);
  minimumVector_->setText(Q(form_.TextMinimumVector));
  endMember_[static_cast<std::size_t>(std::clamp(form_.OptionEndMember, 0, 4))]->setChecked(true);
  inputFile_->setText(Q(form_.TextInputDataFile));
  outputFile_->setText(Q(form_.TextOutputDataFile));
}

void WireModalMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu) {
  QAction* action = menu("Options/Modal &Analysis");
  if (!action) return;
  QObject::connect(action, &QAction::triggered, action, [&host, &windows] {
    windows.show("FormMODAL", [&host]() -> QWidget* {
      auto* window = new ModalWindow(host.context(), host, host.mainWindow());
      window->load();
      host.flushLog();
      return window;
    });
  });
}

}  // namespace korvant
