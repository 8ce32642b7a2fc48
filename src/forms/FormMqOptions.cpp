#include "forms/FormMqOptions.h"

#include <cmath>

#include "app/Context.h"
#include "app/FileDialogs.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "forms/RangeText.h"
#include "forms/StanForm.h"
#include "mq/MqExtract.h"
#include "mq/MqInput.h"

namespace korvant {

namespace {

std::string Shown(float value) {
  return Trim(NumStr(value));
}

}  // namespace

const std::array<const char*, kMqBoxCount>& MqBoxCaptions() {
  static const std::array<const char*, kMqBoxCount> captions{
      "Minimum Percent Difference",    "Maximum Percent Difference",
      "Film Density (gm/cm3)",         "Film Thickness (microns)",
      "Substrate Atomic Number",       "Substrate X-ray Line (K, L, M)",
      "Substrate Density (gm/cm3)",    "Substrate Thickness (microns)",
      "Number of Trajectories",        "Histogram Range (microns)",
      "Minimum Secondary Energy (KeV)"};
  return captions;
}

bool MqOptionsLoad(Context& ctx, FormMqOptions& form) {
  return guard(ctx.ui, "MqOptionsLoad", [&] {
    MqOptionsInit(ctx);
    const MqOptions& o = ctx.mq.Options;
    form.LabelTakeoff = Shown(ctx.matrix.Conditions.Takeoff);
    form.LabelKiloVolts = Shown(ctx.matrix.Conditions.KiloVolts);
    form.UseMassZedDiffMin = o.UseMassZedDiffMin;
    form.UseMassZedDiffMax = o.UseMassZedDiffMax;
    auto& b = form.Boxes;
    b[kMqBoxMinimumDifference] = Shown(o.MassZedDiffMin);
    b[kMqBoxMaximumDifference] = Shown(o.MassZedDiffMax);
    b[kMqBoxFilmDensity] = Shown(o.FilmDensity);
    b[kMqBoxFilmThickness] = Shown(o.FilmThickness);
    b[kMqBoxSubstrateAtomicNumber] = std::to_string(o.SubstrateAtomicNumber);
    b[kMqBoxSubstrateXrayLine] = o.SubstrateXrayLine;
    b[kMqBoxSubstrateDensity] = Shown(o.SubstrateDensity);
    b[kMqBoxSubstrateThickness] = Shown(o.SubstrateThickness);
    b[kMqBoxTrajectories] = std::to_string(o.NumberOfTrajectories);
    b[kMqBoxHistogramRange] = Shown(o.HistogramRange);
    b[kMqBoxSecondaryEnergy] = Shown(o.SecondaryEnergy);
    return true;
  });
}

bool MqOptionsSave(Context& ctx, FormMqOptions& form) {
  return guard(ctx.ui, "MqOptionsSave", [&] {
    MqOptions& o = ctx.mq.Options;
    o.UseMassZedDiffMin = form.UseMassZedDiffMin;
    o.UseMassZedDiffMax = form.UseMassZedDiffMax;
    // Numbers are read from the start of the text; text without one reads as 0 and fails.
    auto value = [&](MqBox box) { return LeadingNumber(form.Boxes[box]); };
    auto refuse = [&](const std::string& text) {
      ctx.ui.warning("MqOptionsSave", text);
      return false;
    };
    double v = value(kMqBoxMinimumDifference);
    if (!(v > 0.0 && v < 50.0))
      return refuse("Mass-Zed minimum difference is out of range." +
                    AllowedRange(0, 50, false, false));
    o.MassZedDiffMin = static_cast<float>(v);
    v = value(kMqBoxMaximumDifference);
    if (!(v > 0.0 && v < 50.0))
      return refuse("Mass-Zed maximum difference is out of range." +
                    AllowedRange(0, 50, false, false));
    o.MassZedDiffMax = static_cast<float>(v);
    v = value(kMqBoxFilmDensity);
    if (!(v > 0.1 && v <= 100.0))
      return refuse("Film density is out of range." + AllowedRange(0.1, 100, false));
    o.FilmDensity = static_cast<float>(v);
    v = value(kMqBoxFilmThickness);
    if (!(v > 0.001 && v <= 1000000.0))
      return refuse("Film thickness is out of range." + AllowedRange(0.001, 1000000, false));
    o.FilmThickness = static_cast<float>(v);
    // Whole numbers are rounded before their check, so what is stored is what was checked.
    v = std::nearbyint(value(kMqBoxSubstrateAtomicNumber));
    if (!(v > 2.0 && v <= 100.0))
      return refuse("Substrate atomic number is out of range." + AllowedRange(2, 100, false));
    o.SubstrateAtomicNumber = static_cast<int16_t>(v);
    const std::string line = Trim(form.Boxes[kMqBoxSubstrateXrayLine]);
    if (line != "K" && line != "L" && line != "M") return refuse("Substrate x-ray line is invalid");
    o.SubstrateXrayLine = line;
    v = value(kMqBoxSubstrateDensity);
    if (!(v > 0.1 && v <= 100.0))
      return refuse("Substrate density is out of range." + AllowedRange(0.1, 100, false));
    o.SubstrateDensity = static_cast<float>(v);
    v = value(kMqBoxSubstrateThickness);
    if (!(v > 0.001 && v <= 1000000.0))
      return refuse("Substrate thickness is out of range." + AllowedRange(0.001, 1000000, false));
    o.SubstrateThickness = static_cast<float>(v);
    v = std::nearbyint(value(kMqBoxTrajectories));
    if (!(v > 0.0 && v <= 10000000.0))
      return refuse("Number of trajectories is out of range." + AllowedRange(0, 10000000, false));
    o.NumberOfTrajectories = static_cast<int32_t>(v);
    v = value(kMqBoxHistogramRange);
    if (!(v > 0.001 && v <= 1000.0))
      return refuse("Histogram range is out of range." + AllowedRange(0.001, 1000, false));
    o.HistogramRange = static_cast<float>(v);
    // Checked against the kilovolts the dialog shows: after a change of the operating
    // voltage the next MqOptionsInit sets a new default anyway.
    const float kiloVolts = o.SecondaryEnergyKiloVolts > 0.0f ? o.SecondaryEnergyKiloVolts
                                                              : ctx.matrix.Conditions.KiloVolts;
    v = value(kMqBoxSecondaryEnergy);
    if (!(v > 0.0 && v <= kiloVolts))
      return refuse("Secondary energy is out of range." + AllowedRange(0, kiloVolts, false));
    o.SecondaryEnergy = static_cast<float>(v);
    return true;
  });
}

bool MqOptionsCreateElements(Context& ctx, FormMqOptions& form) {
  if (!MqOptionsSave(ctx, form)) return false;
  ctx.ui.setBusy(true);
  const bool done = MqOptionsCalculateAll(ctx);
  ctx.ui.setBusy(false);
  return done;
}

bool MqOptionsCreateBinaries(Context& ctx, FormMqOptions& form, StanFormDisplay& display) {
  return MqOptionsSave(ctx, form) && StanFormCalculateBinary(ctx, display);
}

void MqOptionsConditionsClosed(Context& ctx, FormMqOptions& form) {
  MqOptionsSave(ctx, form);
  MqOptionsLoad(ctx, form);
}

std::vector<std::string> MqOptionsText(const FormMqOptions& form) {
  std::vector<std::string> lines{form.Caption, std::string(kMqConditionsCaption) + ": Take-off " +
                                                   form.LabelTakeoff + " degrees, " +
                                                   form.LabelKiloVolts + " KeV"};
  const auto& captions = MqBoxCaptions();
  for (int box = 0; box < kMqBoxCount; ++box) {
    if (box == kMqBoxMinimumDifference || box == kMqBoxMaximumDifference) {
      const bool on =
          box == kMqBoxMinimumDifference ? form.UseMassZedDiffMin : form.UseMassZedDiffMax;
      lines.push_back(std::string(on ? "[x] " : "[ ] ") + (box == kMqBoxMinimumDifference
                                                               ? kMqUseMinimumCaption
                                                               : kMqUseMaximumCaption));
    }
    lines.push_back(std::string(captions[static_cast<std::size_t>(box)]) + ": " +
                    form.Boxes[static_cast<std::size_t>(box)]);
  }
  return lines;
}

bool MqOptionsExtract(Context& ctx) {
  return guard(ctx.ui, "MqOptionsExtract", [&]() -> bool {
    ctx.ui.information("MqOptionsExtract",
                       "Please select a path for the pure element MQ data files");
    std::string path;
    if (!IOGetFileName(ctx, 2, "DAT", path)) return false;
    ctx.mq.Options.PureElementFolder = FolderWithSeparator(path);
    return true;
  });
}

bool MqOptionsExtractData(Context& ctx) {
  return guard(ctx.ui, "MqOptionsExtractData", [&]() -> bool {
    if (Trim(ctx.mq.Options.PureElementFolder).empty()) {
      ctx.ui.warning("MqOptionsExtractData",
                     "Please select a path for the pure element MQ data files first");
      return false;
    }
    ctx.ui.information("MqOptionsExtractData",
                       "Please select a compound MQ data file (using the same keV conditions as "
                       "the pure elements!)");
    std::string path;
    if (!IOGetFileName(ctx, 2, "DAT", path)) return false;
    ctx.app.UserDataDirectory = FolderWithoutSeparator(path);
    return MqOptionsExtractCompound(ctx, path);
  });
}

}  // namespace korvant
