// Running Monte Carlo input files: one file, or every input of a batch file (the batch
// lines "call ..\mcarlo "name"" or "../mcarlo "name"", input name.INP in the batch file's
// folder) on all cores, resuming where outputs already exist; job lists for GNU parallel and
// Slurm job-array scripts for running a batch elsewhere. The toolkit-free entry points the
// desktop and the command line share.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvant {

struct MatrixEnv;

struct McOptions {
  int64_t Trajectories = 0;  // 0: the count of the input file
  bool SeedGiven = false;    // false: the seed of the input file
  uint64_t Seed = 0;
  int Jobs = 0;        // worker threads, 0: every hardware thread
  bool Resume = true;  // skip inputs whose output exists (batch)
};

// Result of one input file.
struct McFileResult {
  std::string Input, Output, DepthOutput;
  bool Ok = false;
  bool Skipped = false;  // output already there (batch resume)
  std::string Error;
  std::vector<std::string> Warnings;
  double Backscatter = 0.0;
  int64_t Trajectories = 0;
  double CpuSeconds = 0.0;  // process CPU time of the run (user + system, all threads)
};

// Runs one input file (".INP" added unless the name ends in it or names an existing file:
// a name may hold dots of its own) and writes its output
// and depth files. env must view the program data (McLoadProgramData or the running
// program's start-up). progress(done, total) reports trajectories.
McFileResult McRunFile(const MatrixEnv& env, const std::string& inputPath, const McOptions& options,
                       const std::atomic<bool>* cancel = nullptr,
                       const std::function<void(int64_t, int64_t)>& progress = {});

// Input files named by a batch file, in order, each once, with full paths. False with a
// message when the batch file cannot be read.
bool McBatchInputs(const std::string& batchPath, std::vector<std::string>& inputs,
                   std::string& error);

struct McBatchProgress {
  int Done = 0, Total = 0;  // input files finished (run, skipped or failed) of all
  int Skipped = 0, Failed = 0;
  std::string Current;  // input file just finished
  const McFileResult* Last = nullptr;
};

struct McBatchSummary {
  bool Ok = false;  // every input ran or was skipped, and nothing was cancelled
  bool Cancelled = false;
  std::string Error;  // the batch file itself could not be read
  std::vector<McFileResult> Files;
};

// Every input of a batch file in order, each on all `Jobs` threads; progress after each,
// and fileProgress(done, total) of the trajectories of the input running (called from the
// worker threads, the calling thread among them, one call at a time).
McBatchSummary McRunBatch(const MatrixEnv& env, const std::string& batchPath,
                          const McOptions& options,
                          const std::function<void(const McBatchProgress&)>& progress = {},
                          const std::atomic<bool>* cancel = nullptr,
                          const std::function<void(int64_t, int64_t)>& fileProgress = {});

// A job list for GNU parallel: one command line per input without output ("parallel <
// list"); and a Slurm job-array script running one input per array task. Both call the
// engine at executable with one thread per job and the options given. The written path is
// returned in writtenPath.
bool McWriteJobList(const std::string& batchPath, const std::string& executable,
                    const McOptions& options, std::string& writtenPath, std::string& error);
bool McWriteSlurmScript(const std::string& batchPath, const std::string& executable,
                        const McOptions& options, std::string& writtenPath, std::string& error);

}  // namespace korvant
