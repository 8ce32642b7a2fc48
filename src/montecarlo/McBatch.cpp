#include "montecarlo/McBatch.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "core/Failure.h"
#include "core/FileReplace.h"
#include "core/TextUtil.h"
#include "montecarlo/McOutput.h"
#include "montecarlo/McSetup.h"

namespace korvant {

namespace fs = std::filesystem;

namespace {

bool EndsWithInp(const std::string& path) {
  return path.size() > 4 && ToLower(path.substr(path.size() - 4)) == ".inp";
}

// The input file a name stands for. MQ is called with the input's name without its
// extension, and a name may hold dots of its own ("15.5-Iron", "7-Kakanui Augite No. 1"),
// so only ".INP" counts as the extension: "15.5-Fe" -> "15.5-Fe.INP", "15-Fe.INP" is kept.
// When the upper-case file is missing and a lower-case ".inp" exists, that one. With
// existingAsIs (a file given to the engine itself), a path that names an existing file
// other than these is used as it is.
std::string InputWithExtension(const std::string& path, bool existingAsIs) {
  if (EndsWithInp(path)) return path;
  const std::string upper = path + ".INP", lower = path + ".inp";
  std::error_code ec;
  if (fs::exists(upper, ec)) return upper;
  if (fs::exists(lower, ec)) return lower;
  if (existingAsIs && fs::is_regular_file(path, ec)) return path;
  return upper;
}

// The argument of a batch line after "mcarlo": the quoted name (in a shell script the
// backslash escapes of $, `, " and \ inside the quotes are undone, as the shell does) or
// the first word.
std::string BatchLineName(const std::string& rest, bool shell) {
  if (rest.empty() || rest[0] != '"') return rest.substr(0, rest.find_first_of(" \t"));
  std::string name;
  for (std::size_t i = 1; i < rest.size() && rest[i] != '"'; ++i) {
    if (shell && rest[i] == '\\' && i + 1 < rest.size() &&
        std::string_view("$`\"\\").find(rest[i + 1]) != std::string_view::npos)
      ++i;
    name += rest[i];
  }
  return name;
}

// A path quoted for the POSIX shell.
std::string ShellQuote(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string OptionArguments(const McOptions& options) {
  std::string args = " --jobs 1";
  if (options.Trajectories > 0) args += " --trajectories " + std::to_string(options.Trajectories);
  if (options.SeedGiven) args += " --seed " + std::to_string(options.Seed);
  return args;
}

// Inputs of the batch whose output does not exist yet (all of them without resume).
bool PendingInputs(const std::string& batchPath, const McOptions& options,
                   std::vector<std::string>& pending, std::string& error) {
  // A job list or script is run from anywhere: its inputs are named by absolute paths.
  std::error_code ec;
  const fs::path absolute = fs::absolute(batchPath, ec);
  std::vector<std::string> inputs;
  if (!McBatchInputs(ec ? batchPath : absolute.string(), inputs, error)) return false;
  for (const std::string& in : inputs)
    if (!options.Resume || !fs::exists(McOutputPath(in), ec)) pending.push_back(in);
  return true;
}

std::string WithoutExtension(const std::string& path) {
  const fs::path p(path);
  return (p.parent_path() / p.stem()).string();
}

}  // namespace

McFileResult McRunFile(const MatrixEnv& env, const std::string& inputPath, const McOptions& options,
                       const std::atomic<bool>* cancel,
                       const std::function<void(int64_t, int64_t)>& progress) {
  McFileResult result;
  result.Input = InputWithExtension(inputPath, true);
  result.Output = McOutputPath(result.Input);
  result.DepthOutput = McDepthPath(result.Input);
  const std::clock_t start = std::clock();

  McInputFile input;
  if (!McReadInput(result.Input, input, result.Error)) return result;
  McSetup setup;
  if (!McPrepare(env, input, setup, result.Error)) {
    result.Error = result.Input + ": " + result.Error;
    return result;
  }
  result.Warnings = setup.Warnings;
  if (input.BeamEnergies != 1) result.Warnings.push_back("Only the first beam energy is simulated");
  if (input.FluorescenceFlag != 0)
    result.Warnings.push_back("Secondary fluorescence is not simulated; primary intensities");

  const McModel model = McBuildModel(setup);
  McRunOptions run;
  run.Trajectories = options.Trajectories > 0 ? options.Trajectories : input.Trajectories;
  run.Seed = options.SeedGiven ? options.Seed : input.Seed;
  run.Jobs = options.Jobs;
  McTally tally;
  if (!McSimulate(model, run, tally, cancel, progress)) {
    result.Error = "Cancelled";
    return result;
  }
  if (!ReplaceFile(result.DepthOutput, McDepthText(setup, model, tally), result.Error))
    return result;
  if (!ReplaceFile(result.Output, McResultText(setup, model, tally, run.Seed), result.Error))
    return result;
  result.Ok = true;
  result.Trajectories = tally.Trajectories;
  result.Backscatter =
      tally.Backscattered / static_cast<double>(std::max<int64_t>(1, tally.Trajectories));
  result.CpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  return result;
}

// The largest batch file read: a line per input file, some hundred thousand of them.
constexpr std::size_t kMaxBatchBytes = 16u << 20;

bool McBatchInputs(const std::string& batchPath, std::vector<std::string>& inputs,
                   std::string& error) {
  std::error_code missing;
  if (!fs::exists(batchPath, missing)) {
    error = "File " + batchPath + " was not found";
    return false;
  }
  // Read whole and bounded: a folder, a device or an endless file is refused by name.
  std::istringstream in;
  try {
    in.str(ReadRegularFile(batchPath, kMaxBatchBytes));
  } catch (const Fault& e) {
    error = e.what();
    return false;
  }
  const fs::path folder = fs::path(batchPath).parent_path();
  const bool shell = ToLower(fs::path(batchPath).extension().string()) == ".sh";
  std::set<std::string> seen;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t at = lower.find("mcarlo");
    if (at == std::string::npos) continue;
    const std::string name = Trim(BatchLineName(Trim(line.substr(at + 6)), shell));
    if (name.empty()) continue;
    const std::string path = InputWithExtension((folder / name).string(), false);
    if (seen.insert(path).second) inputs.push_back(path);
  }
  if (inputs.empty()) {
    error = "File " + batchPath + " names no input file (no mcarlo line): nothing was run";
    return false;
  }
  return true;
}

McBatchSummary McRunBatch(const MatrixEnv& env, const std::string& batchPath,
                          const McOptions& options,
                          const std::function<void(const McBatchProgress&)>& progress,
                          const std::atomic<bool>* cancel,
                          const std::function<void(int64_t, int64_t)>& fileProgress) {
  McBatchSummary summary;
  std::vector<std::string> inputs;
  if (!McBatchInputs(batchPath, inputs, summary.Error)) return summary;
  McBatchProgress state;
  state.Total = static_cast<int>(inputs.size());
  bool allOk = true;
  for (const std::string& input : inputs) {
    if (cancel && cancel->load()) {
      summary.Cancelled = true;
      break;
    }
    McFileResult result;
    std::error_code ec;
    if (options.Resume && fs::exists(McOutputPath(input), ec)) {
      result.Input = input;
      result.Output = McOutputPath(input);
      result.Ok = result.Skipped = true;
      ++state.Skipped;
    } else {
      result = McRunFile(env, input, options, cancel, fileProgress);
      if (!result.Ok) {
        if (cancel && cancel->load()) {
          summary.Cancelled = true;
          break;
        }
        ++state.Failed;
        allOk = false;
      }
    }
    summary.Files.push_back(result);
    ++state.Done;
    state.Current = input;
    state.Last = &summary.Files.back();
    if (progress) progress(state);
  }
  summary.Ok = allOk && !summary.Cancelled;
  return summary;
}

bool McWriteJobList(const std::string& batchPath, const std::string& executable,
                    const McOptions& options, std::string& writtenPath, std::string& error) {
  std::vector<std::string> pending;
  if (!PendingInputs(batchPath, options, pending, error)) return false;
  std::ostringstream out;
  for (const std::string& in : pending)
    out << ShellQuote(executable) << OptionArguments(options) << " " << ShellQuote(in) << "\n";
  writtenPath = WithoutExtension(batchPath) + ".jobs";
  return ReplaceFile(writtenPath, out.str(), error);
}

bool McWriteSlurmScript(const std::string& batchPath, const std::string& executable,
                        const McOptions& options, std::string& writtenPath, std::string& error) {
  std::vector<std::string> pending;
  if (!PendingInputs(batchPath, options, pending, error)) return false;
  if (pending.empty()) {
    error = "Every input of " + batchPath + " has its output already";
    return false;
  }
  const std::string name = fs::path(batchPath).stem().string();
  std::ostringstream out;
  out << "#!/bin/bash\n"
      << "# Slurm job array: one Monte Carlo input file per task (" << pending.size()
      << " files of " << name << ").\n"
      << "#SBATCH --job-name=mcarlo-" << name << "\n"
      << "#SBATCH --array=0-" << pending.size() - 1 << "\n"
      << "#SBATCH --ntasks=1\n"
      << "#SBATCH --cpus-per-task=1\n"
      << "#SBATCH --output=mcarlo-" << name << "-%a.log\n"
      << "INPUTS=(\n";
  for (const std::string& in : pending) out << "  " << ShellQuote(in) << "\n";
  out << ")\n"
      << "exec " << ShellQuote(executable) << OptionArguments(options)
      << " \"${INPUTS[$SLURM_ARRAY_TASK_ID]}\"\n";
  writtenPath = WithoutExtension(batchPath) + ".slurm";
  return ReplaceFile(writtenPath, out.str(), error);
}

}  // namespace korvant
