#include "mq/MqInput.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "chem/Element.h"
#include "core/Failure.h"
#include "core/FileReplace.h"
#include "core/Format.h"
#include "core/Sample.h"
#include "core/TextUtil.h"

namespace korvant {

namespace fs = std::filesystem;

namespace {

// A number of the input file: the general number form without its leading blank.
std::string Num(float value) {
  return Trim(NumStr(value));
}

// The batch line's argument in a POSIX shell script: inside double quotes only $, `, "
// and \ keep a meaning, so they are escaped.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '$' || c == '`' || c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The batch line of an input file, in the batch file and in the shell script beside it
// (same name with .sh), which runs the same calls on a POSIX system.
void AppendBatchLine(const MqEnv& env, const std::string& batchPath, const std::string& inputName) {
  MqAppendRunFile(env, batchPath, "", "call ..\\mcarlo \"" + inputName + "\"" + kCrLf);
  fs::path script(batchPath);
  script.replace_extension(".sh");
  MqAppendRunFile(env, script.string(), "#!/bin/sh\ncd \"$(dirname \"$0\")\" || exit 1\n",
                  "../mcarlo " + ShellQuoted(inputName) + "\n", FileKind::Executable);
}

}  // namespace

void MqAppendRunFile(const MqEnv& env, const std::string& path, const std::string& header,
                     const std::string& line, FileKind kind) {
  std::error_code ec;
  const bool earlier = env.Mq.ContinueEarlierRuns && fs::file_size(path, ec) > 0 && !ec;
  if (env.Mq.StartedFiles.contains(path) || earlier)
    AppendToFile(path, line, kind);
  else
    ReplaceFile(path, header + line, kind);
  env.Mq.StartedFiles.insert(path);
}

void MqOptionsInit(MqOptions& o, float defaultKiloVolts) {
  if (o.MassZedDiffMin == 0.0f) o.MassZedDiffMin = 3.0f;
  if (o.MassZedDiffMax == 0.0f) o.MassZedDiffMax = 0.1f;
  if (o.FilmDensity == 0.0f) o.FilmDensity = 2.7f;
  if (o.FilmThickness == 0.0f) o.FilmThickness = 10000.0f;
  if (o.SubstrateAtomicNumber == 0) o.SubstrateAtomicNumber = 14;
  if (Trim(o.SubstrateXrayLine).empty()) o.SubstrateXrayLine = "K";
  if (o.SubstrateDensity == 0.0f) o.SubstrateDensity = 2.7f;
  if (o.SubstrateThickness == 0.0f) o.SubstrateThickness = 100.0f;
  if (o.NumberOfTrajectories == 0) o.NumberOfTrajectories = 10000;
  if (o.HistogramRange == 0.0f) o.HistogramRange = 5.0f;
  // Secondary electrons below half the beam energy are not followed; a new operating
  // voltage brings a new default.
  if (o.SecondaryEnergy == 0.0f || o.SecondaryEnergyKiloVolts != defaultKiloVolts) {
    o.SecondaryEnergy = defaultKiloVolts / 2.0f;
    o.SecondaryEnergyKiloVolts = defaultKiloVolts;
  }
}

void MqOptionsInit(const MqEnv& env) {
  MqOptionsInit(env.Mq.Options, env.Conditions.KiloVolts);
}

std::string MqOptionsFormat(float value) {
  return value == 0.0f ? std::string() : Num(value);
}

std::string MqDataHome(const MqEnv& env) {
  return env.WritableFolder;
}

std::string MqDataFolder(const MqEnv& env) {
  return (fs::path(MqDataHome(env)) / kMqDataFolderName).string();
}

std::string MqBatchPath(const MqEnv& env, MqBatch kind, float kiloVolts) {
  const char* name = kind == MqBatch::Standard  ? "STANDARD.BAT"
                     : kind == MqBatch::Element ? "ELEMENT.BAT"
                                                : "BINARY.BAT";
  return (fs::path(MqDataFolder(env)) / (Num(kiloVolts) + "-" + name)).string();
}

std::string MqInputFileName(const MqEnv& env, const Sample& sample) {
  std::string name = Num(sample.KiloVolts) + "-" + Trim(sample.Name) + ".INP";
  if (!MakeFileNameSafe(env.Out, name)) return {};
  return name;
}

std::vector<std::string> MqInputFileLines(const MqOptions& o, const Sample& sample) {
  const int n = sample.ChannelCount;
  std::vector<std::string> lines{"u", "1", std::to_string(n) + "," + Num(o.FilmDensity),
                                 Num(o.FilmThickness)};
  for (int i = 1; i <= n; ++i) {
    const std::string& line = sample.XrayLines[i];
    const char shell =
        line.empty() ? 'K'
                     : static_cast<char>(std::toupper(static_cast<unsigned char>(line.front())));
    lines.push_back(std::to_string(sample.AtomicNumbers[i]) + "," +
                    Trim(AutoFormatColumn(sample.WeightPercents[i] / 100.0f)) + "," + shell);
  }
  // The beam is given by its angle to the surface normal: 90 degrees less the take-off.
  const std::string kiloVolts = Trim(Num(sample.KiloVolts).substr(0, 4));
  for (std::string line :
       {"1," + Num(o.SubstrateDensity), Num(o.SubstrateThickness),
        std::to_string(o.SubstrateAtomicNumber) + ",1," + Trim(o.SubstrateXrayLine),
        Num(90.0f - sample.TakeOff), std::string("90"), std::string("5021"), kiloVolts,
        std::string("1"), std::string(".1"), std::string("0"),
        std::to_string(o.NumberOfTrajectories), Num(o.HistogramRange), Num(o.SecondaryEnergy)})
    lines.push_back(std::move(line));
  return lines;
}

bool MqOptionsSendCompToFile(const MqEnv& env, float massZbar, float electronZbar,
                             const std::string& batchPath, const Sample& sample) {
  return guard(env.Out, "MqOptionsSendCompToFile", [&]() -> bool {
    MqOptionsInit(env);
    const MqOptions& o = env.Mq.Options;
    // Filters on how far the mass-fraction and electron-fraction Zbars differ (percent of
    // the mass-fraction Zbar); they need the Zbars, so they are off without them.
    if (massZbar > 0.0f) {
      const float difference = std::fabs((massZbar - electronZbar) / massZbar * 100.0f);
      if (o.UseMassZedDiffMin && difference < o.MassZedDiffMin) return true;
      if (o.UseMassZedDiffMax && difference > o.MassZedDiffMax) return true;
    }
    // The file is named after the composition: a composition without a name gets none.
    if (Trim(sample.Name).empty()) {
      env.Out.line("No MQ input file is written for a composition without a name; give it a "
                   "name to have one.");
      return true;
    }
    const fs::path folder = MqDataFolder(env);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) fault("Cannot create the folder " + folder.string() + ": " + ec.message());
    const std::string name = MqInputFileName(env, sample);
    if (name.empty()) return false;

    const fs::path path = folder / name;
    std::string text;
    for (const std::string& line : MqInputFileLines(o, sample)) text += line + kCrLf;
    ReplaceFile(path.string(), text);

    // MQ is called with the input file's name without its extension.
    AppendBatchLine(env, batchPath, fs::path(name).stem().string());
    return true;
  });
}

