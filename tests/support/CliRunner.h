// korvant-cli as a user runs it: the built executable in a scratch folder, with its exit
// status, standard output (the log text) and standard error (boxes and questions).
#pragma once

#include <string>

#include "support/ScriptedUi.h"

namespace korvant::test {

struct CliRun {
  int exit = -1;
  std::string out;
  std::string err;
};

// Runs korvant-cli from the scratch folder with arguments passed to the shell as given
// (quote paths with single quotes); no standard input.
CliRun RunKorvantCli(const TempDir& scratch, const std::string& arguments);

// The same with "--home 'home'" in front of the arguments.
CliRun RunKorvantCliIn(const TempDir& scratch, const std::string& home,
                       const std::string& arguments);

}  // namespace korvant::test
