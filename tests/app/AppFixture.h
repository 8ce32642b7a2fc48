// A program folder made for one test: a temporary folder with the files a test asks for.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Config.h"
#include "app/Context.h"
#include "app/ProgramFiles.h"
#include "support/ScriptedUi.h"

namespace korvant::test {

// Runs a shell command: its exit status (-1 when it did not exit), standard output in out.
inline int RunCommand(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ProgramFolder {
  TempDir dir;
  ScriptedUi ui;
  Context ctx{ui};

  // Folder path with its trailing separator, as ProgramPath holds it.
  std::string home() const { return dir.path() + "/"; }
  std::string iniPath() const { return dir.file("QUELLMRK.INI"); }

  // A UserData folder already there, so that InitFiles copies no examples.
  void makeUserData() { std::filesystem::create_directory(dir.file("UserData")); }

  // InitFiles, then InitINI on the given configuration text.
  bool startWithIni(const std::string& ini) {
    WriteFileBytes(iniPath(), ini);
    makeUserData();
    if (!InitFiles(ctx, dir.path())) return false;
    return InitINI(ctx);
  }

  // The data files of the built program folder (*.DAT and *.CAL, copied so that nothing
  // here can write into the build) and empty stand-ins for required files the build does
  // not make yet: what InitData needs to get past the required-file check and the
  // data-file readers.
  void provideDataFiles() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(KORVANT_TEST_HOME, ec)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".DAT" && ext != ".CAL")) continue;
      fs::copy_file(entry.path(), dir.file(entry.path().filename().string()),
                    fs::copy_options::skip_existing);
    }
    for (const char* name : kRequiredFiles)
      if (!fs::exists(dir.file(name))) WriteFileBytes(dir.file(name), "");
  }
};

}  // namespace korvant::test
