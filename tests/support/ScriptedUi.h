// Test double of the Ui: records every box, answers questions, inputs and file choices
// from queues, and fails the running test on a question it was not given an answer for.
#pragma once

#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/Ui.h"

namespace korvant::test {

struct RecordedBox {
  BoxKind kind;
  std::string title;
  std::string text;
};

class ScriptedUi : public Ui {
 public:
  std::vector<RecordedBox> boxes;
  std::vector<RecordedBox> questions;  // asked questions (kind unused)
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> inputs;
  std::deque<std::optional<std::string>> files;
  std::vector<FileRequest> fileRequests;
  std::vector<std::string> statusTexts;
  bool statusVisible = false;
  int cancelAfterPumps = -1;  // >= 0: report cancelled after that many pumps
  int pumps = 0;
  std::string clipboard;

  void messageBox(BoxKind kind, const std::string& title, const std::string& text) override;
  Answer ask(const std::string& title, const std::string& text, Answer defaultButton,
             bool allowCancel) override;
  // OK/Cancel questions are recorded in questions too, with their preselection in
  // confirmDefaults; the answer Yes stands for OK, No or Cancel for Cancel.
  std::vector<bool> confirmDefaults;
  bool confirm(const std::string& title, const std::string& text, bool defaultOk) override {
    confirmDefaults.push_back(defaultOk);
    return ask(title, text, defaultOk ? Answer::Yes : Answer::Cancel, true) == Answer::Yes;
  }
  std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                      const std::string& defaultText) override;
  std::optional<std::string> chooseFile(const FileRequest& request) override;
  void statusShow() override;
  void statusHide() override { statusVisible = false; }
  void statusSetText(const std::string& text) override { statusTexts.push_back(text); }
  void pumpEvents() override { ++pumps; }
  bool statusCancelled() override { return cancelAfterPumps >= 0 && pumps >= cancelAfterPumps; }
  void setClipboardText(const std::string& text) override { clipboard = text; }
  std::string clipboardText() override { return clipboard; }
  void setBusy(bool) override {}

  // "title: text" of every box, in order.
  std::vector<std::string> boxLines() const;
  // True when some box has exactly this title and text.
  bool hasBox(const std::string& title, const std::string& text) const;
};

// A fresh temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path + separator + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace korvant::test
