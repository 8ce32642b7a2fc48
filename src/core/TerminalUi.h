// Ui on the terminal for korvant-cli: boxes go to standard error as "<title>: <text>",
// questions are answered from --answer (default: the question's default button), file
// choices come from the command's arguments in order; choosing an existing file in a save
// dialog that asks before replacing is a question like any other.
#pragma once

#include <deque>
#include <iosfwd>
#include <optional>
#include <string>

#include "core/Ui.h"

namespace korvant {

class TerminalUi : public WindowlessUi {
 public:
  explicit TerminalUi(std::ostream& err);

  void setAnswer(std::optional<Answer> answer) { answer_ = answer; }
  void queueFile(const std::string& path) { files_.push_back(path); }
  void queueInput(const std::string& text) { inputs_.push_back(text); }

  void messageBox(BoxKind kind, const std::string& title, const std::string& text) override;
  Answer ask(const std::string& title, const std::string& text, Answer defaultButton,
             bool allowCancel) override;
  // OK/Cancel: --answer yes is OK, no or cancel is Cancel; without it the default.
  bool confirm(const std::string& title, const std::string& text, bool defaultOk) override;
  std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                      const std::string& defaultText) override;
  std::optional<std::string> chooseFile(const FileRequest& request) override;

 protected:
  // A save dialog that asks before replacing (request.overwritePrompt) and was given the
  // name of an existing file: the question, whose default is No. The chosen path when the
  // file may be written, nullopt (as a cancelled dialog) otherwise.
  std::optional<std::string> confirmReplace(const FileRequest& request, std::string path);

 private:
  std::ostream& err_;
  std::optional<Answer> answer_;
  std::deque<std::string> files_;
  std::deque<std::string> inputs_;
};

// "yes" / "no" / "cancel" (any case) -> Answer.
std::optional<Answer> ParseAnswer(const std::string& text);

}  // namespace korvant
