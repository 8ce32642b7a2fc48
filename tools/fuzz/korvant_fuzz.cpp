// korvant-fuzz: mutated inputs through the readers of outside files and the command line, in
// one process. Each case is a seed file changed by one to four random edits (lines deleted,
// duplicated, cut or swapped for hostile values, bytes changed, text appended). A reader run
// in this process that crashes ends it with its signal, one that runs past the alarm ends it
// with SIGALRM; korvant-cli (the command line and the modal run) runs as its own process,
// whose crash (a signal), hang (killed after kCaseSeconds) or unknown exit status fails the
// run. Prints the runs, the accepted and refused counts and the exit statuses.
//
// Usage: korvant-fuzz PROGRAM_FOLDER TARGET RUNS [SEED]
// TARGET: exchange (exchange-file blocks), modal (modal input data), kratio (measured k-ratio
// file), mqout (Monte Carlo output file), cli (the command line of korvant-cli).
// ctest runs each target with a few hundred cases and seed 1; a long run is the same with
// more RUNS and other seeds.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Context.h"
#include "core/FileReplace.h"
#include "core/Sample.h"
#include "core/TerminalUi.h"
#include "db/StandardExchange.h"
#include "evaluation/MeasuredKRatios.h"
#include "forms/FormMain.h"
#include "forms/StanForm.h"
#include "mq/MqExtract.h"

namespace fs = std::filesystem;
using namespace korvant;

namespace {

// Seconds one case may take before the process ends with SIGALRM (a hang).
constexpr unsigned kCaseSeconds = 20;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

constexpr const char* kValues[] = {"0",     "-5",     "1e20",  "1e39",  "-1e39",   "nan",
                                   "inf",   "",       "99999", "\"x\"", "1.5",     "\x01",
                                   "32768", "-32769", "\"",    ",,,,",  "\xe9\xff"};

// korvant-cli run with args, its output dropped: the exit status, 128 + the signal of a
// crash, or -1 for a run that outlived kCaseSeconds (then killed).
int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return 127;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kCaseSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string mutate(const std::string& seed) {
    std::vector<std::string> lines = Lines(seed);
    const int edits = 1 + below(4);
    for (int e = 0; e < edits; ++e) {
      if (lines.empty()) lines.push_back("");
      const std::size_t i = static_cast<std::size_t>(below(static_cast<int>(lines.size())));
      switch (below(7)) {
        case 0:
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        case 1:
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i),
                       lines[static_cast<std::size_t>(below(static_cast<int>(lines.size())))]);
          break;
        case 2:
          if (!lines[i].empty())
            lines[i][static_cast<std::size_t>(below(static_cast<int>(lines[i].size())))] =
                static_cast<char>(below(256));
          break;
        case 3:
          lines[i] = kValues[below(static_cast<int>(std::size(kValues)))];
          break;
        case 4:
          lines.resize(i);
          break;
        case 5: {
          // One field of the line swapped for a hostile value.
          std::string& line = lines[i];
          const std::size_t at = line.find_first_of(
              " ,", static_cast<std::size_t>(below(static_cast<int>(line.size()) + 1)));
          line = line.substr(0, at == std::string::npos ? line.size() : at) + " " +
                 kValues[below(static_cast<int>(std::size(kValues)))];
          break;
        }
        default:
          lines[i] += std::string(static_cast<std::size_t>(1 + below(3000)), 'x');
          break;
      }
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }

 private:
  std::mt19937 rng_;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first n lines of text.
std::string Head(const std::string& text, std::size_t n) {
  std::string out;
  std::size_t count = 0;
  for (const std::string& l : Lines(text)) {
    if (count++ == n) break;
    out += l + "\n";
  }
  return out;
}

// A Monte Carlo output file of two film elements on a silicon substrate, in the layout the
// extraction reads (intensities in characters 33-45 and 58-70 of their lines).
std::string MqOutputSeed() {
  std::string t = "\"FeNi film\",15\r\n    2   film elements\r\n    Z     A       C\r\n";
  t += "   26  55.847  .5\r\n   28  58.69  .5\r\n    1   substrate elements\r\n substrate\r\n";
  t += "   14  28.086  1\r\n";
  for (int k = 0; k < 7; ++k) t += " beam and run parameters " + std::to_string(k) + "\r\n";
  for (int k = 0; k < 6; ++k) t += " edge and line data " + std::to_string(k) + "\r\n";
  t += "\r\n results\r\n --------\r\n Backscatter coefficient (eta) =  .28  +/- .001\r\n";
  t += "\r\n generated and emitted intensities\r\n ----\r\n";
  t += "          element 26            .1234     .........      .0987   counts\r\n";
  t += "          element 28            .2345     .........      .1876   counts\r\n";
  t += "          element 14            .0123     .........      .0098   counts\r\n";
  return t;
}

