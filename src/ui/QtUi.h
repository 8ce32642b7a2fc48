// The desktop's Ui: Qt message boxes, questions, input boxes, file dialogs, the Status
// window, the clipboard and the busy cursor.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "core/Ui.h"

namespace korvant {

class FormStatus;

class QtUi : public Ui {
 public:
  explicit QtUi(QWidget* parent = nullptr);
  ~QtUi() override;

  void setParent(QWidget* parent) { parent_ = parent; }
  void setStatusAlwaysOnTop(bool onTop) { statusOnTop_ = onTop; }

  void messageBox(BoxKind kind, const std::string& title, const std::string& text) override;
  Answer ask(const std::string& title, const std::string& text, Answer defaultButton,
             bool allowCancel) override;
  bool confirm(const std::string& title, const std::string& text, bool defaultOk) override;
  std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                      const std::string& defaultText) override;
  std::optional<std::string> chooseFile(const FileRequest& request) override;
  void statusShow() override;
  void statusHide() override;
  void statusSetText(const std::string& text) override;
  // Lets pending window events run, at most once per kPumpInterval: a long loop pumps after
  // every item, and repainting the Status window for each of hundreds of quick items cost
  // more than the items themselves. Cancel still answers within the interval.
  static constexpr int kPumpInterval = 25;  // milliseconds
  void pumpEvents() override;
  bool statusCancelled() override;
  void setClipboardText(const std::string& text) override;
  std::string clipboardText() override;
  void setBusy(bool busy) override;

  // The menu command running now ("List All Standards"), empty between commands: the title
  // of the boxes it raises when no window of its own is in front.
  void setCommandTitle(const QString& title) { commandTitle_ = title; }
  const QString& commandTitle() const { return commandTitle_; }
  // Called with each box's procedure and text as it shows (the disk log keeps them).
  std::function<void(const std::string& procedure, const std::string& text)> onBox;
  // A box's title: the window in front other than the main window, else the command, else
  // the program's name. The procedure that raised it goes into the box's details.
  QString boxTitle() const;

  FormStatus* statusWindow();
  // The Status window is up: long work is running (Escape anywhere cancels it).
  bool statusShown() const;

 private:
  QWidget* boxParent() const;

  QPointer<QWidget> parent_;
  FormStatus* status_ = nullptr;
  bool statusOnTop_ = false;
  int busyDepth_ = 0;
  QElapsedTimer sincePump_;  // window events ran this long ago
  QString commandTitle_;
};

// "Description (*.EXT)|*.EXT|All Files (*.*)|*.*|" -> "Description (*.EXT);;All Files (*)"
QString QtFilterFromPipes(const std::string& filter);

}  // namespace korvant
