#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/CliRunner.h"
#include "support/ScriptedUi.h"

namespace korvant::test {

void ScriptedUi::messageBox(BoxKind kind, const std::string& title, const std::string& text) {
  boxes.push_back({kind, title, text});
}

Answer ScriptedUi::ask(const std::string& title, const std::string& text, Answer defaultButton,
                       bool allowCancel) {
  questions.push_back({BoxKind::Information, title, text});
  if (answers.empty()) {
    ADD_FAILURE() << "Unexpected question \"" << title << ": " << text << "\"";
    return defaultButton;
  }
  Answer a = answers.front();
  answers.pop_front();
  if (!allowCancel && a == Answer::Cancel)
    ADD_FAILURE() << "Cancel given to a Yes/No question \"" << title << "\"";
  return a;
}

std::optional<std::string> ScriptedUi::inputBox(const std::string& title, const std::string& prompt,
                                                const std::string&) {
  if (inputs.empty()) {
    ADD_FAILURE() << "Unexpected input box \"" << title << ": " << prompt << "\"";
    return std::nullopt;
  }
  auto v = inputs.front();
  inputs.pop_front();
  return v;
}

std::optional<std::string> ScriptedUi::chooseFile(const FileRequest& request) {
  fileRequests.push_back(request);
  if (files.empty()) {
    ADD_FAILURE() << "Unexpected file dialog \"" << request.title << "\"";
    return std::nullopt;
  }
  auto v = files.front();
  files.pop_front();
  return v;
}

void ScriptedUi::statusShow() {
  statusVisible = true;
  pumps = 0;
}

std::vector<std::string> ScriptedUi::boxLines() const {
  std::vector<std::string> out;
  for (const auto& b : boxes) out.push_back(b.title + ": " + b.text);
  return out;
}

bool ScriptedUi::hasBox(const std::string& title, const std::string& text) const {
  for (const auto& b : boxes)
    if (b.title == title && b.text == text) return true;
  return false;
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto p = base / ("korvant-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(p)) {
      path_ = p.string();
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const {
  return (std::filesystem::path(path_) / name).string();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

CliRun RunKorvantCli(const TempDir& scratch, const std::string& arguments) {
  const std::string cli = KORVANT_TEST_HOME "/korvant-cli";
  const std::string command = "cd '" + scratch.path() + "' && '" + cli + "' " + arguments + " >'" +
                              scratch.file("cli.out") + "' 2>'" + scratch.file("cli.err") +
                              "' </dev/null";
  const int status = std::system(command.c_str());
  CliRun r;
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFileBytes(scratch.file("cli.out"));
  r.err = ReadFileBytes(scratch.file("cli.err"));
  return r;
}

CliRun RunKorvantCliIn(const TempDir& scratch, const std::string& home,
                       const std::string& arguments) {
  return RunKorvantCli(scratch, "--home '" + home + "' " + arguments);
}

}  // namespace korvant::test
