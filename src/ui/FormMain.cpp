#include "ui/FormMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <set>

#include "app/Config.h"
#include "app/Context.h"
#include "app/Log.h"
#include "app/ProgramFiles.h"
#include "app/Startup.h"
#include "chem/Element.h"
#include "core/Hourglass.h"
#include "db/StandardDatabase.h"
#include "db/StandardStore.h"
#include "forms/FormMain.h"
#include "forms/GetCmp.h"
#include "forms/StanForm.h"
#include "forms/StanFormCommands.h"
#include "forms/ZafDialogs.h"
#include "matrix/ZafSetup.h"
#include "ui/CompositionDialogs.h"
#include "ui/ConditionsWindow.h"
#include "ui/EmpWindow.h"
#include "ui/FileInfoWindow.h"
#include "ui/FormStatus.h"
#include "ui/HelpWindows.h"
#include "ui/ListFailuresWindow.h"
#include "ui/LogPrint.h"
#include "ui/LogView.h"
#include "ui/MqWindow.h"
#include "ui/QtUi.h"
#include "ui/WindowRules.h"
#include "ui/WindowUtil.h"
#include "ui/ZafWindows.h"

namespace korvant {

FormMain::FormMain(Context& ctx, QtUi* qtUi, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), qtUi_(qtUi) {
  setObjectName("FormMAIN");
  setWindowTitle(kMainCaptionNoDatabase);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  SetProgramIcon(this);
  buildMenus();
  buildBody();
  // The log is read-only: nothing can be cut from it or pasted into it (a Cut used to empty
  // the clipboard and cut nothing).
  for (const char* path : {"Edit/Cu&t", "Edit/&Paste"})
    action(path)->setEnabled(!log_->isReadOnly());
  wireCommands();
  timerLogWindow_.setInterval(500);
  connect(&timerLogWindow_, &QTimer::timeout, this, [this] { flushLog(); });
  resize(900, 680);
  qApp->installEventFilter(new HelpKeyFilter(ctx_, this));
  if (qtUi_)
    qtUi_->onBox = [this](const std::string& procedure, const std::string& text) {
      // The disk log keeps every box with the procedure that raised it (for support).
      if (!ctx_.app.DiskLogOpen || !ctx_.app.DiskLog) return;
      ctx_.app.DiskLog << procedure << ": " << text << "\r\n";
      ctx_.app.DiskLog.flush();
    };
  qApp->installEventFilter(new WindowRulesFilter(
      this,
      [this] {
        if (!qtUi_ || !qtUi_->statusShown()) return false;
        qtUi_->statusWindow()->cancel();
        return true;
      },
      this));
}

FormMain::~FormMain() = default;

// One printer for the run, so that the set-up dialog's choices reach the next print.
QPrinter& FormMain::printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  return *printer_;
}

// When a main-window menu item is enabled (StanFormUpdate sets it after every command).
enum class MenuEnabled {
  Always,
  DatabaseOpen,       // works on the open standard database
  StandardsListed,    // works on standards of the open database (none in an empty one)
  NoDatabase,         // makes or opens one (File New, Open)
  StandardDisplayed,  // works on the standard on display
};

namespace {

// One line of a main-window menu: an item, a separator (no text), or the place of the
// recent-database items. An item does one of: run a command through FormMain::command (the
// selection in, the log out, a redraw), act directly (the Edit menu on the log window, Exit),
// copy its check mark into an AppState flag, or nothing here (the tool windows wire it).
struct MenuLine {
  QString Text{};
  QKeySequence::StandardKey Shortcut = QKeySequence::UnknownKey;
  bool Checkable = false;
  MenuEnabled Enabled = MenuEnabled::Always;
  std::function<void()> Command{};
  std::function<void()> Direct{};
  bool AppState::*Flag = nullptr;
  bool RecentDatabases = false;
};

struct MenuColumn {
  QString Title;  // the menu bar's text
  QString Name;   // the first part of the action paths ("File" of "File/&New")
  std::vector<MenuLine> Lines;
};

MenuLine Separator() {
  return {};
}

}  // namespace

QAction* FormMain::action(const QString& path) const {
  auto it = actions_.find(path);
  return it == actions_.end() ? nullptr : it->second;
}

