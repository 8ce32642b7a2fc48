// The Ui of the build-time tools: boxes go to standard error and any warning or error
// marks the run failed; questions are never expected (answered Cancel, run failed); file
// choices come from a queue.
#pragma once

#include <deque>
#include <iostream>
#include <string>

#include "core/Ui.h"

namespace korvant {

class BuildUi : public WindowlessUi {
 public:
  bool failed = false;
  std::deque<std::string> files;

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
  std::optional<std::string> chooseFile(const FileRequest&) override {
    if (files.empty()) return std::nullopt;
    std::string f = files.front();
    files.pop_front();
    return f;
  }
};

}  // namespace korvant
