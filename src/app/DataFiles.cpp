#include "app/DataFiles.h"

#include <filesystem>
#include <optional>

#include "app/Context.h"
#include "chem/ChemState.h"
#include "chem/Element.h"
#include "core/Failure.h"
#include "core/ListInput.h"
#include "matrix/ZafOptions.h"
#include "xray/Crystals.h"
#include "xray/DataFileChecks.h"
#include "xray/Hardware.h"

namespace korvant {

namespace {

// A data file opened for its reader; a file that cannot be opened is reported by data
// initialisation itself.
std::optional<ListInput> OpenDataFile(Context& ctx, const std::string& path) {
  std::optional<ListInput> in = ListInput::open(path);
  if (!in) {
    std::error_code ec;
    ctx.ui.error(
        "InitData",
        (std::filesystem::exists(path, ec) ? "Cannot open file: " : "File not found: ") + path);
  }
  return in;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// A file the program makes when it is missing (CHARGES.DAT, DETECTORS.DAT): the program
// folder's copy when there is one, otherwise the writable folder's (the per-user data folder
// of an installation this user cannot write), made there.
std::string MadeFilePath(const Context& ctx, const char* name) {
  const std::string inProgram = ctx.app.ProgramPath + name;
  return Exists(inProgram) ? inProgram : ctx.app.WritableFolder() + name;
}

}  // namespace

bool InitDataFiles(Context& ctx) {
  ChemState& chem = ctx.chem;
  const std::string& folder = ctx.app.ProgramPath;
  const HardwareCounts counts{ctx.app.NumberOfFixedSpecs, ctx.app.NumberOfTunableSpecs,
                              ctx.app.NumberOfStageMotors};
  InitXraySymbols(chem);
  // The element data files are read afresh after every data initialisation.
  ctx.xray.ElementFiles.clear();
  // The binary tables and the McMaster coefficients whole, before anything reads them.
  if (!InitCheckDataFiles(ctx.ui, folder)) return false;

  auto readPath = [&](const std::string& path, auto&& reader) {
    std::optional<ListInput> in = OpenDataFile(ctx, path);
    return in && reader(*in);
  };
  auto read = [&](const std::string& name, auto&& reader) {
    return readPath(folder + name, reader);
  };
  if (!read(kCrystalsFileName,
            [&](ListInput& in) { return InitCrystals(ctx.ui, in, ctx.xray.Crystals); }))
    return false;
  if (!read(kElementsFileName,
            [&](ListInput& in) { return InitElements(ctx.ui, in, ctx.xray.Crystals, chem); }))
    return false;
  if (!read(kMotorsFileName,
            [&](ListInput& in) { return InitMotors(ctx.ui, in, counts, ctx.xray.Hardware); }))
    return false;
  if (!read(kScalersFileName, [&](ListInput& in) {
        return InitScalers(ctx.ui, in, counts, ctx.xray.Crystals, ctx.xray.Hardware);
      }))
    return false;

  const std::string chargesPath = MadeFilePath(ctx, kChargesFileName);
  if (!Exists(chargesPath) && !InitChargesCreate(ctx.ui, chargesPath, chem)) return false;
  if (!readPath(chargesPath, [&](ListInput& in) { return InitCharges(ctx.ui, in, chem); }))
    return false;

  const std::string detectorsPath = MadeFilePath(ctx, kDetectorsFileName);
  if (!Exists(detectorsPath) && !InitDetectorsCreate(ctx.ui, detectorsPath, counts)) return false;
  if (!readPath(detectorsPath, [&](ListInput& in) {
        return InitDetectors(ctx.ui, in, counts, ctx.xray.Hardware);
      }))
    return false;

  return InitCoefficients(ctx.ui, folder, counts, ctx.xray.Hardware);
}

bool McLoadProgramData(Context& ctx, const std::string& programFolder, std::string& error) {
  std::string folder = programFolder;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  ctx.app.ProgramPath = folder;
  ctx.matrix.Options = DefaultZafOptions(ctx.app.MACTypeFlag);
  InitXraySymbols(ctx.chem);
  auto crystals = ListInput::open(folder + kCrystalsFileName);
  if (!crystals) {
    error = "File " + folder + kCrystalsFileName + " was not found";
    return false;
  }
  if (!InitCrystals(ctx.ui, *crystals, ctx.xray.Crystals)) {
    error = "Unreadable " + folder + kCrystalsFileName;
    return false;
  }
  auto elements = ListInput::open(folder + kElementsFileName);
  if (!elements) {
    error = "File " + folder + kElementsFileName + " was not found";
    return false;
  }
  if (!InitElements(ctx.ui, *elements, ctx.xray.Crystals, ctx.chem)) {
    error = "Unreadable " + folder + kElementsFileName;
    return false;
  }
  return true;
}

}  // namespace korvant
