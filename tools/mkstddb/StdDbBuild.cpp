#include "StdDbBuild.h"

#include <cmath>
#include <set>

#include "app/Context.h"
#include "chem/Convert.h"
#include "chem/Element.h"
#include "chem/Formula.h"
#include "core/Failure.h"
#include "core/ListInput.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "db/ModalGroup.h"
#include "db/ModalGroupStore.h"
#include "db/Schema.h"
#include "xray/Crystals.h"

namespace korvant {

namespace {

std::string Where(const std::string& path, int line) {
  return path + ", line " + std::to_string(line);
}

// Weight percents of a formula sum to 100 up to single-precision rounding.
constexpr double kSumTolerance = 0.01;

}  // namespace

std::vector<SeedStandard> ReadSeedList(const std::string& path) {
  auto file = ListInput::open(path);
  if (!file) fault("Unable to open the seed list " + path);
  std::vector<SeedStandard> seeds;
  std::set<int> numbers;
  int line = 0;
  while (!file->atEnd()) {
    line = file->lineNumber();
    const std::string text = file->readLine();
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed[0] == '!') continue;
    ListInput in(text, path);
    SeedStandard s;
    s.Line = line;
    s.Number = in.readInteger();
    s.Name = in.readString();
    s.Formula = in.readString();
    s.DisplayAsOxide = in.readInteger();
    s.OxideForms = in.readString();
    s.Kind = in.readString();
    s.Note = in.readString();
    if (!in.atEnd()) fault("Extra fields in " + Where(path, line));
    if (s.Number < 1 || s.Number > 999)
      fault("Standard number outside 1..999 in " + Where(path, line));
    if (!numbers.insert(s.Number).second)
      fault("Duplicate standard number in " + Where(path, line));
    if (s.Kind != "E" && s.Kind != "M" && s.Kind != "S")
      fault("Unknown kind in " + Where(path, line));
    if (s.DisplayAsOxide != 0 && s.DisplayAsOxide != -1)
      fault("Display-as-oxide flag must be 0 or -1 in " + Where(path, line));
    seeds.push_back(s);
  }
  return seeds;
}

Sample MakeSeedStandard(Context& ctx, const SeedStandard& seed) {
  const std::string where = "standard " + std::to_string(seed.Number) + " (" + seed.Name + ")";
  Sample s;
  if (!InitSample(ctx.ui, s) || !FormulaFormulaToSample(ctx, seed.Formula, s))
    fault("The formula " + seed.Formula + " of " + where + " was refused");
  if (seed.Kind == "E" && s.ChannelCount != 1)
    fault("A pure element needs a one-element formula: " + where);
  s.Number = static_cast<int16_t>(seed.Number);
  s.Name = seed.Name;
  s.DisplayAsOxide = static_cast<int16_t>(seed.DisplayAsOxide);

  double sum = 0;
  for (int c = 1; c <= s.ChannelCount; ++c) sum += s.WeightPercents[static_cast<std::size_t>(c)];
  if (std::fabs(sum - 100.0) > kSumTolerance)
    fault("Weight percents of " + where + " do not sum to 100");

  // "fe:1:1 mn:1:2": the oxide the standard's element is reported as.
  std::string forms = seed.OxideForms;
  std::string token;
  while (!Trim(forms).empty()) {
    if (!TakeFirstToken(ctx.report, forms, token)) fault("Bad oxide forms of " + where);
    const auto a = token.find(':');
    const auto b = token.find(':', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos)
      fault("Bad oxide form " + token + " of " + where);
    const std::string symbol = token.substr(0, a);
    bool found = false;
    for (int c = 1; c <= s.ChannelCount; ++c) {
      const auto i = static_cast<std::size_t>(c);
      if (!TextEqualNoCase(s.ElementSymbols[i], symbol)) continue;
      s.NumCations[i] = static_cast<int16_t>(std::stoi(token.substr(a + 1, b - a - 1)));
      s.NumOxygens[i] = static_cast<int16_t>(std::stoi(token.substr(b + 1)));
      found = true;
    }
    if (!found) fault("Oxide form " + token + " names an element not in " + where);
  }

  std::string description;
  if (seed.Kind == "E") {
    description = "Pure element (" + seed.Note + "), 100 wt% by definition.";
  } else {
    description = seed.Formula + ", " + seed.Note + "; " +
                  (seed.Kind == "M" ? "ideal end-member formula (IMA list of minerals)"
                                    : "synthetic stoichiometric compound") +
                  "; wt% computed from the formula with the atomic weights of ELEMENTS.DAT.";
  }
  if (description.size() > kDescriptionLength) fault("Description too long for " + where);
  if (seed.Name.size() > kNameLength) fault("Name too long for " + where);
  s.Description = description;
  return s;
}

void LoadElementTable(Context& ctx) {
  InitXraySymbols(ctx.chem);
  auto crystals = ListInput::open(ctx.app.ProgramPath + kCrystalsFileName);
  if (!crystals) fault("Unable to open " + ctx.app.ProgramPath + kCrystalsFileName);
  if (!InitCrystals(ctx.ui, *crystals, ctx.xray.Crystals)) fault("The crystal file was refused");
  auto elements = ListInput::open(ctx.app.ProgramPath + kElementsFileName);
  if (!elements) fault("Unable to open " + ctx.app.ProgramPath + kElementsFileName);
  if (!InitElements(ctx.ui, *elements, ctx.xray.Crystals, ctx.chem))
    fault("The element file was refused");
}

std::string ConfiguredUserName(const std::string& programPath) {
  const std::string path = programPath + "QUELLMRK.INI";
  const auto ini = PrivateProfile::load(path);
  if (!ini) fault("Unable to open " + path);
  return ini->getString("General", "UserName", "User Name");
}

void AddExampleModalGroup(Context& ctx) {
  // A gabbro's minerals as solid solutions between end members of the seed list: each
  // point is fitted as a mixture of the two, and the end-member type turns the fitted
  // composition into Ab-An-Or, Wo-En-Fs or Fo-Fa proportions. The default minimum vector
  // (4, in squared weight percent for two standards) separates the four minerals of the
  // example traverse and leaves most points that straddle two grains unassigned.
  struct Phase {
    const char* name;
    int16_t endMember;
    std::vector<int16_t> standards;
  };
  const std::vector<Phase> phases = {{"Plagioclase", 2, {550, 551}},
                                     {"Clinopyroxene", 3, {452, 453}},
                                     {"Orthopyroxene", 3, {450, 451}},
                                     {"Olivine", 1, {400, 401}}};
  ModalGroup group;
  ModalInitGroup(ModalGroupDefaults{}, group);
  group.GroupNumber = 1;
  group.GroupName = "Gabbro (example)";
  group.DoEndMembers = -1;
  for (const Phase& phase : phases) {
    const auto p = idx(++group.NumberOfPhases);
    group.PhaseNames[p] = phase.name;
    group.EndMemberNumbers[p] = phase.endMember;
    for (const int16_t number : phase.standards)
      group.StandardNumbers[p][idx(++group.NumberOfStandards[p])] = number;
  }
  if (!StandardModalSetGroup(ctx, group)) fault("storing the example modal group failed");
}

}  // namespace korvant