// The main window's menus in order, each item with its text, shortcut, check mark, enable
// rule and what it does.
void FormMain::buildMenus() {
  using K = QKeySequence;
  using E = MenuEnabled;
  auto item = [](const char* text, std::function<void()> run, E enabled = E::Always,
                 K::StandardKey key = K::UnknownKey) {
    MenuLine line{.Text = text, .Shortcut = key, .Enabled = enabled};
    line.Command = std::move(run);
    return line;
  };
  auto direct = [](const char* text, std::function<void()> run, K::StandardKey key = K::UnknownKey) {
    return MenuLine{.Text = text, .Shortcut = key, .Direct = std::move(run)};
  };
  // Wired by the tool windows (WireToolMenus).
  auto tool = [](const char* text, E enabled = E::Always) {
    return MenuLine{.Text = text, .Enabled = enabled};
  };
  // Output toggles copy their check mark into their flag; nothing else happens then.
  auto toggle = [](const char* text, bool AppState::*flag) {
    return MenuLine{.Text = text, .Checkable = true, .Flag = flag};
  };
  auto enabled = [](MenuLine line, E rule) {
    line.Enabled = rule;
    return line;
  };
  MenuLine saveToDiskLog = item("&Save To Disk Log", [this] { MenuOutputSaveToDiskLog(ctx_); });
  saveToDiskLog.Checkable = true;

  const std::vector<MenuColumn> menus = {
      {"&File",
       "File",
       {item("&New", [this] { MenuFileNew(ctx_, state_, dialogs_); }, E::NoDatabase),
        item("&Open", [this] { MenuFileOpen(ctx_, state_); }, E::NoDatabase, K::Open),
        item("Save &As", [this] { MenuFileSaveAs(ctx_, state_, dialogs_); }, E::DatabaseOpen),
        item("&Close",
             [this] {
               // Closing the database re-reads QUELLMRK.INI; the analyst's own settings stay.
               const UserSettings kept = CaptureUserSettings(ctx_);
               MenuFileClose(ctx_, state_);
               if (!settingsPath_.empty()) {
                 ApplyUserSettings(ctx_, kept);
                 applyConfiguration();
               }
               log_->clearLog();
             },
             E::DatabaseOpen),
        Separator(),
        item("&Import", [this] { MenuFileImport(ctx_, state_); }, E::DatabaseOpen),
        item("&Export", [this] { MenuFileExport(ctx_); }, E::DatabaseOpen),
        Separator(),
        item("&File Information", [this] { MenuFileInformation(ctx_, state_, dialogs_); },
             E::DatabaseOpen),
        Separator(),
        item("&Print Log", [this] { IOPrintLog(ctx_, *log_, printer(), this); }, E::Always,
             K::Print),
        item("Print Set&up", [this] { IOPrintSetup(ctx_, printer(), this); }),
        Separator(),
        item("Restore &Default Settings", [this] { restoreDefaultSettings(); }),
        MenuLine{.RecentDatabases = true},
        direct("E&xit", [this] { close(); }, K::Quit)}},
      // The Edit menu works on the log window.
      {"&Edit",
       "Edit",
       {direct("Cu&t",
               [this] {
                 QApplication::clipboard()->clear();
                 log_->cut();
               },
               K::Cut),
        direct("&Copy",
               [this] {
                 QApplication::clipboard()->clear();
                 log_->copy();
               },
               K::Copy),
        direct("&Paste", [this] { log_->paste(); }, K::Paste),
        Separator(),
        direct("&Select All",
               [this] {
                 log_->flushPending();
                 log_->setFocus();
                 log_->selectAll();
               },
               K::SelectAll),
        direct("Clear &All", [this] { log_->clearLog(); })}},
      {"&Standard",
       "Standard",
       {item("&New", [this] { StanFormNew(ctx_, state_, dialogs_); }, E::DatabaseOpen),
        item("&Modify", [this] { StanFormModify(ctx_, state_, dialogs_); },
             E::StandardsListed),
        item("&Duplicate", [this] { StanFormDuplicate(ctx_, state_, dialogs_); },
             E::StandardsListed),
        Separator(),
        item("Dele&te", [this] { StanFormDeleteSingleStandard(ctx_, state_); },
             E::StandardsListed),
        item("Delete S&elected", [this] { StanFormDeleteSelected(ctx_, state_); },
             E::StandardsListed),
        Separator(),
        item("&List Standard Names", [this] { StanFormListNames(ctx_); },
             E::StandardsListed),
        item("List &Selected Standards", [this] { MenuStandardList(ctx_, state_, 1); },
             E::StandardsListed),
        item("List &All Standards", [this] { MenuStandardList(ctx_, state_, 2); },
             E::StandardsListed),
        direct("Show &Failures...", [this] { showListFailures(); })}},
      {"&Options",
       "Options",
       {tool("&Search"), tool("&Find", E::DatabaseOpen), tool("&Match", E::DatabaseOpen),
        tool("Modal &Analysis", E::DatabaseOpen), tool("&Interferences", E::DatabaseOpen)}},
      {"&Xray",
       "Xray",
       {tool("&Xray Database"), Separator(), tool("&Emission Table"), tool("E&dge Table"),
        tool("&Fluorescent Yield Table"), tool("&MAC Table")}},
      {"&Analytical",
       "Analytical",
       {item("Empirical &MACs", [this] { MenuAnalyticalEmpiricalMacs(ctx_, dialogs_); }),
        item("&ZAF Selections", [this] { MenuAnalyticalZafSelections(ctx_, dialogs_); }),
        item("&Operating Conditions",
             [this] { MenuAnalyticalOperatingConditions(ctx_, dialogs_); }),
        tool("M&Q (Monte-Carlo) Options"), Separator(),
        tool("Evaluate Corrections Against Measured k-ratios")}},
      {"O&utput",
       "Output",
       {item("&Log Window Font",
             [this] {
               if (!IOLogFont(ctx_, *log_, this)) return;
               const QFont& f = log_->logFont();
               LogFont& kept = ctx_.app.LogWindowFont;
               kept.Name = f.family().toStdString();
               kept.Size = static_cast<int16_t>(f.pointSize());
               kept.Bold = f.bold();
               kept.Italic = f.italic();
               kept.Underline = f.underline();
               kept.Strikethrough = f.strikeOut();
             }),
        Separator(),
        toggle("&Debug Mode", &AppState::DebugMode),
        toggle("&Extended Format", &AppState::ExtendedFormat),
        Separator(),
        saveToDiskLog,
        item("&View Disk Log", [this] { IOViewLog(ctx_); }),
        Separator(),
        toggle("Calculate Electron and X-ray Ranges", &AppState::CalculateRanges),
        toggle("Calculate Alternative Zbars", &AppState::CalculateAlternativeZbars),
        toggle("Calculate Continuum Absorption", &AppState::CalculateContinuumAbsorption),
        toggle("Calculate Charge Balance", &AppState::CalculateChargeBalance),
        Separator(),
        enabled(tool("Standard &Phi(rho z) Curves"), E::StandardDisplayed),
        enabled(tool("Standard &k-ratios against kV"), E::StandardDisplayed)}},
      {"&Help",
       "Help",
       {item("&About KORVANT",
             [this] {
               AboutWindow w(ctx_, this);
               CenterOnScreen(&w);
               w.exec();
             }),
        // F1 itself opens the manual at the active window's section (HelpKeyFilter).
        item("&Help on KORVANT", [this] { ShowHelp(ctx_, QString()); })}},
  };

  for (const MenuColumn& column : menus) {
    QMenu* menu = menuBar()->addMenu(column.Title);
    if (column.Name == "File") fileMenu_ = menu;
    for (const MenuLine& line : column.Lines) {
      if (line.Text.isEmpty()) {
        QAction* separator = menu->addSeparator();
        if (line.RecentDatabases) recentSeparator_ = separator;
        continue;
      }
      QAction* a = menu->addAction(line.Text);
      if (line.Shortcut != K::UnknownKey) a->setShortcut(line.Shortcut);
      a->setCheckable(line.Checkable);
      actions_[column.Name + "/" + line.Text] = a;
      if (line.Enabled != E::Always) enableRules_.emplace_back(a, line.Enabled);
      if (line.Command)
        connect(a, &QAction::triggered, this, [this, a, run = line.Command] {
          // The command's boxes carry its name: "List All Standards", "Operating Conditions".
          const QString previous = qtUi_ ? qtUi_->commandTitle() : QString();
          if (qtUi_) qtUi_->setCommandTitle(a->text().remove('&').remove("..."));
          command(run);
          if (qtUi_) qtUi_->setCommandTitle(previous);
        });
      else if (line.Direct)
        connect(a, &QAction::triggered, this, line.Direct);
      else if (line.Flag)
        connect(a, &QAction::toggled, this, [this, flag = line.Flag](bool on) {
          ctx_.app.*flag = on;
          saveUserSettings();
        });
    }
  }
}

