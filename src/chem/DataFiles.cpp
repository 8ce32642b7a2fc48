#include "chem/DataFiles.h"

#include <filesystem>
#include <optional>

#include "chem/ChemState.h"
#include "chem/Element.h"
#include "core/Context.h"
#include "core/Failure.h"
#include "core/ListInput.h"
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

}  // namespace

bool InitDataFiles(Context& ctx) {
  ChemState& chem = ctx.chem;
  const std::string& folder = ctx.app.ProgramPath;
  const HardwareCounts counts{ctx.app.NumberOfFixedSpecs, ctx.app.NumberOfTunableSpecs,
                              ctx.app.NumberOfStageMotors};
  InitXraySymbols(chem);
  // The element data files are read afresh after every data initialisation.
  chem.ElementFiles.clear();
  // The binary tables and the McMaster coefficients whole, before anything reads them.
  if (!InitCheckDataFiles(ctx.ui, folder)) return false;

  auto read = [&](const std::string& name, auto&& reader) {
    std::optional<ListInput> in = OpenDataFile(ctx, folder + name);
    return in && reader(*in);
  };
  if (!read(kCrystalsFileName,
            [&](ListInput& in) { return InitCrystals(ctx.ui, in, chem.Crystals); }))
    return false;
  if (!read(kElementsFileName, [&](ListInput& in) { return InitElements(ctx.ui, in, chem); }))
    return false;
  if (!read(kMotorsFileName,
            [&](ListInput& in) { return InitMotors(ctx.ui, in, counts, chem.Hardware); }))
    return false;
  if (!read(kScalersFileName, [&](ListInput& in) {
        return InitScalers(ctx.ui, in, counts, chem.Crystals, chem.Hardware);
      }))
    return false;

  const std::string chargesPath = folder + kChargesFileName;
  if (!Exists(chargesPath) && !InitChargesCreate(ctx.ui, chargesPath, chem)) return false;
  if (!read(kChargesFileName, [&](ListInput& in) { return InitCharges(ctx.ui, in, chem); }))
    return false;

  const std::string detectorsPath = folder + kDetectorsFileName;
  if (!Exists(detectorsPath) && !InitDetectorsCreate(ctx.ui, detectorsPath, counts)) return false;
  if (!read(kDetectorsFileName,
            [&](ListInput& in) { return InitDetectors(ctx.ui, in, counts, chem.Hardware); }))
    return false;

  return InitCoefficients(ctx.ui, folder, counts, chem.Hardware);
}

}  // namespace korvant
