// korvant-cli: the headless front end. Runs the start-up chain on the program folder and one
// command, printing exactly what the log window would receive to standard output.
#include <iostream>
#include <string>
#include <vector>

#include "app/ProgramFiles.h"
#include "cli/Commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return korvant::RunCli(args, korvant::ExecutableFolder(argv[0]), std::cout, std::cerr);
}
