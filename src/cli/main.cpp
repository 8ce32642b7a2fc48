// korvant-cli: the headless front end. Runs the start-up chain on the program folder,
// printing exactly what the log window would receive to standard output.
#include <iostream>
#include <string>
#include <vector>

#include "app/Config.h"
#include "app/Log.h"
#include "app/LogSinks.h"
#include "app/ProgramFiles.h"
#include "app/Startup.h"
#include "core/Context.h"
#include "core/TerminalUi.h"

namespace {

const char* kUsage =
    "Usage: korvant-cli [options]\n"
    "\n"
    "Runs the start-up chain (program files, QUELLMRK.INI, data initialisation) on the\n"
    "program folder and prints the log text to standard output as the log window shows it:\n"
    "each CR LF line end of the log is written as one line break (\"\\n\"); a disk log keeps\n"
    "the CR LF bytes. Messages and questions go to standard error.\n"
    "\n"
    "Options:\n"
    "  --home DIR                 program folder (default: the folder of this executable)\n"
    "  --answer yes|no|cancel     answer to every question (default: its default button)\n"
    "  --help                     show this text\n"
    "  --version                  show the program name and version\n"
    "\n"
    "Exit status: 0 done, 1 the start-up failed (after its message), 2 usage error.\n";

int usageError(const std::string& text) {
  std::cerr << "korvant-cli: " << text << "\n" << kUsage;
  return 2;
}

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
    } else if (a == "--home") {
      if (i + 1 >= args.size()) return usageError("--home takes a folder");
      home = args[++i];
    } else if (a == "--answer") {
      auto answer = i + 1 < args.size() ? ParseAnswer(args[++i]) : std::nullopt;
      if (!answer) return usageError("--answer takes yes, no or cancel");
      ui.setAnswer(answer);
    } else {
      return usageError("unknown argument " + a);
    }
  }

  Context ctx(ui);
  if (showVersion) {
    std::cout << ProgramNameAndVersion(ctx) << "\n";
    return 0;
  }
  if (home.empty()) home = ExecutableFolder(argv[0]);
  StreamLogSink sink(std::cout);
  ctx.logSink = &sink;

  // The first three links of the start-up chain; a failure ends the program after its
  // message.
  bool started = InitFiles(ctx, home) && InitINI(ctx) && InitData(ctx);
  IODumpLog(ctx);
  IOCloseOUTFile(ctx);
  return started ? 0 : 1;
}