void FormMain::wireCommands() {
  dialogs_.Composition = [this](FormGetCmp& form) {
    CompositionWindow w(ctx_, form, this);
    CenterOnScreen(&w);
    w.exec();
  };
  dialogs_.FileInformation = [this](FileInfoForm& form) {
    FileInfoWindow w(ctx_, form, this);
    CenterOnScreen(&w);
    w.exec();
  };
  dialogs_.ZafSelections = [this](FormGetZafAll& form) {
    ZafAllWindow w(ctx_, form, this);
    CenterOnScreen(&w);
    w.exec();
    return w.noError();
  };
  dialogs_.EmpiricalMacs = [this](FormEmp& form) {
    EmpWindow w(ctx_, form, this);
    CenterOnScreen(&w);
    w.exec();
    return w.saved();
  };
  dialogs_.Conditions = [this](FormCond& form) {
    ConditionsWindow w(ctx_, form, this);
    CenterOnScreen(&w);
    w.exec();
    return w.saved();
  };
  dialogs_.ConditionsClosed = [this] { MqWindowsConditionsClosed(toolWindows_); };
  state_.AskReplaceEach = [this](const std::string& title, const std::string& text,
                                 bool& toAll) {
    QWidget* owner = QApplication::activeModalWidget();
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title),
                    QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No |
                        QMessageBox::NoToAll | QMessageBox::Cancel,
                    owner ? owner : this);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::Cancel);
    const int r = box.exec();
    toAll = r == QMessageBox::YesToAll || r == QMessageBox::NoToAll;
    if (r == QMessageBox::Yes || r == QMessageBox::YesToAll) return Answer::Yes;
    if (r == QMessageBox::No || r == QMessageBox::NoToAll) return Answer::No;
    return Answer::Cancel;
  };
  state_.OnListSummary = [this](const std::string& title, const std::string& text) {
    listSummaryTitle_ = QString::fromStdString(title);
    listSummary_ = QString::fromStdString(text);
    showListFailures();
  };
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this] { command([this] { ListAvailableStandardsDoubleClick(ctx_, state_); }); });
  WireToolMenus(*this, toolWindows_, [this](const QString& path) { return action(path); });
}

