// The Ui of the build-time tools: boxes go to standard error and any warning or error
// marks the run failed; questions and file choices are never expected (a question is
// answered Cancel, a file choice cancelled, and the run fails): the tools name their files.
#pragma once

#include <iostream>
#include <string>

#include "core/Ui.h"

namespace korvant {

class BuildUi : public WindowlessUi {
 public:
  bool failed = false;

  void messageBox(BoxKind kind, const std::string& title, const std::string& text) override {
    std::cerr << title << ": " << text << '\n';
    if (kind != BoxKind::Information) failed = true;
  }
  Answer ask(const std::string& title, const std::string& text, Answer, bool) override {
    std::cerr << title << ": " << text << " [unexpected question: Cancel]\n";
    failed = true;
    return Answer::Cancel;
  }
  std::optional<std::string> inputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    failed = true;
    return std::nullopt;
  }
  std::optional<std::string> chooseFile(const FileRequest& request) override {
    std::cerr << request.title << " [unexpected file choice: cancelled]\n";
    failed = true;
    return std::nullopt;
  }
};

}  // namespace korvant
