// korvant: the desktop program. One running copy per program folder (a file lock stands in
// for the window-class check of other platforms); --home DIR runs on another program folder.
// The analyst's settings are kept in $XDG_CONFIG_HOME/korvant/korvant.ini.
#include <QApplication>
#include <QMessageBox>

#include "app/Context.h"
#include "app/InstanceLock.h"
#include "app/ProgramFiles.h"
#include "app/UserSettings.h"
#include "ui/FormMain.h"
#include "ui/QtUi.h"
#include "ui/WindowUtil.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  korvant::KeepCNumericLocale();
  QApplication::setApplicationName("KORVANT");
  QApplication::setApplicationVersion(KORVANT_VERSION);

  std::string home;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--home" && i + 1 < args.size()) home = args[++i].toStdString();
  }
  if (home.empty()) home = korvant::ExecutableFolder(argv[0]);

  korvant::InstanceLock lock;
  std::string refusal;
  if (!lock.acquire(home, refusal)) {
    QMessageBox::warning(nullptr, "KORVANT", QString::fromStdString(refusal));
    return 1;
  }

  korvant::QtUi ui;
  korvant::Context ctx(ui);
  korvant::FormMain form(ctx, &ui);
  ui.setParent(&form);
  form.setProgramFolder(home);
  // The desktop keeps the analyst's settings between runs; korvant-cli never reads them.
  form.useUserSettings(korvant::UserSettingsPath());
  korvant::CenterOnScreen(&form);
  form.show();
  const int rc = app.exec();
  return form.startupEnded() ? 1 : rc;
}
