// Fixtures shared by the window tests: a private copy of the built program folder, a main
// window started on it, and a way to act on a modal window once it is up.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Context.h"
#include "support/ScriptedUi.h"
#include "ui/FormMain.h"

namespace korvant::test {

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

// Runs act on the next modal window of type W as soon as it is shown (polled from the
// event loop, which the modal window's own loop keeps running). Gives up after about two
// seconds so that a window that never comes fails the test instead of hanging it.
template <class W>
void WhenModal(std::function<void(W*)> act, int triesLeft = 200) {
  QTimer::singleShot(10, [act, triesLeft] {
    if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget()); w && w->isVisible()) {
      act(w);
    } else if (triesLeft > 0) {
      WhenModal<W>(act, triesLeft - 1);
    }
  });
}

}  // namespace korvant::test
