// korvant-mcarlo: the Monte Carlo electron-trajectory engine on the command line. Reads
// input files in the layout the program writes (one per composition) and writes their
// results beside them; runs whole batch files on all cores, or writes job lists for GNU
// parallel and Slurm job-array scripts for them.
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Context.h"
#include "app/DataFiles.h"
#include "app/ProgramFiles.h"
#include "core/TerminalUi.h"
#include "core/TextUtil.h"
#include "montecarlo/McBatch.h"
#include "montecarlo/McSetup.h"

namespace {

constexpr const char* kUsage =
    "Usage: korvant-mcarlo [options] FILE[.INP] ...\n"
    "       korvant-mcarlo [options] --batch BATCHFILE [--list | --slurm]\n"
    "\n"
    "Runs the Monte Carlo electron-trajectory engine on input files and writes FILE.DAT\n"
    "(results) and FILE_DEPTH.CSV (depth distributions) beside each input.\n"
    "\n"
    "  --batch FILE        run every input named by a batch file (lines `call ..\\mcarlo\n"
    "                      \"name\"` or `../mcarlo \"name\"`, name.INP in the batch file's\n"
    "                      folder), skipping inputs whose .DAT output already exists\n"
    "  --no-resume         with --batch: run every input again\n"
    "  --list              with --batch: write BATCH.jobs, one command per pending input,\n"
    "                      for GNU parallel (parallel < BATCH.jobs)\n"
    "  --slurm             with --batch: write BATCH.slurm, a Slurm job-array script\n"
    "  --seed N            random seed (default: the seed line of each input file)\n"
    "  --trajectories N    number of trajectories (default: the input file's)\n"
    "  --jobs N            worker threads (default: every hardware thread)\n"
    "  --home DIR          program folder with the data files (default: this program's)\n"
    "  --quiet             no progress line\n"
    "  --help              this text\n";

bool ParseCount(const std::string& text, int64_t& value) {
  const auto v = korvant::ParseNumber(text);
  if (!v || *v < 0 || *v > 9.2e18 || *v != static_cast<double>(static_cast<int64_t>(*v)))
    return false;
  value = static_cast<int64_t>(*v);
  return true;
}

int Run(const std::vector<std::string>& args, const std::string& programFolder) {
  korvant::McOptions options;
  std::string batch, home = programFolder;
  bool list = false, slurm = false, quiet = false;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        std::cerr << "korvant-mcarlo: " << name << " needs a value\n";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--batch") {
      const std::string* v = value("--batch");
      if (!v) return 2;
      batch = *v;
    } else if (a == "--seed" || a == "--trajectories" || a == "--jobs") {
      const std::string* v = value(a.c_str());
      int64_t n = 0;
      if (!v) return 2;
      if (!ParseCount(*v, n) || (a != "--seed" && n < 1)) {
        std::cerr << "korvant-mcarlo: " << a << " needs a whole number, not \"" << *v << "\"\n";
        return 2;
      }
      if (a == "--seed") {
        options.SeedGiven = true;
        options.Seed = static_cast<uint64_t>(n);
      } else if (a == "--trajectories") {
        options.Trajectories = n;
      } else {
        options.Jobs = static_cast<int>(std::min<int64_t>(n, 1024));
      }
    } else if (a == "--home") {
      const std::string* v = value("--home");
      if (!v) return 2;
      home = *v;
    } else if (a == "--no-resume") {
      options.Resume = false;
    } else if (a == "--list") {
      list = true;
    } else if (a == "--slurm") {
      slurm = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::cerr << "korvant-mcarlo: unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (batch.empty() == files.empty() || ((list || slurm) && batch.empty())) {
    std::cerr << kUsage;
    return 2;
  }

  std::string error;
  if (list || slurm) {
    // The job list or script may be run from any folder: the engine by its absolute path.
    const std::string self =
        (std::filesystem::absolute(programFolder) / "korvant-mcarlo").lexically_normal().string();
    std::string written;
    const bool ok = list ? korvant::McWriteJobList(batch, self, options, written, error)
                         : korvant::McWriteSlurmScript(batch, self, options, written, error);
    if (!ok) {
      std::cerr << "korvant-mcarlo: " << error << "\n";
      return 1;
    }
    std::cout << "Wrote " << written << "\n";
    return 0;
  }

  korvant::TerminalUi ui(std::cerr);
  korvant::Context ctx(ui);
  if (!korvant::McLoadProgramData(ctx, home, error)) {
    std::cerr << "korvant-mcarlo: " << error << "\n";
    return 1;
  }
  auto report = [](const korvant::McFileResult& r) {
    for (const std::string& w : r.Warnings)
      std::cerr << "Warning: " << r.Input << ": " << w << "\n";
    if (!r.Ok) {
      std::cerr << "korvant-mcarlo: " << r.Error << "\n";
      return;
    }
    if (r.Skipped) return;
    std::printf("%s: eta %.4f, %lld trajectories, %.2f s CPU\n", r.Output.c_str(), r.Backscatter,
                static_cast<long long>(r.Trajectories), r.CpuSeconds);
    std::fflush(stdout);
  };

  if (!batch.empty()) {
    const auto summary =
        korvant::McRunBatch(ctx, batch, options, [&](const korvant::McBatchProgress& p) {
          if (p.Last && !p.Last->Ok) report(*p.Last);
          if (p.Last && p.Last->Ok) {
            for (const std::string& w : p.Last->Warnings)
              std::cerr << "\nWarning: " << p.Last->Input << ": " << w << "\n";
          }
          if (!quiet)
            std::cerr << "\r[" << p.Done << "/" << p.Total << "] "
                      << std::filesystem::path(p.Current).filename().string() << "  (skipped "
                      << p.Skipped << ", failed " << p.Failed << ")        " << std::flush;
        });
    if (!quiet && !summary.Files.empty()) std::cerr << "\n";
    if (!summary.Error.empty()) {
      std::cerr << "korvant-mcarlo: " << summary.Error << "\n";
      return 1;
    }
    int run = 0, skipped = 0, failed = 0;
    for (const auto& f : summary.Files) (f.Skipped ? skipped : f.Ok ? run : failed)++;
    std::cout << "Batch " << batch << ": " << run << " run, " << skipped
              << " skipped (output present), " << failed << " failed\n";
    return summary.Ok ? 0 : 1;
  }

  int status = 0;
  for (const std::string& file : files) {
    auto progress = [&](int64_t done, int64_t total) {
      if (!quiet && (done == total || done % 10000 == 0))
        std::cerr << "\r" << file << ": " << done << "/" << total << " trajectories" << std::flush;
    };
    const korvant::McFileResult r = korvant::McRunFile(ctx, file, options, nullptr, progress);
    if (!quiet) std::cerr << "\n";
    report(r);
    if (!r.Ok) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args, korvant::ExecutableFolder(argv[0]));
  } catch (const std::exception& e) {
    std::cerr << "korvant-mcarlo: internal error: " << e.what() << "\n";
  }
  return 1;
}
