// korvant-cli commands of the Monte Carlo files: the MQ options window (its boxes as
// options), the pure-element and binary input files, and the extraction of MQ results.
#include <map>
#include <ostream>

#include "app/Context.h"
#include "app/Log.h"
#include "cli/CliTools.h"
#include "forms/FormMqOptions.h"
#include "forms/FormMqRun.h"
#include "forms/StanForm.h"
#include "mq/MqExtract.h"

namespace korvant {

namespace {

// The option of each text box of the options window.
const std::map<std::string, MqBox>& BoxOptions() {
  static const std::map<std::string, MqBox> options{
      {"--min-difference", kMqBoxMinimumDifference},
      {"--max-difference", kMqBoxMaximumDifference},
      {"--film-density", kMqBoxFilmDensity},
      {"--film-thickness", kMqBoxFilmThickness},
      {"--substrate-z", kMqBoxSubstrateAtomicNumber},
      {"--substrate-line", kMqBoxSubstrateXrayLine},
      {"--substrate-density", kMqBoxSubstrateDensity},
      {"--substrate-thickness", kMqBoxSubstrateThickness},
      {"--trajectories", kMqBoxTrajectories},
      {"--histogram-range", kMqBoxHistogramRange},
      {"--secondary-energy", kMqBoxSecondaryEnergy}};
  return options;
}
constexpr const char* kUseMinimum = "--use-min-difference";
constexpr const char* kUseMaximum = "--use-max-difference";

// The dialog's options as typed: box texts and the two check boxes.
struct Typed {
  std::map<MqBox, std::string> boxes;
  bool useMinimum = false;
  bool useMaximum = false;
};

std::optional<Typed> ParseTyped(const std::vector<std::string>& extra, std::string& error) {
  Typed typed;
  for (std::size_t k = 0; k < extra.size(); ++k) {
    const std::string& a = extra[k];
    if (a == kUseMinimum) {
      typed.useMinimum = true;
    } else if (a == kUseMaximum) {
      typed.useMaximum = true;
    } else if (const auto it = BoxOptions().find(a); it != BoxOptions().end()) {
      if (k + 1 >= extra.size()) {
        error = a + " takes a value";
        return std::nullopt;
      }
      typed.boxes[it->second] = extra[++k];
    } else {
      error = "unknown argument " + a;
      return std::nullopt;
    }
  }
  return typed;
}

std::optional<std::string> CheckTyped(const CliArgs&, const std::vector<std::string>& extra) {
  std::string error;
  if (!ParseTyped(extra, error)) return error;
  return std::nullopt;
}

// The options window loaded, the typed values put in as a person types them (the check
// boxes ticked), then the command of one of its buttons.
bool WithTypedOptions(CliToolRun& run, const std::function<bool(FormMqOptions&)>& button) {
  std::string error;
  const Typed typed = *ParseTyped(run.extra, error);
  FormMqOptions form;
  if (!MqOptionsLoad(run.ctx, form)) return false;
  for (const auto& [box, text] : typed.boxes) form.Boxes[box] = text;
  form.UseMassZedDiffMin = form.UseMassZedDiffMin || typed.useMinimum;
  form.UseMassZedDiffMax = form.UseMassZedDiffMax || typed.useMaximum;
  return button(form);
}

bool RunOptions(CliToolRun& run) {
  Context& ctx = run.ctx;
  const bool saved =
      WithTypedOptions(run, [&](FormMqOptions& form) { return MqOptionsSave(ctx, form); });
  if (!saved) return false;
  FormMqOptions shown;
  if (!MqOptionsLoad(ctx, shown)) return false;
  IODumpLog(ctx);
  for (const std::string& line : MqOptionsText(shown)) run.out << line << "\n";
  return true;
}

bool RunElements(CliToolRun& run) {
  return WithTypedOptions(
      run, [&](FormMqOptions& form) { return MqOptionsCreateElements(run.ctx, form); });
}

bool RunBinaries(CliToolRun& run) {
  return WithTypedOptions(run, [&](FormMqOptions& form) {
    return MqOptionsCreateBinaries(run.ctx, form, run.form.Display);
  });
}

// ---- mq-extract ----

struct ExtractArgs {
  std::string pureFolder;
  std::string compound;
};

std::optional<ExtractArgs> ParseExtract(const std::vector<std::string>& extra, std::string& error) {
  ExtractArgs e;
  std::vector<std::string> files;
  for (std::size_t k = 0; k < extra.size(); ++k) {
    if (extra[k] == "--pure-folder" && k + 1 < extra.size()) {
      e.pureFolder = extra[++k];
    } else if (extra[k].starts_with("--")) {
      error = extra[k] == "--pure-folder" ? "--pure-folder takes a folder"
                                          : "unknown argument " + extra[k];
      return std::nullopt;
    } else {
      files.push_back(extra[k]);
    }
  }
  if (e.pureFolder.empty() || files.size() != 1) {
    error = "mq-extract takes --pure-folder DIR COMPOUND_FILE";
    return std::nullopt;
  }
  e.compound = files.front();
  return e;
}

std::optional<std::string> CheckExtract(const CliArgs&, const std::vector<std::string>& extra) {
  std::string error;
  if (!ParseExtract(extra, error)) return error;
  return std::nullopt;
}

bool RunExtract(CliToolRun& run) {
  std::string error;
  const ExtractArgs e = *ParseExtract(run.extra, error);
  std::string folder = e.pureFolder;
  if (folder.back() != '/') folder += '/';
  run.ctx.mq.Options.PureElementFolder = folder;
  return MqOptionsExtractCompound(run.ctx, e.compound);
}

// ---- mq-run ----

std::optional<std::string> CheckRun(const CliArgs&, const std::vector<std::string>& extra) {
  if (extra.size() != 1 || extra.front().starts_with("--")) return "mq-run takes BATCH_FILE";
  return std::nullopt;
}

bool RunRun(CliToolRun& run) {
  return MqOptionsRunMonteCarloBatch(run.ctx, run.extra.front());
}

constexpr const char* kOptionsUsage =
    "                             the options of the MQ input files, each box of the MQ\n"
    "                             options window: --min-difference P, --max-difference P\n"
    "                             (with --use-min-difference, --use-max-difference: the\n"
    "                             Zbar-difference filters), --film-density D,\n"
    "                             --film-thickness UM, --substrate-z Z, --substrate-line\n"
    "                             K|L|M, --substrate-density D, --substrate-thickness UM,\n"
    "                             --trajectories N, --histogram-range UM,\n"
    "                             --secondary-energy KEV; they hold for this command only\n";

}  // namespace

void AddMqTools(std::vector<CliTool>& tools) {
  tools.push_back({.Name = "mq-options",
                   .Usage = std::string("  mq-options [MQ OPTIONS]  MQ (Monte-Carlo) Options: "
                                        "checks the options as OK does\n") +
                            "                             and prints the window's values;\n" +
                            kOptionsUsage,
                   .Options = {},
                   .NeedsDatabase = false,
                   .Check = CheckTyped,
                   .Run = RunOptions,
                   .OwnsJson = false});
  tools.push_back({.Name = "mq-elements",
                   .Usage = "  mq-elements [MQ OPTIONS] MQ input files of the pure elements 1-100 "
                            "and\n"
                            "                             MQData/KV-ELEMENT.BAT (and .sh)\n",
                   .Options = {},
                   .NeedsDatabase = false,
                   .Check = CheckTyped,
                   .Run = RunElements,
                   .OwnsJson = false});
  tools.push_back({.Name = "mq-binaries",
                   .Usage = "  mq-binaries [MQ OPTIONS] MQ input files of the 4950 1:1 binaries "
                            "with their\n"
                            "                             alternative Zbars, "
                            "MQData/KV-BINARY.BAT (and .sh)\n",
                   .Options = {},
                   .NeedsDatabase = false,
                   .Check = CheckTyped,
                   .Run = RunBinaries,
                   .OwnsJson = false});
  tools.push_back({.Name = "mq-extract",
                   .Usage = "  mq-extract --pure-folder DIR COMPOUND_FILE\n"
                            "                           MQ results of a compound output file "
                            "(KV-NAME.DAT) with\n"
                            "                             the pure-element files KV-SYMBOL.DAT "
                            "of DIR, appended\n"
                            "                             to extractbse.dat and extractxry.dat "
                            "beside it\n",
                   .Options = {},
                   .NeedsDatabase = false,
                   .Check = CheckExtract,
                   .Run = RunExtract,
                   .OwnsJson = false});
  tools.push_back({.Name = "mq-run",
                   .Usage = "  mq-run BATCH_FILE        Run Monte Carlo on this batch (MQ options "
                            "window): the\n"
                            "                             engine on every input of the batch "
                            "file not yet run\n",
                   .Options = {},
                   .NeedsDatabase = false,
                   .Check = CheckRun,
                   .Run = RunRun,
                   .OwnsJson = false});
}

}  // namespace korvant