// The standards the last listing could not calculate, each listed again on request.
void FormMain::showListFailures() {
  if (state_.ListFailures.empty()) return;
  ListFailuresWindow w(listSummaryTitle_, listSummary_, state_.ListFailures,
                       [this](int number) { listStandard(static_cast<int16_t>(number)); }, this);
  w.exec();
}

void FormMain::listStandard(int16_t number) {
  command([this, number] {
    StandardSelectList(number, ctx_.windows.StandardList);
    reloadList();
    StanFormCalculate(ctx_, state_, number);
  });
}

const Sample* FormMain::standardOnDisplay() {
  const Sample& s = state_.Display.StandardOnDisplay;
  return s.ChannelCount > 0 ? &s : nullptr;
}

void FormMain::withMainState(const std::function<void(MainWindowState&)>& body) {
  command([this, &body] { body(state_); });
}

void FormMain::selectStandard(int16_t number) {
  StandardSelectList(number, ctx_.windows.StandardList);
  reloadList();
  if (list_->currentItem()) list_->scrollToItem(list_->currentItem());
}

void FormMain::buildBody() {
  auto* central = new QWidget(this);
  auto* top = new QHBoxLayout;

  auto* frame = new QGroupBox("Standards (double-click to see composition data)", central);
  list_ = new QListWidget(frame);
  list_->setObjectName("ListAvailableStandards");
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The list model keeps the entries in order (by standard number); the widget shows them so.
  QFont listFont("Courier New");
  listFont.setStyleHint(QFont::TypeWriter);
  list_->setFont(listFont);
  filter_ = new QLineEdit(frame);
  filter_->setObjectName("TextFilter");
  filter_->setPlaceholderText("Filter by name, number or element symbol");
  filter_->setClearButtonEnabled(true);
  filter_->setToolTip(
      "Shows only the standards whose name contains the text, whose number starts with it, "
      "or that contain the element of that symbol. Typing in the list types here.");
  connect(filter_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
  list_->installEventFilter(this);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(filter_);
  frameLayout->addWidget(list_);
  top->addWidget(frame, 3);

  auto* right = new QVBoxLayout;
  labelStandard_ = new QLabel(central);
  labelStandard_->setObjectName("LabelStandard");
  labelStandard_->setFrameShape(QFrame::Panel);
  labelStandard_->setFrameShadow(QFrame::Sunken);
  labelStandard_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labelStandard_->setWordWrap(true);
  labelStandard_->setMinimumHeight(90);
  labelStandard_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  right->addWidget(labelStandard_, 1);

  static const char* captions[6] = {"Total Weight %", "Total Oxygen", "Calculated Oxygen",
                                    "Excess Oxygen",  "Z - Bar",      "Atomic Weight"};
  static const char* names[6] = {"LabelTotal",  "LabelTotalOxygen", "LabelCalculated",
                                 "LabelExcess", "LabelZbar",        "LabelAtomic"};
  static const char* tips[6] = {
      "Total of the element weight percents of the standard on display, calculated oxygen "
      "included",
      "Total oxygen of the standard on display, weight %",
      "Oxygen by cation stoichiometry: the oxygen that the cations bind with their oxide "
      "formulas, weight %",
      "Total oxygen minus calculated oxygen, weight %: positive when the standard holds more "
      "oxygen than its cations bind",
      "Mean atomic number, weighted by mass fraction",
      "Mean atomic weight, weighted by atom fraction"};
  auto* grid = new QGridLayout;
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::TypeWriter);
  for (int i = 0; i < 6; ++i) {
    auto* caption = new QLabel(captions[i], central);
    caption->setToolTip(tips[i]);
    summary_[i] = new QLabel(central);
    summary_[i]->setObjectName(names[i]);
    summary_[i]->setToolTip(tips[i]);
    summary_[i]->setFrameShape(QFrame::Panel);
    summary_[i]->setFrameShadow(QFrame::Sunken);
    summary_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    summary_[i]->setFont(fixed);
    summary_[i]->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance("00000000") + 12);
    const int row = i % 3, col = (i / 3) * 2;
    grid->addWidget(caption, row, col, Qt::AlignRight);
    grid->addWidget(summary_[i], row, col + 1);
  }
  right->addLayout(grid);
  top->addLayout(right, 4);

  log_ = new LogView(central);
  auto* layout = new QVBoxLayout(central);
  layout->addLayout(top, 2);
  layout->addWidget(log_, 3);
  setCentralWidget(central);

  // What every calculation runs with, always in sight; a click opens its dialog.
  auto field = [this](const char* name, const QString& tip, std::function<void()> open) {
    auto* b = new QToolButton(statusBar());
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    connect(b, &QToolButton::clicked, this, [this, run = std::move(open)] { command(run); });
    statusBar()->addPermanentWidget(b);
    return b;
  };
  statusConditions_ = field("StatusConditions", "Analytical conditions (click to change)",
                            [this] { MenuAnalyticalOperatingConditions(ctx_, dialogs_); });
  statusCorrection_ = field("StatusCorrection", "Matrix correction (click to change)",
                            [this] { MenuAnalyticalZafSelections(ctx_, dialogs_); });
  statusMacs_ = field("StatusMacTable", QString(), [this] {
    FormMac form;
    if (!GetZAFAllLoadMAC(ctx_, form)) return;
    MacWindow w(ctx_, form, this);
    CenterOnScreen(&w);
    w.exec();
  });
  statusBar()->setSizeGripEnabled(true);
}

