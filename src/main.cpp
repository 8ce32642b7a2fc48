// korvant: the desktop program. One running copy at a time (a lock file stands in for the
// window-class check of other platforms); --home DIR runs on another program folder.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>

#include "app/ProgramFiles.h"
#include "core/Context.h"
#include "ui/FormMain.h"
#include "ui/QtUi.h"
#include "ui/WindowUtil.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KORVANT");
  QApplication::setApplicationVersion(KORVANT_VERSION);

  std::string home;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--home" && i + 1 < args.size()) home = args[++i].toStdString();
  }
  if (home.empty()) home = korvant::ExecutableFolder(argv[0]);

  QLockFile lock(QDir::tempPath() + QString("/korvant-%1.lock").arg(getuid()));
  lock.setStaleLockTime(0);
  if (!lock.tryLock(100)) {
    QMessageBox::warning(nullptr, "KORVANT",
                         "KORVANT for Windows is already running, click OK, then type <ctrl> "
                         "<esc> for the Task Manager and select KORVANT.EXE from the Task List");
    return 1;
  }

  korvant::QtUi ui;
  korvant::Context ctx(ui);
  korvant::FormMain form(ctx, &ui);
  ui.setParent(&form);
  form.setProgramFolder(home);
  korvant::MiscCenterForm(&form);
  form.show();
  const int rc = app.exec();
  return form.startupEnded() ? 1 : rc;
}
