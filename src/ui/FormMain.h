// The main window: standards list, description block, six summary boxes and the log.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/UserSettings.h"
#include "forms/FormMain.h"
#include "search/ElementRows.h"
#include "ui/ToolWindows.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPrinter;
class QToolButton;

namespace korvant {

struct Context;
enum class MenuEnabled;
class LogView;
class QtUi;

class FormMain : public QMainWindow, public ToolHost {
  Q_OBJECT
 public:
  // qtUi: the desktop's Ui when ctx.ui is one (Status window settings); null in tests.
  FormMain(Context& ctx, QtUi* qtUi, QWidget* parent = nullptr);
  ~FormMain() override;

  // Menu item by its caption path, e.g. "File/&New" (for tests and the enable rules).
  QAction* action(const QString& path) const;
  QListWidget* standardsList() const { return list_; }
  QLineEdit* filterBox() const { return filter_; }
  LogView* logView() const { return log_; }
  QLabel* labelStandard() const { return labelStandard_; }
  QLabel* summaryLabel(int i) const { return summary_[i]; }

  // Runs the start-up chain once (first activation); true when it has completed.
  bool runStartupChain();
  bool startupEnded() const { return startupEnded_; }

  void setProgramFolder(const std::string& folder);
  // Keep the analyst's settings in this per-user file (read after QUELLMRK.INI at start-up,
  // written after each command and on closing). Without it every run starts from
  // QUELLMRK.INI (tests).
  void useUserSettings(const std::string& path) { settingsPath_ = path; }
  // Write the settings in force to the per-user file now.
  void saveUserSettings();
  // File, "Restore &Default Settings": the settings of QUELLMRK.INI again.
  void restoreDefaultSettings();
  // The recent-database items of the File menu, newest first.
  const std::vector<QAction*>& recentDatabaseActions() const { return recent_; }
  void reloadList();
  void StanFormUpdate();
  const MainWindowState& state() const { return state_; }
  void StanFormClear();
  QPrinter& printer();

  // ToolHost: what the modeless tool windows ask of the main window.
  Context& context() override { return ctx_; }
  QWidget* mainWindow() override { return this; }
  void listStandard(int16_t number) override;
  void selectStandard(int16_t number) override;
  void pullSelection() override;
  void flushLog() override;
  const Sample* standardOnDisplay() override;
  void withMainState(const std::function<void(MainWindowState&)>& body) override;
  ToolWindowRegistry& toolWindows() { return toolWindows_; }

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();
  void buildBody();
  void applyFilter();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wireCommands();
  void redraw();
  void command(const std::function<void()>& body);
  bool applyConfiguration();
  void syncMenuChecks();
  void loadUserSettings();
  void rebuildRecentMenu();
  void openRecentDatabase(const std::string& path);
  void showListFailures();
  void redrawStatusBar();

  Context& ctx_;
  QtUi* qtUi_;
  std::map<QString, QAction*> actions_;
  // The menu items StanFormUpdate enables by a rule, with that rule.
  std::vector<std::pair<QAction*, MenuEnabled>> enableRules_;
  ToolWindowRegistry toolWindows_;
  QListWidget* list_ = nullptr;
  QLineEdit* filter_ = nullptr;
  ElementRowsCache elementRows_;  // the element filter's reading of the open database
  QLabel* labelStandard_ = nullptr;
  QLabel* summary_[6] = {};
  LogView* log_ = nullptr;
  QTimer timerLogWindow_;
  bool startupEnded_ = false;
  bool activating_ = false;
  std::string programFolder_;
  MainWindowState state_;
  ModalDialogs dialogs_;
  std::unique_ptr<QPrinter> printer_;
  std::string settingsPath_;
  UserSettings iniDefaults_;  // the settings QUELLMRK.INI gives, before the per-user file
  QMenu* fileMenu_ = nullptr;
  QAction* recentSeparator_ = nullptr;
  std::vector<QAction*> recent_;
  QString listSummaryTitle_, listSummary_;  // the closing summary of the last listing
  QToolButton* statusConditions_ = nullptr;  // the status bar's three fields
  QToolButton* statusCorrection_ = nullptr;
  QToolButton* statusMacs_ = nullptr;
};

}  // namespace korvant