void FormMain::redrawStatusBar() {
  const MainStatusTexts t = MainStatus(ctx_);
  statusConditions_->setText(QString::fromStdString(t.Conditions));
  statusCorrection_->setText(QString::fromStdString(t.Correction));
  statusMacs_->setText(QString::fromStdString(t.MacTable));
  statusMacs_->setToolTip(QString::fromStdString(t.MacTableCaption) +
                          "\nMass absorption coefficient table (click to change)");
}

void FormMain::flushLog() {
  IODumpLog(ctx_);
  log_->flushPending();
}

void FormMain::setProgramFolder(const std::string& folder) {
  programFolder_ = folder;
}

// The start-up chain of the first activation (the shared controller). A failure in the
// first three links ends the program after its message; a ZAFInitZAF failure leaves the
// chain incomplete so that the next activation runs it again.
bool FormMain::runStartupChain() {
  if (ctx_.app.StartupComplete || activating_ || startupEnded_) return ctx_.app.StartupComplete;
  activating_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{activating_};
  ctx_.logSink = log_;
  const StartupResult r = MainStartupChain(ctx_, state_, programFolder_);
  if (r == StartupResult::Ended) {
    startupEnded_ = true;
    QTimer::singleShot(0, this, [this] { close(); });
    return false;
  }
  iniDefaults_ = CaptureUserSettings(ctx_);
  loadUserSettings();
  applyConfiguration();
  syncMenuChecks();
  flushLog();
  if (r == StartupResult::Incomplete) return false;
  timerLogWindow_.setInterval(static_cast<int>(ctx_.app.LogWindowInterval * 1000.0f));
  timerLogWindow_.start();
  redraw();
  return true;
}

