#include "core/TerminalUi.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace korvant {

TerminalUi::TerminalUi(std::ostream& err) : err_(err) {}

void TerminalUi::messageBox(BoxKind, const std::string& title, const std::string& text) {
  err_ << title << ": " << text << '\n';
  err_.flush();
}

Answer TerminalUi::ask(const std::string& title, const std::string& text, Answer defaultButton,
                       bool allowCancel) {
  Answer a = answer_.value_or(defaultButton);
  if (a == Answer::Cancel && !allowCancel) a = defaultButton;
  static const char* names[] = {"Yes", "No", "Cancel"};
  err_ << title << ": " << text << " [" << names[static_cast<int>(a)] << "]\n";
  err_.flush();
  return a;
}

std::optional<std::string> TerminalUi::inputBox(const std::string& title, const std::string& prompt,
                                                const std::string& defaultText) {
  std::string value = defaultText;
  if (!inputs_.empty()) {
    value = inputs_.front();
    inputs_.pop_front();
  }
  err_ << title << ": " << prompt << " [" << value << "]\n";
  return value;
}

std::optional<std::string> TerminalUi::chooseFile(const FileRequest&) {
  if (files_.empty()) return std::nullopt;  // no file given: the dialog was cancelled
  std::string path = files_.front();
  files_.pop_front();
  return path;
}

std::optional<Answer> ParseAnswer(const std::string& text) {
  std::string t = text;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  if (t == "yes") return Answer::Yes;
  if (t == "no") return Answer::No;
  if (t == "cancel") return Answer::Cancel;
  return std::nullopt;
}

}  // namespace korvant