// Words the command line is assembled from: commands, options, values good and bad.
const std::vector<std::string> kWords = {"list",
                                         "names",
                                         "calc",
                                         "export",
                                         "selections",
                                         "evaluate",
                                         "xray",
                                         "interferences",
                                         "mq-options",
                                         "modal",
                                         "modal-groups",
                                         "--all",
                                         "--preset",
                                         "--method",
                                         "--mac",
                                         "--abs",
                                         "--kv",
                                         "--takeoff",
                                         "--elem",
                                         "--oxide",
                                         "--debug",
                                         "--json",
                                         "--answer",
                                         "--db",
                                         "--from",
                                         "--to",
                                         "--user-settings",
                                         "26",
                                         "202",
                                         "0",
                                         "-1",
                                         "50",
                                         "51",
                                         "1e39",
                                         "nan",
                                         "fe:ka:50:99999:1",
                                         "fe2sio4",
                                         "yes",
                                         "no",
                                         "cancel",
                                         "",
                                         "--",
                                         "-",
                                         "\xff\xfe",
                                         "/dev/zero",
                                         "/nonexistent",
                                         "../../etc",
                                         std::string(5000, 'z')};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: korvant-fuzz PROGRAM_FOLDER exchange|modal|kratio|mqout|cli RUNS [SEED]\n";
    return 2;
  }
  const std::string home = argv[1];
  const std::string target = argv[2];
  const int runs = std::stoi(argv[3]);
  const unsigned seed = argc > 4 ? static_cast<unsigned>(std::stoul(argv[4])) : 1u;

  // A scratch copy of the program folder: the runs write nothing into the real one.
  const fs::path scratch = fs::temp_directory_path() / ("korvant-fuzz-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  for (const auto& e : fs::directory_iterator(home))
    if (e.is_regular_file()) fs::copy_file(e.path(), scratch / e.path().filename());
  const std::string folder = scratch.string();
  const std::string input = (scratch / "FUZZ.DAT").string();

  std::ostringstream quiet;
  TerminalUi ui(quiet);
  Context ctx(ui);
  MainWindowState form;
  ui.queueFile(folder + "/STANDARD.MDB");
  if (MainStartupChain(ctx, form, folder) != StartupResult::Complete) {
    std::cerr << "korvant-fuzz: the program folder " << home << " did not start\n";
    return 2;
  }

  std::string seedText;
  const std::string cli = folder + "/korvant-cli";
  fs::copy_file(fs::path(home) / "korvant-cli", cli, fs::copy_options::overwrite_existing);
  if (target == "exchange") {
    RunProgram(cli, {"--home", folder, "export", (scratch / "all.dat").string()});
    seedText = Head(Slurp((scratch / "all.dat").string()), 7 * 15);
  } else if (target == "modal") {
    seedText = Head(Slurp(folder + "/MODAL.DAT"), 60);
  } else if (target == "kratio") {
    seedText = Head(Slurp(folder + "/POUCHOU.DAT"), 40);
  } else if (target == "mqout") {
    seedText = MqOutputSeed();
  } else if (target != "cli") {
    std::cerr << "korvant-fuzz: unknown target " << target << "\n";
    return 2;
  }
  if (target != "cli" && seedText.empty()) {
    std::cerr << "korvant-fuzz: no seed file for " << target << " in " << home << "\n";
    return 2;
  }

  Mutator m(seed);
  std::map<std::string, int> counts;
  for (int run = 0; run < runs; ++run) {
    alarm(kCaseSeconds);
    if (target == "cli") {
      std::vector<std::string> args{"--home", folder};
      const int n = m.below(6);
      for (int k = 0; k < n; ++k)
        args.push_back(kWords[static_cast<std::size_t>(m.below(static_cast<int>(kWords.size())))]);
      const int rc = RunProgram(cli, args);
      ++counts["exit " + std::to_string(rc)];
      if (rc < 0 || rc > 2) {
        std::cerr << "case " << run << ": "
                  << (rc < 0 ? "hang" : "exit status " + std::to_string(rc)) << " of korvant-cli";
        for (const std::string& a : args) std::cerr << " '" << a << "'";
        std::cerr << "\n";
        return 1;
      }
      continue;
    }
    ReplaceFile(input, m.mutate(seedText));
    bool accepted = false;
    if (target == "exchange") {
      std::vector<Sample> samples;
      std::vector<std::string> problems;
      StandardParseDATText(ctx, Slurp(input), samples, problems);
      accepted = problems.empty();
      for (const Sample& s : samples)
        if (s.ChannelCount < 1 || s.ChannelCount > MaxChannels) {
          std::cerr << "case " << run << ": a block of " << s.ChannelCount << " elements passed\n";
          return 1;
        }
    } else if (target == "modal") {
      const int rc = RunProgram(cli, {"--home", folder, "modal", "1", "--input", input, "--output",
                                      (scratch / "FUZZ.OUT").string()});
      ++counts["exit " + std::to_string(rc)];
      if (rc < 0 || rc > 2) {
        std::cerr << "case " << run << ": "
                  << (rc < 0 ? "hang" : "exit status " + std::to_string(rc))
                  << " of korvant-cli modal on " << input << "\n";
        return 1;
      }
      accepted = rc == 0;
    } else if (target == "kratio") {
      accepted = EvaluateReadKRatios(ctx, input).has_value();
    } else {
      MqOutputRecord record;
      accepted = MqOptionsExtractDataFile(ctx, input, record);
    }
    ++counts[accepted ? "accepted" : "refused"];
  }
  alarm(0);
  std::cout << "korvant-fuzz " << target << ": " << runs << " runs, seed " << seed
            << ", no crash, no hang over " << kCaseSeconds << " s";
  for (const auto& [what, n] : counts) std::cout << ", " << what << " " << n;
  std::cout << "\n";
  fs::remove_all(scratch);
  return 0;
}