// Copy the list box's selection into the shared list model before a command.
void FormMain::pullSelection() {
  ListModel& model = ctx_.windows.StandardList;
  model.clearSelection();
  for (int i = 0; i < list_->count() && i < model.count(); ++i)
    model.setSelected(i, list_->item(i)->isSelected());
  model.setCurrentIndex(list_->currentRow() < model.count() ? list_->currentRow() : -1);
}

// Redraw every widget from the controller's state after a command.
void FormMain::redraw() {
  reloadList();
  labelStandard_->setText(QString::fromStdString(state_.LabelStandard));
  const std::string* texts[6] = {&state_.Summary.LabelTotal,      &state_.Summary.LabelTotalOxygen,
                                 &state_.Summary.LabelCalculated, &state_.Summary.LabelExcess,
                                 &state_.Summary.LabelZbar,       &state_.Summary.LabelAtomic};
  for (int i = 0; i < 6; ++i) summary_[i]->setText(QString::fromStdString(*texts[i]));
  redrawStatusBar();
  StanFormUpdate();
  syncMenuChecks();
}

// Run one menu command: selection in, command, pending log text out, redraw. While Debug
// Mode is off an unexpected failure inside the handler is ignored; with it on, reported.
void FormMain::command(const std::function<void()>& body) {
  pullSelection();
  try {
    body();
  } catch (const std::exception& e) {
    if (ctx_.app.DebugMode) ctx_.ui.error("FormMAIN", e.what());
  }
  flushLog();
  redraw();
  saveUserSettings();
}

// Log font and Status window settings from the configuration: the font name only when a
// screen font of exactly that name exists; size and bold always.
bool FormMain::applyConfiguration() {
  QFont font = log_->logFont();
  const QString name = QString::fromStdString(ctx_.app.LogWindowFont.Name);
  if (!name.isEmpty() && QFontDatabase::families().contains(name)) font.setFamily(name);
  const LogFont& kept = ctx_.app.LogWindowFont;
  font.setPointSize(kept.Size);
  font.setBold(kept.Bold);
  font.setItalic(kept.Italic);
  font.setUnderline(kept.Underline);
  font.setStrikeOut(kept.Strikethrough);
  log_->setLogFont(font);
  if (qtUi_) qtUi_->setStatusAlwaysOnTop(ctx_.app.StatusAlwaysOnTop);
  return true;
}