bool MqOptionsCalculateAll(const MqEnv& env) {
  return guard(env.Out, "MqOptionsCalculateAll", [&]() -> bool {
    MqOptionsInit(env);
    const float kiloVolts = env.Conditions.KiloVolts;
    const std::string batch = MqBatchPath(env, MqBatch::Element, kiloVolts);
    Sample pure;
    for (int z = 1; z <= MaxElm; ++z) {
      const ElementEntry& e = env.Chem.ElementTable[z];
      if (!InitSample(env.Out, pure)) return false;
      pure.Name = e.DisplaySymbol;
      pure.ChannelCount = 1;
      pure.AnalyzedChannelCount = 1;
      pure.ElementSymbols[1] = e.Symbol;
      pure.XrayLines[1] = e.DefaultXray;
      pure.WeightPercents[1] = 100.0f;
      pure.KiloVolts = kiloVolts;
      pure.TakeOff = env.Conditions.Takeoff;
      if (!ElementLoadArrays(env, pure)) return false;
      if (!ElementCheckXray(env, 0, pure)) {
        env.Out.line("Skipping " + e.DisplaySymbol + " " + e.DefaultXray + " at " +
                     NumStr(kiloVolts) + "KeV...");
        continue;
      }
      if (!MqOptionsSendCompToFile(env, 0.0f, 0.0f, batch, pure)) return false;
    }
    env.Out.information("MqOptionsCalculateAll",
                        "Pure element files created and saved to " + MqDataHome(env) +
                            kMqDataFolderName + " folder. " + kCrLf + "Batch file saved to " +
                            batch + ". Run this batch file to calculate all " +
                            "pure element calculations (this could take a while depending on "
                            "the number of trajectories specified).");
    return true;
  });
}

}  // namespace korvant
