// korvant-cli: the headless front end. Runs the start-up chain on the program folder and one
// command, printing exactly what the log window would receive to standard output.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/ProgramFiles.h"
#include "cli/Commands.h"

int main(int argc, char** argv) {
  // The commands report their own faults; anything that still escapes (a library throwing
  // where no procedure expected it) is reported here and ends the run with exit status 1
  // instead of an abort.
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return korvant::RunCli(args, korvant::ExecutableFolder(argv[0]), std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "korvant-cli: internal error: " << e.what() << "\n";
  } catch (...) {
    std::cout.flush();
    std::cerr << "korvant-cli: internal error: unknown exception\n";
  }
  return 1;
}
