// korvant-cli as a user runs it: the built executable in a scratch folder, with its exit
// status, standard output (the log text) and standard error (boxes and questions).
#pragma once

#include <string>

#include "support/ScriptedUi.h"

namespace korvant::test {

// The welcome banner that starts the standard output of every command that writes the log.
inline const std::string kCliBanner =
    "Welcome to KORVANT, Quellmark Linux (64 bit, Enterprise Edition) v. 6.09\n\n"
    "Press the F1 key in any window for context sensitive help\n\n";

// text with CR LF line ends turned into LF.
inline std::string Unix(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  return text;
}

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
