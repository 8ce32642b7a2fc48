// korvant-cli: the command line, the start-up chain on the program folder and the one
// command it runs through the main window's controllers, with the log on standard output.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korvant {

// Exit status: 0 done, 1 the start-up or the command ended with the error flag, 2 a usage
// error (the usage text then goes to standard error).
inline constexpr int kCliOk = 0;
inline constexpr int kCliFailed = 1;
inline constexpr int kCliUsage = 2;

// Run korvant-cli with its arguments (without the program name). defaultHome is the
// program folder when --home is not given (the folder of the executable).
int RunCli(const std::vector<std::string>& args, const std::string& defaultHome, std::ostream& out,
           std::ostream& err);

// The --help text.
const std::string& CliUsage();

}  // namespace korvant