void FormMain::syncMenuChecks() {
  const QSignalBlocker b1(action("Output/&Debug Mode"));
  action("Output/&Debug Mode")->setChecked(ctx_.app.DebugMode);
  action("Output/&Extended Format")->setChecked(ctx_.app.ExtendedFormat);
  action("Output/&Save To Disk Log")->setChecked(ctx_.app.DiskLogOpen);
  action("Output/Calculate Electron and X-ray Ranges")->setChecked(ctx_.app.CalculateRanges);
  action("Output/Calculate Alternative Zbars")->setChecked(ctx_.app.CalculateAlternativeZbars);
  action("Output/Calculate Continuum Absorption")
      ->setChecked(ctx_.app.CalculateContinuumAbsorption);
  action("Output/Calculate Charge Balance")->setChecked(ctx_.app.CalculateChargeBalance);
}

// Redraw the standards list from the shared list model (already sorted by its text).
void FormMain::reloadList() {
  const QSignalBlocker block(list_);
  // The list stays where the analyst left it when its entries are the same ones (after a
  // listing); a changed list shows its current entry.
  const int scrolled = list_->verticalScrollBar()->value();
  const bool sameEntries = list_->count() == ctx_.windows.StandardList.count();
  list_->clear();
  const ListModel& model = ctx_.windows.StandardList;
  for (const ListEntry& e : model.entries()) {
    auto* item = new QListWidgetItem(QString::fromStdString(e.Text), list_);
    item->setData(Qt::UserRole, e.ItemData);
    item->setSelected(e.Selected);
  }
  if (model.currentIndex() >= 0 && model.currentIndex() < list_->count())
    list_->setCurrentRow(model.currentIndex(), QItemSelectionModel::NoUpdate);
  applyFilter();
  if (sameEntries)
    list_->verticalScrollBar()->setValue(scrolled);
  else if (list_->currentItem())
    list_->scrollToItem(list_->currentItem());
}

// The filter box: a standard stays in view when its name contains the text, its number
// starts with it, or (for an element symbol) it contains that element. Hidden entries are
// never selected, so no command works on a standard the analyst cannot see.
void FormMain::applyFilter() {
  const QString text = filter_->text().trimmed();
  std::set<int> withElement;
  if (!text.isEmpty() && !ctx_.db.DatabasePath.empty() &&
      ElementIndex(ctx_.chem, text.toStdString()) > 0) {
    try {
      const auto table = elementRows_.read(ctx_.db.DatabasePath);
      const std::string symbol = text.toLower().toStdString();
      for (const ElementRow& row : table->Rows)
        if (row.Symbol == symbol) withElement.insert(row.Number);
    } catch (const std::exception&) {
      // An unreadable file filters by name and number only.
    }
  }
  for (int i = 0; i < list_->count(); ++i) {
    QListWidgetItem* item = list_->item(i);
    const int number = item->data(Qt::UserRole).toInt();
    const QString entry = item->text().trimmed();
    const QString name = entry.section(' ', 1);
    const bool shown = text.isEmpty() || QString::number(number).startsWith(text) ||
                       name.contains(text, Qt::CaseInsensitive) || withElement.contains(number);
    item->setHidden(!shown);
    if (!shown) item->setSelected(false);
  }
}

// Keys in the standards list: Enter lists the selected standards; a printable character
// goes to the filter box (type-ahead by name, number or element).
bool FormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      command([this] { MenuStandardList(ctx_, state_, 1); });
      return true;
    }
    const QString typed = key->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isSpace() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      filter_->setFocus();
      filter_->setText(filter_->text() + typed);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void FormMain::StanFormUpdate() {
  ::korvant::StanFormUpdate(ctx_, state_);
  const bool open = !ctx_.db.DatabasePath.empty();
  const bool displayed = standardOnDisplay() != nullptr;
  for (const auto& [a, rule] : enableRules_) {
    switch (rule) {
      case MenuEnabled::Always:
        break;
      case MenuEnabled::DatabaseOpen:
        a->setEnabled(open);
        break;
      case MenuEnabled::StandardsListed:
        a->setEnabled(open && ctx_.windows.StandardList.count() > 0);
        break;
      case MenuEnabled::NoDatabase:
        a->setEnabled(!open);
        break;
      case MenuEnabled::StandardDisplayed:
        a->setEnabled(displayed);
        break;
    }
  }
  action("Standard/Show &Failures...")->setEnabled(open && !state_.ListFailures.empty());
  setWindowTitle(QString::fromStdString(state_.Caption));
  if (open) AddRecentDatabase(ctx_.app.RecentDatabases, ctx_.db.DatabasePath);
  rebuildRecentMenu();
}

