// The controller of FormMQOPTIONS ("MQ (Monte-Carlo Input File Options)"): the options of
// the MQ input files as box texts, the default operating conditions they are written for,
// and the commands of its buttons (pure-element and binary input files, extraction of MQ
// results).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace korvant {

struct Context;
struct StanFormDisplay;

// The text boxes, in the order the dialog shows and checks them.
enum MqBox : int {
  kMqBoxMinimumDifference,
  kMqBoxMaximumDifference,
  kMqBoxFilmDensity,
  kMqBoxFilmThickness,
  kMqBoxSubstrateAtomicNumber,
  kMqBoxSubstrateXrayLine,
  kMqBoxSubstrateDensity,
  kMqBoxSubstrateThickness,
  kMqBoxTrajectories,
  kMqBoxHistogramRange,
  kMqBoxSecondaryEnergy,
  kMqBoxCount
};

// Caption of each text box.
const std::array<const char*, kMqBoxCount>& MqBoxCaptions();

inline constexpr const char* kMqUseMinimumCaption = "Use Minimum Mass - Electron Zbar Difference";
inline constexpr const char* kMqUseMaximumCaption = "Use Maximum Mass - Electron Zbar Difference";
inline constexpr const char* kMqConditionsCaption =
    "Operating Conditions (change from Analytical menu)";

struct FormMqOptions {
  std::string Caption = "MQ (Monte-Carlo Input File Options)";
  std::string LabelExplanation =
      "An MQ input file is created each time that the standard composition is listed in the log "
      "window (simply double-click on the item in the list). Output parameters for MQ input file "
      "creation are based on the standard composition and the current analytical conditions. "
      "Files are stored in the MQData folder and will overwrite files with the same name if "
      "present.";
  // The default operating conditions, read-only.
  std::string LabelTakeoff;
  std::string LabelKiloVolts;
  bool UseMassZedDiffMin = false;
  bool UseMassZedDiffMax = false;
  std::array<std::string, kMqBoxCount> Boxes;

  // Runs the Monte Carlo program on the input files of the MQData folder. The window offers
  // it (a button) only when it is set; false when the run ended with the error flag.
  std::function<bool(Context&)> RunBatch;
};

// MqOptionsInit, then the dialog from the options: the two condition labels and the boxes in
// the general number form, the substrate line as stored, the two check boxes.
bool MqOptionsLoad(Context& ctx, FormMqOptions& form);

// "OK": the check boxes, then each box checked and stored in order; the first value out of
// range stops with its warning (title "MqOptionsSave"), the values before it stored.
bool MqOptionsSave(Context& ctx, FormMqOptions& form);

// "Create MQ Input Files For All Elements (1-94)": save, then MqOptionsCalculateAll.
bool MqOptionsCreateElements(Context& ctx, FormMqOptions& form);

// "Create MQ Input Files for All Binaries (1-94)": save, then StanFormCalculateBinary on the
// listing's records.
bool MqOptionsCreateBinaries(Context& ctx, FormMqOptions& form, StanFormDisplay& display);

// The operating-conditions dialog closed while this one is open: save, then load, so the
// labels and the secondary energy follow the new conditions.
void MqOptionsConditionsClosed(Context& ctx, FormMqOptions& form);

// The dialog as text, one line per control: the caption, the conditions, each check box
// ("[x] " or "[ ] " + caption) and each box ("caption: text").
std::vector<std::string> MqOptionsText(const FormMqOptions& form);

// "Specify Folder For Pure Element MQ Output Files": the folder of the chosen file (with a
// trailing separator) becomes PureElementFolder; Cancel leaves it. False when cancelled.
bool MqOptionsExtract(Context& ctx);

// "Extract  Compound Data From MQ Output File": checks the pure-element folder, asks for the
// compound's output file and extracts it (MqOptionsExtractCompound).
bool MqOptionsExtractData(Context& ctx);

}  // namespace korvant
