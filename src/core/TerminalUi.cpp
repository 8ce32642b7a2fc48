#include "core/TerminalUi.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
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

bool TerminalUi::confirm(const std::string& title, const std::string& text, bool defaultOk) {
  const bool ok = answer_ ? *answer_ == Answer::Yes : defaultOk;
  err_ << title << ": " << text << (ok ? " [OK]" : " [Cancel]") << '\n';
  err_.flush();
  return ok;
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

std::optional<std::string> TerminalUi::chooseFile(const FileRequest& request) {
  if (files_.empty()) return std::nullopt;  // no file given: the dialog was cancelled
  std::string path = files_.front();
  files_.pop_front();
  return confirmReplace(request, std::move(path));
}

std::optional<std::string> TerminalUi::confirmReplace(const FileRequest& request,
                                                      std::string path) {
  std::error_code error;
  if (!request.save || !request.overwritePrompt || !std::filesystem::exists(path, error))
    return path;
  const std::string title = request.title.empty() ? std::string("Save As") : request.title;
  if (ask(title, path + " already exists. Do you want to replace it?", Answer::No, false) !=
      Answer::Yes)
    return std::nullopt;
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