// The per-user settings over those of QUELLMRK.INI; a missing or unreadable file leaves
// QUELLMRK.INI's. The main window takes its remembered place and size.
void FormMain::loadUserSettings() {
  if (settingsPath_.empty()) return;
  const auto loaded = LoadUserSettings(settingsPath_, iniDefaults_);
  if (!loaded) return;
  ApplyUserSettings(ctx_, *loaded);
  if (!loaded->WindowGeometry.empty()) {
    restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(loaded->WindowGeometry)));
    // Saved on another screen or another layout: the window comes back onto this one.
    ClipToScreen(this);
  }
}

void FormMain::saveUserSettings() {
  if (settingsPath_.empty() || !ctx_.app.StartupComplete) return;
  ctx_.app.WindowGeometry = saveGeometry().toBase64().toStdString();
  SaveUserSettings(settingsPath_, CaptureUserSettings(ctx_));
}

// The selections, conditions, empirical MACs, Output options and log font of QUELLMRK.INI;
// the window's place and the recent databases are kept.
void FormMain::restoreDefaultSettings() {
  const Answer answer = ctx_.ui.ask(
      "Restore Default Settings",
      "Restore the correction selections, MAC table, operating conditions, empirical MACs, "
      "Output options and log font of " +
          ctx_.app.IniFile + "?",
      Answer::No, false);
  if (answer != Answer::Yes) return;
  UserSettings defaults = iniDefaults_;
  defaults.WindowGeometry = ctx_.app.WindowGeometry;
  defaults.RecentDatabases = ctx_.app.RecentDatabases;
  ApplyUserSettings(ctx_, defaults);
  applyConfiguration();
  syncMenuChecks();
  saveUserSettings();
}

// "&1 path" ... before Exit, enabled as File Open is (no database open).
void FormMain::rebuildRecentMenu() {
  for (QAction* a : recent_) {
    fileMenu_->removeAction(a);
    a->deleteLater();
  }
  recent_.clear();
  const bool enabled = ctx_.db.DatabasePath.empty();
  int n = 0;
  for (const std::string& path : ctx_.app.RecentDatabases) {
    // A "&" of the path is shown as itself, not as a shortcut mark.
    const QString shown = QString::fromStdString(path).replace("&", "&&");
    auto* a = new QAction(QString("&%1 %2").arg(++n).arg(shown), fileMenu_);
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, [this, path] { openRecentDatabase(path); });
    fileMenu_->insertAction(recentSeparator_, a);
    recent_.push_back(a);
  }
}

void FormMain::openRecentDatabase(const std::string& path) {
  command([this, path] {
    if (!std::filesystem::is_regular_file(path)) {
      ctx_.ui.warning("StandardOpenMDBFile", "File " + path + " was not found");
      std::erase(ctx_.app.RecentDatabases, path);
      return;
    }
    {
      Hourglass busy(ctx_.ui);
      StandardOpenMDBPath(ctx_, ctx_.windows.StandardList, path);
    }
    ::korvant::StanFormUpdate(ctx_, state_);
  });
}

void FormMain::StanFormClear() {
  ::korvant::StanFormClear(ctx_, state_);
  setWindowTitle(QString::fromStdString(state_.Caption));
  list_->clear();
  labelStandard_->clear();
  for (QLabel* l : summary_) l->clear();
}

void FormMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!ctx_.app.StartupComplete) QTimer::singleShot(0, this, [this] { runStartupChain(); });
}

bool FormMain::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !ctx_.app.StartupComplete && !startupEnded_ &&
      isVisible())
    QTimer::singleShot(0, this, [this] { runStartupChain(); });
  return QMainWindow::event(e);
}

void FormMain::closeEvent(QCloseEvent* event) {
  saveUserSettings();
  toolWindows_.closeAll();
  timerLogWindow_.stop();
  if (!startupEnded_) MainUnloadTransactions(ctx_, "FormMAIN.Form_QueryUnload");
  IODumpLog(ctx_);
  event->accept();
}

void FormMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
}

}  // namespace korvant
