// The commands of korvant-cli beyond the main window's own (search, match, modal analysis,
// X-ray lines, interferences, ...): each family lives in its own CommandsXxx.cpp and adds
// its commands to the table in the function named there. The main parser hands such a
// command every argument it does not know itself, in order.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/CommandsArgs.h"

namespace korvant {

struct Context;
struct MainWindowState;
struct Sample;

// What a tool command runs with: the started program (database open when it needs one), the
// main window's controller (to list a standard as a double-click does), the parsed global
// options, its own arguments, and standard output for a document that replaces the log
// text (--json).
struct CliToolRun {
  Context& ctx;
  MainWindowState& form;
  const CliArgs& args;
  const std::vector<std::string>& extra;  // the arguments after the command, in order
  std::ostream& out;
};

struct CliTool {
  std::string Name;
  // Lines for the Commands section of --help, each ending in "\n", already indented as the
  // built-in commands are (two blanks, the synopsis, the description from column 28).
  std::string Usage;
  // Built-in command options it accepts (for example "--json", "--elem", "--weight"); they
  // are parsed as for the built-in commands and are in args.
  std::set<std::string> Options;
  bool NeedsDatabase = true;
  // The usage error of extra, or nullopt when the arguments are well-formed (checked before
  // the start-up chain runs).
  std::function<std::optional<std::string>(const CliArgs&, const std::vector<std::string>&)> Check;
  // Runs the command; false when it ended with the error flag. A command that writes a
  // --json document itself sets ownsJson.
  std::function<bool(CliToolRun&)> Run;
  bool OwnsJson = false;
};

// Every tool command, in the order of the help text.
const std::vector<CliTool>& CliTools();
const CliTool* FindCliTool(const std::string& name);

// One function per command family, each in its own file.
void AddSearchTools(std::vector<CliTool>& tools);  // CommandsSearch.cpp
void AddModalTools(std::vector<CliTool>& tools);   // CommandsModal.cpp
void AddXrayTools(std::vector<CliTool>& tools);    // CommandsXray.cpp
void AddMqTools(std::vector<CliTool>& tools);      // CommandsMq.cpp

void AddEvaluateTools(std::vector<CliTool>& tools);  // CommandsEvaluate.cpp

// The composition of a formula, a weight-percent string or --elem elements as a standard
// record (the calc command's); nullopt after a box.
std::optional<Sample> CalcSample(Context& ctx, const CliArgs& a);

}  // namespace korvant
