// Fixtures shared by the window tests: a private copy of the built program folder, a main
// window started on it, and a driver that acts on a modal window once it is up.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "app/Context.h"
#include "support/ScriptedUi.h"
#include "ui/FormMain.h"
#include "ui/QtUi.h"

namespace korvant::test {

// The child widget of type W named name (a test failure when there is none).
template <class W>
W* Child(QWidget* w, const char* name) {
  W* c = w->findChild<W*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// A copy of the built program folder (files only, without the executables), so start-up
// may create UserData and logs freely.
struct ProgramFolder {
  TempDir dir;
  ProgramFolder() {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(KORVANT_TEST_HOME)) {
      if (e.is_regular_file() && e.path().filename() != "korvant" &&
          e.path().filename() != "korvant-cli")
        fs::copy_file(e.path(), fs::path(dir.path()) / e.path().filename());
    }
  }
  std::string home() const { return dir.path() + "/"; }
};

// The main window started on a copy of the program folder with its default database open
// once runStartupChain() is called.
struct OpenedForm {
  ProgramFolder folder;
  ScriptedUi ui;
  Context ctx{ui};
  FormMain form{ctx, nullptr};
  OpenedForm() {
    form.setProgramFolder(folder.home());
    ui.files.push_back(folder.home() + "STANDARD.MDB");
  }
};

// Waits (from the event loop of the command under test) for a modal window of type W and
// runs `drive` on it once. Whatever `drive` leaves open is cancelled, so that a failed step
// ends the command instead of hanging the test.
template <class W>
class ModalDriver {
 public:
  explicit ModalDriver(std::function<void(W*)> drive) : drive_(std::move(drive)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QPointer<W> w = qobject_cast<W*>(QApplication::activeModalWidget());
      if (!w) return;
      timer_.stop();
      ran_ = true;
      drive_(w);
      if (w && w->isVisible()) w->reject();
    });
    timer_.start();
  }
  bool ran() const { return ran_; }

 private:
  std::function<void(W*)> drive_;
  QTimer timer_;
  bool ran_ = false;
};

// The main window on the desktop's own Ui (its message boxes, file dialogs and Status
// window) over a copy of the program folder. start() runs the start-up chain, choosing the
// default database in its file dialog.
struct DesktopForm {
  ProgramFolder folder;
  QtUi qtUi;
  Context ctx{qtUi};
  FormMain main{ctx, &qtUi};
  DesktopForm() {
    qtUi.setParent(&main);
    main.setProgramFolder(folder.home());
  }
  bool start() {
    ModalDriver<QFileDialog> database([this](QFileDialog* d) {
      d->selectFile(QString::fromStdString(folder.home() + "STANDARD.MDB"));
      static_cast<QDialog*>(d)->accept();  // the Open button
    });
    return main.runStartupChain() && database.ran();
  }
};

}  // namespace korvant::test
