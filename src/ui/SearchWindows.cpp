#include "ui/SearchWindows.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/Formula.h"
#include "ui/CompositionDialogs.h"
#include "ui/ToolWindows.h"
#include "ui/WindowUtil.h"

namespace korvant {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QString& s) {
  return s.toStdString();
}

// "Courier New" 8.25 bold, the font of the result lists (any fixed-pitch font where that one
// is missing).
QFont ListFont() {
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(8.25);
  font.setBold(true);
  return font;
}

QListWidget* MakeResultList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName("ListStandards");
  list->setFont(ListFont());
  list->setMinimumSize(QFontMetrics(list->font()).horizontalAdvance(QString(60, 'M')), 220);
  return list;
}

// The list drawn from its model, already in the model's (sorted) order.
void DrawList(QListWidget* list, const ListModel& model) {
  const QSignalBlocker block(list);
  list->clear();
  for (const ListEntry& e : model.entries()) {
    auto* item = new QListWidgetItem(Q(e.Text), list);
    item->setData(Qt::UserRole, e.ItemData);
  }
}

QPushButton* Button(const char* caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setAutoDefault(false);
  return b;
}

// The tool windows' common frame: not modal, closed with the main window.
void SetUpToolWindow(QDialog* w, const char* name, const char* caption) {
  w->setObjectName(name);
  w->setWindowTitle(caption);
  w->setModal(false);
  SetProgramIcon(w);
}

}  // namespace

// ---- Find Standards ----

