#include "evaluation/MeasuredKRatios.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chem/Element.h"
#include "core/Failure.h"
#include "core/FileReplace.h"
#include "core/ListInput.h"
#include "core/TextUtil.h"
#include "matrix/ZafSetup.h"

namespace korvant {

namespace {

constexpr const char* kProc = "EvaluateReadKRatios";

// One measurement line; the text of its refusal in error.
std::optional<MeasuredKRatio> ParseRow(const ChemEnv& env, const std::string& text,
                                       const std::string& source, int lineNumber,
                                       std::string& error) {
  ListInput in(text, source);
  MeasuredKRatio r;
  r.FileLine = lineNumber;
  try {
    const std::string emitter = in.readString();
    const std::string line = in.readString();
    const std::string matrix = in.readString();
    r.KiloVolts = in.readSingle();
    r.TakeOff = in.readSingle();
    r.MassFraction = in.readSingle();
    r.KMeasured = in.readSingle();
    if (!in.atEnd()) {
      error = "more than seven fields";
      return std::nullopt;
    }
    r.EmitterZ = ElementIndex(env.Chem, emitter);
    r.MatrixZ = ElementIndex(env.Chem, matrix);
    r.XrayLine = ZafLineIndexOf(line);
    if (r.EmitterZ == 0)
      error = "unknown element " + emitter;
    else if (r.MatrixZ == 0)
      error = "unknown element " + matrix;
    else if (r.EmitterZ == r.MatrixZ)
      error = "the emitting element is the matrix element";
    else if (r.XrayLine == 0)
      error = "unknown X-ray line " + line;
    else if (!(r.KiloVolts > 0.0f && r.KiloVolts <= 100.0f))
      error = "beam energy out of range";
    else if (!(r.TakeOff > 0.0f && r.TakeOff < 90.0f))
      error = "take-off angle out of range";
    else if (!(r.MassFraction > 0.0f && r.MassFraction < 1.0f))
      error = "mass fraction not between 0 and 1";
    else if (!(r.KMeasured > 0.0f && r.KMeasured <= 1.5f))
      error = "k-ratio out of range";
  } catch (const Fault&) {
    error = "seven fields expected (emitter, line, matrix, kV, take-off, mass fraction, k)";
  }
  if (!error.empty()) return std::nullopt;
  return r;
}

}  // namespace

// The largest measured k-ratio file read: some hundred thousand rows.
constexpr std::size_t kMaxKRatioFileBytes = 16u << 20;

std::optional<MeasuredKRatioFile> EvaluateReadKRatios(const ChemEnv& env, const std::string& path) {
  return guard(env.Out, kProc, [&]() -> std::optional<MeasuredKRatioFile> {
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) {
      env.Out.warning(kProc, "File " + path + " was not found");
      return std::nullopt;
    }
    // Read whole and bounded: a folder, a device or an endless file is refused by name.
    std::istringstream in(ReadRegularFile(path, kMaxKRatioFileBytes));
    MeasuredKRatioFile file;
    file.Path = path;
    std::string text;
    int lineNumber = 0;
    bool titled = false;
    while (std::getline(in, text)) {
      ++lineNumber;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      if (Trim(text).empty()) continue;
      if (!titled) {
        // The title: the first line, one quoted text.
        ListInput title(text, path);
        file.Title = title.readString();
        titled = true;
        continue;
      }
      std::string error;
      const auto row = ParseRow(env, text, path, lineNumber, error);
      if (!row) {
        env.Out.warning(kProc, "Line " + std::to_string(lineNumber) + " of " + path +
                                   " is not a measured k-ratio: " + error);
        return std::nullopt;
      }
      file.Rows.push_back(*row);
    }
    if (file.Rows.empty()) {
      env.Out.warning(kProc, "File " + path + " holds no measured k-ratios");
      return std::nullopt;
    }
    return file;
  });
}

std::string MeasuredKRatioLabel(const ChemEnv& env, const MeasuredKRatio& row) {
  return ZafSymbolOfZ(env.Chem.ElementTable, row.EmitterZ) + " " + ZafLineSymbol(row.XrayLine) +
         " in " + ZafSymbolOfZ(env.Chem.ElementTable, row.MatrixZ);
}

}  // namespace korvant
