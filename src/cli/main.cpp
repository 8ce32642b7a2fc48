// korvant-cli: the headless front end. Runs the start-up chain on the program folder,
// then one command, printing exactly what the log window would receive to standard output.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/Context.h"
#include "core/TerminalUi.h"

namespace {

const char* kUsage =
    "Usage: korvant-cli [options] [command [arguments]]\n"
    "\n"
    "Options:\n"
    "  --home DIR                 program folder (default: the folder of this executable)\n"
    "  --answer yes|no|cancel     answer to every question (default: its default button)\n"
    "  --help                     show this text\n"
    "  --version                  show the program name and version\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace korvant;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string home;
  TerminalUi ui(std::cerr);
  bool showVersion = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      showVersion = true;
    } else if (a == "--home" && i + 1 < args.size()) {
      home = args[++i];
    } else if (a == "--answer" && i + 1 < args.size()) {
      auto ans = ParseAnswer(args[++i]);
      if (!ans) {
        std::cerr << "korvant-cli: --answer takes yes, no or cancel\n" << kUsage;
        return 2;
      }
      ui.setAnswer(ans);
    } else {
      std::cerr << "korvant-cli: unknown argument " << a << "\n" << kUsage;
      return 2;
    }
  }
  if (showVersion) {
    std::cout << "KORVANT v. " << KORVANT_VERSION << "\n";
    return 0;
  }
  Context ctx(ui);
  (void)home;
  return 0;
}