FindWindow::FindWindow(ToolHost& host, std::shared_ptr<SearchWindowsState> state, QWidget* parent)
    : QDialog(parent), host_(host), state_(std::move(state)) {
  SetUpToolWindow(this, kFindKey, kFindCaption);
  FormFind& form = state_->Find;
  auto* range = new QGroupBox("Enter Search Element and Range", this);
  element_ = new QComboBox(range);
  element_->setObjectName("ComboElement");
  element_->setEditable(true);
  element_->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& s : form.ComboElementItems) element_->addItem(Q(s));
  low_ = new QLineEdit(range);
  low_->setObjectName("TextLow");
  high_ = new QLineEdit(range);
  high_->setObjectName("TextHigh");
  SelectAllOnFocus(low_);
  NumberBox(low_);
  NumberBox(high_);
  SelectAllOnFocus(high_);
  auto* rangeLayout = new QFormLayout(range);
  rangeLayout->addRow("Element", element_);
  rangeLayout->addRow("Low Limit", low_);
  rangeLayout->addRow("High Limit", high_);

  find_ = new QPushButton("Find Standards", this);
  find_->setObjectName("Command2");
  find_->setDefault(true);
  copy_ = Button("Save Standards Found to Clipboard", this);
  copy_->setObjectName("Command3");
  auto* close = Button("Close", this);
  close->setObjectName("Command1");

  auto* found = new QGroupBox("Standards Found (double-click to see composition data)", this);
  list_ = MakeResultList(found);
  auto* foundLayout = new QVBoxLayout(found);
  foundLayout->addWidget(list_);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(find_);
  buttons->addWidget(copy_);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* top = new QHBoxLayout;
  top->addWidget(range, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(found, 1);

  connect(find_, &QPushButton::clicked, this, [this] {
    FormFind& f = state_->Find;
    f.ComboElement = S(element_->currentText());
    f.TextLow = S(low_->text());
    f.TextHigh = S(high_->text());
    FindStandards(host_.context(), f);
    host_.flushLog();
    redraw();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const int16_t number = FoundStandardNumber(state_->Find.ListStandards, list_->row(item));
    if (number > 0) host_.listStandard(number);
  });
  connect(copy_, &QPushButton::clicked, this,
          [this] { CopyListToClipboard(host_.context().ui, 1, state_->Find.ListStandards); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  redraw();
}

void FindWindow::redraw() {
  const FormFind& form = state_->Find;
  if (form.ComboElementIndex >= 0 && form.ComboElementIndex < element_->count() &&
      element_->itemText(form.ComboElementIndex) == Q(form.ComboElement))
    element_->setCurrentIndex(form.ComboElementIndex);
  else
    element_->setEditText(Q(form.ComboElement));
  low_->setText(Q(form.TextLow));
  high_->setText(Q(form.TextHigh));
  DrawList(list_, form.ListStandards);
}

// ---- Find Standard ----

Find2Window::Find2Window(ToolHost& host, std::shared_ptr<SearchWindowsState> state, QWidget* parent)
    : QDialog(parent), host_(host), state_(std::move(state)) {
  SetUpToolWindow(this, kFind2Key, kFind2Caption);
  auto* label = new QLabel("Enter Standard Name to Find", this);
  text_ = new QLineEdit(Q(state_->Find2.TextStandardString), this);
  text_->setObjectName("TextStandardString");
  text_->setMinimumWidth(320);
  label->setBuddy(text_);
  SelectAllOnFocus(text_);
  auto* close = Button("Close", this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(text_);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(close);
  layout->addLayout(row);
  connect(text_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const int16_t number = Find2TextChange(host_.context(), state_->Find2, S(text));
    if (number <= 0) return;
    host_.selectStandard(number);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
}

bool Find2Window::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) text_->setFocus();
  return QDialog::event(e);
}

// ---- Match Standards ----

MatchWindow::MatchWindow(ToolHost& host, std::shared_ptr<SearchWindowsState> state, QWidget* parent)
    : QDialog(parent), host_(host), state_(std::move(state)) {
  SetUpToolWindow(this, kMatchKey, kMatchCaption);
  auto* input = new QGroupBox("Input Composition", this);
  composition_ = new QPlainTextEdit(input);
  composition_->setObjectName("TextComposition");
  composition_->setReadOnly(true);
  composition_->setFont(ListFont());
  composition_->setMinimumSize(
      QFontMetrics(composition_->font()).horizontalAdvance(QString(24, 'M')), 140);
  auto* inputLayout = new QVBoxLayout(input);
  inputLayout->addWidget(composition_);

  enter_ = Button("Enter Unknown", this);
  enter_->setObjectName("Command2");
  threshold_ = new QLineEdit(this);
  threshold_->setObjectName("TextMinimumVector");
  SelectAllOnFocus(threshold_);
  NumberBox(threshold_);
  match_ = new QPushButton("Match Standards", this);
  match_->setObjectName("Command3");
  match_->setDefault(true);
  copy_ = Button("Copy Standards Found to Clipboard", this);
  copy_->setObjectName("Command4");
  auto* close = Button("Close", this);
  close->setObjectName("Command1");

  auto* controls = new QVBoxLayout;
  controls->addWidget(enter_);
  auto* thresholdRow = new QFormLayout;
  thresholdRow->addRow("Minimum Vector", threshold_);
  controls->addLayout(thresholdRow);
  controls->addWidget(match_);
  controls->addWidget(copy_);
  controls->addStretch(1);
  controls->addWidget(close);
  auto* top = new QHBoxLayout;
  top->addWidget(input, 1);
  top->addLayout(controls);

  auto* found = new QGroupBox("Standards Found (double-click to see composition data)", this);
  list_ = MakeResultList(found);
  auto* foundLayout = new QVBoxLayout(found);
  foundLayout->addWidget(list_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(found, 1);

  connect(enter_, &QPushButton::clicked, this, [this] {
    MatchLoadWeight(host_.context(), state_->Match, [this](FormulaDialog& dialog, Sample& record) {
      FormulaWindow window(host_.context(), dialog, record, this);
      CenterOnScreen(&window);
      window.exec();
    });
    redraw();
  });
  connect(match_, &QPushButton::clicked, this, [this] { runMatch(); });
  // One click lists the standard.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int16_t number = FoundStandardNumber(state_->Match.ListStandards, list_->row(item));
    if (number > 0) host_.listStandard(number);
  });
  connect(copy_, &QPushButton::clicked, this,
          [this] { CopyListToClipboard(host_.context().ui, 1, state_->Match.ListStandards); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  redraw();
}

void MatchWindow::runMatch() {
  state_->Match.TextMinimumVector = S(threshold_->text());
  // Pending events run between standards: no second search may start meanwhile, and the
  // window may be closed under the search.
  QPointer<MatchWindow> self(this);
  setEnabled(false);
  const std::shared_ptr<SearchWindowsState> state = state_;
  ToolHost& host = host_;
  MatchStandards(host.context(), state->Match);
  host.flushLog();
  if (!self) return;
  setEnabled(true);
  redraw();
}

void MatchWindow::redraw() {
  const FormMatch& form = state_->Match;
  QString text = Q(form.TextComposition);
  text.replace("\r\n", "\n");
  composition_->setPlainText(text);
  threshold_->setText(Q(form.TextMinimumVector));
  DrawList(list_, form.ListStandards);
}

// ---- Options menu ----

void WireSearchMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu) {
  auto state = std::make_shared<SearchWindowsState>();
  QWidget* parent = host.mainWindow();
  auto on = [&](const char* path, std::function<void()> run) {
    if (QAction* a = menu(path)) QObject::connect(a, &QAction::triggered, a, std::move(run));
  };
  on("Options/&Search", [&host, &windows, state, parent] {
    windows.show(kFind2Key, [&] { return new Find2Window(host, state, parent); });
  });
  on("Options/&Find", [&host, &windows, state, parent] {
    windows.show(kFindKey, [&]() -> QWidget* {
      if (!FindLoad(host.context(), state->Find)) return nullptr;
      return new FindWindow(host, state, parent);
    });
  });
  on("Options/&Match", [&host, &windows, state, parent] {
    // Every opening takes the standard selected in the main list as the unknown.
    host.pullSelection();
    if (!MatchLoad(host.context(), state->Match)) return;
    if (auto* open = qobject_cast<MatchWindow*>(windows.find(kMatchKey))) open->redraw();
    windows.show(kMatchKey, [&] { return new MatchWindow(host, state, parent); });
  });
}

}  // namespace korvant
