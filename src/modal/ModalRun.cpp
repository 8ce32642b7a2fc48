#include "modal/ModalRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "chem/Convert.h"
#include "chem/Element.h"
#include "chem/Formula.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "db/DbState.h"
#include "db/StandardStore.h"

namespace korvant {

namespace {

// The Status window is given its text and the window events their turn once per this many
// points: often enough for Cancel to answer at once, seldom enough to cost nothing.
constexpr int kPumpInterval = 100;
// Point lines are handed to the log in batches of about this many characters: one flush
// into the log window per batch instead of one per 500 characters, and below the 4000
// characters the window drops from its front when it is full, so that a long run leaves
// the window at its buffer size.
constexpr std::size_t kLogBatchLength = kLogTrimLength - kLogFlushLength;

constexpr float kMinimumStart = 10000.0f;
constexpr double kRunningMinimumStart = 100000.0;

const std::string kNoPhase = "------";

void flushBatch(const DbEnv& env, ModalRunState& run) {
  if (run.LogBatchLines == 0) return;
  env.Out.line(run.LogBatch);
  run.LogBatch.clear();
  run.LogBatchLines = 0;
}

// Lines to the log (in batches) and, when toFile, to the output file, CR LF ended.
void emit(const DbEnv& env, ModalRunState& run, const std::string& line, bool toFile = true) {
  if (run.LogBatchLines++ > 0) run.LogBatch += kCrLf;
  run.LogBatch += line;
  if (run.LogBatch.size() >= kLogBatchLength) flushBatch(env, run);
  if (toFile) {
    if (!run.Output) fault("Unable to write to file " + run.OutputPath);
    run.Output->write(line);
    run.Output->write(kCrLf);
  }
}

std::string cellText(const std::string& text) {
  return FormatText(text, kAlign8);
}
const std::string_view kPatterns[] = {kDec0, kDec1, kDec2, kDec3};

}  // namespace

// The fixed-decimal column patterns "#######.", "######.0", "#####.00" and "####.000" of a
// point line without the pattern engine's general machinery (a run writes some ten of these
// per point). The rounding is the pattern engine's: the exact binary value to the nearest
// decimal, exact halves to even. value x 10^d is formed exactly as the pair p + e (e by a
// fused multiply-add), so the comparison with the half is exact too. Negative and very
// large values go to the pattern engine; a test holds the two side by side.
std::string ModalFormatFixed(double value, int decimals) {
  static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0};
  if (!(value >= 0.0) || value >= 1.0e12 || decimals < 0 || decimals > 3)
    return FormatColumn(value, kPatterns[std::clamp(decimals, 0, 3)]);
  const double scale = kScale[decimals];
  const double p = value * scale;
  const double e = std::fma(value, scale, -p);  // value * scale == p + e exactly
  double whole = std::floor(p);
  if (p == whole && e < 0.0) whole -= 1.0;
  const double t = (p - whole) - 0.5;  // exact: p < 2^52
  const bool odd = (static_cast<uint64_t>(whole) & 1u) != 0;
  const bool up = t > 0.0 || (t == 0.0 && (e > 0.0 || (e == 0.0 && odd)));
  const auto k = static_cast<uint64_t>(whole) + (up ? 1 : 0);
  const auto unit = static_cast<uint64_t>(scale);

  char buffer[32];
  char* end = buffer + sizeof buffer;
  char* first = end;
  uint64_t fraction = k % unit;
  for (int d = 0; d < decimals; ++d, fraction /= 10)
    *--first = static_cast<char>('0' + fraction % 10);
  *--first = '.';
  for (uint64_t integer = k / unit; integer > 0; integer /= 10)
    *--first = static_cast<char>('0' + integer % 10);  // no leading zero: ".50", "." for 0
  const auto width = static_cast<std::size_t>(end - first);
  std::string cell(width < 8 ? 8 - width : 0, ' ');
  cell.append(first, end);
  return cell;
}

namespace {

std::string cellNumber(double value, std::string_view pattern) {
  for (int d = 0; d <= 3; ++d)
    if (pattern == kPatterns[d]) return ModalFormatFixed(value, d);
  return FormatColumn(value, pattern);
}
std::string cellCount(long value) {
  return cellText(std::to_string(value));
}

// Column label of input column i: the oxide formula in oxide mode, the element otherwise.
std::string columnLabel(const Sample& sample, int i) {
  return sample.OxideOrElemental == OxideOrElementalMode::Oxide ? sample.OxideFormulas[idx(i)]
                                      : sample.DisplaySymbols[idx(i)];
}

// " ", "End  -", "Member", " " when end-members are calculated, then "Sum" and the labels.
std::string labelCells(const ModalRunState& run) {
  std::string line;
  if (run.Group->DoEndMembers)
    line += cellText(" ") + cellText("End  -") + cellText("Member") + cellText(" ");
  line += cellText("Sum");
  for (int i = 1; i <= run.Columns; ++i) line += cellText(columnLabel(run.ModalSample, i));
  return line;
}

std::string zeroEndMembers() {
  std::string cells;
  for (int k = 1; k <= 4; ++k) cells += cellNumber(0.0, kDec0);
  return cells;
}

std::string yesNo(int16_t flag) {
  return flag ? "Yes" : "No";
}

std::string dateAndTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void minMax(float value, float& minimum, float& maximum) {
  if (value < minimum) minimum = value;
  if (value > maximum) maximum = value;
}

// Element weight percent of a column's oxide value: element % = oxide % x AW(M)c /
// (AW(M)c + AW(O)o), the single-precision expression of ConvertOxdToElm with the two
// weights of each column worked out once per run.
struct OxideFactor {
  bool oxide = false;
  bool known = false;
  float atomicWeight = 0.0f;
  float cationWeight = 0.0f;
  float oxideWeight = 0.0f;
};

}  // namespace

const std::string& ModalEndMemberLabel(int type, int slot) {
  static const std::string kLabels[5][4] = {{"", "", "", ""},
                                            {"Fo", "Fa", "", ""},
                                            {"Ab", "An", "Or", ""},
                                            {"Wo", "En", "Fs", ""},
                                            {"Gr", "Py", "Alm", "Sp"}};
  static const std::string kNone;
  if (type < 0 || type > 4 || slot < 1 || slot > 4) return kNone;
  return kLabels[type][slot - 1];
}

const std::string& ModalMineralName(int type) {
  static const std::string kNames[5] = {"", "Olivine", "Feldspar", "Pyroxene", "Garnet"};
  static const std::string kNone;
  return type >= 0 && type <= 4 ? kNames[type] : kNone;
}

std::string ModalCell(const std::string& text) {
  return cellText(text);
}

std::string ModalFormatEndMember(int type, int slot, float value) {
  return cellText(ModalEndMemberLabel(type, slot) + FormatText(Format(value, kDec0), kAlign4));
}

bool ModalStartModal(const DbEnv& env, const ModalGroup& group, const std::string& inputPath,
                     const std::string& outputPath) {
  ModalRunState run;
  run.Group = &group;
  run.InputPath = inputPath;
  run.OutputPath = outputPath;
  const bool ok = guard(env.Out, "ModalStartModal", [&] {
    if (!run.Input.open(inputPath)) fault("Unable to open file " + inputPath);
    try {
      run.Output.emplace(outputPath);
    } catch (const Fault&) {
      fault("Unable to open file " + outputPath);
    }
    if (!ModalRunModal(env, run)) return false;
    run.Output->commit();
    return true;
  });
  flushBatch(env, run);
  run.Input.close();
  run.Output.reset();  // after a failure: the temporary file goes, the old output stays
  if (ok) env.Out.information("ModalStartModal", "Output data saved to " + outputPath);
  return ok;
}

bool ModalReadColumnLabels(const DbEnv& env, ModalRunState& run) {
  Sample& sample = run.ModalSample;
  if (!InitSample(env.Out, sample)) return false;

  // The label line and its count.
  std::vector<std::string> labels;
  const bool counted = guard(env.Out, "MiscGetNumberofColumns", [&] {
    std::string line;
    if (!run.Input.readLabelLine(line)) line.clear();
    std::replace(line.begin(), line.end(), '\t', ' ');
    if (Trim(line).empty()) {
      env.Out.warning("MiscGetNumberofColumns", "No column label line in " + run.InputPath);
      return false;
    }
    labels = ModalSplitLabels(line);
    if (labels.empty()) {
      env.Out.warning("MiscGetNumberofColumns", "No data columns found in " + run.InputPath);
      return false;
    }
    return true;
  });
  if (!counted) return false;

  return guard(env.Out, "ModalReadColumnLabels", [&] {
    auto refuse = [&](const std::string& text) {
      env.Out.warning("ModalReadColumnLabels", text);
      return false;
    };
    if (labels.size() > static_cast<std::size_t>(MaxChannels))
      return refuse("Too many data columns in " + run.InputPath);
    bool oxides = false;
    for (const std::string& label : labels) {
      // The first blank-delimited word, lower case, without its quotes.
      std::string word = ToLower(Trim(label));
      word = word.substr(0, word.find(' '));
      if (!word.empty() && word.front() == '"') word.erase(0, 1);
      if (!word.empty() && word.back() == '"') word.pop_back();

      const auto formula = MWCalculate(env, word);
      if (!formula) return false;
      if (formula->Count < 1) return refuse("Bad element label " + label);
      // Elements come in descending atomic number: oxygen comes first only for cations
      // lighter than itself (B2O3).
      int cation = 1, other = formula->Count >= 2 ? 2 : 0;
      if (other && TextEqualNoCase(formula->Symbols[1], "o")) std::swap(cation, other);
      const std::string symbol = ToLower(Trim(formula->Symbols[idx(cation)]));
      if (ElementIndex(env.Chem, symbol) == 0) return refuse("Bad element in label " + label);
      int16_t cations = 1, oxygens = 0;
      if (other) {
        const std::string second = formula->Symbols[idx(other)];
        if (ElementIndex(env.Chem, second) == 0) return refuse("Bad element in label " + label);
        if (!TextEqualNoCase(second, "o")) return refuse("No oxygen in oxide formula label " + label);
        cations = static_cast<int16_t>(std::lround(formula->Counts[idx(cation)]));
        oxygens = static_cast<int16_t>(std::lround(formula->Counts[idx(other)]));
        oxides = true;
      }
      const auto c = idx(++sample.ChannelCount);
      sample.ElementSymbols[c] = symbol;
      sample.NumCations[c] = cations;
      sample.NumOxygens[c] = oxygens;
    }
    sample.OxideOrElemental = oxides ? OxideOrElementalMode::Oxide : OxideOrElementalMode::Elemental;
    if (sample.ChannelCount == 0) return refuse("No elements in " + run.InputPath);
    run.Columns = sample.ChannelCount;
    sample.AnalyzedChannelCount = sample.ChannelCount;
    if (oxides && PositionOfText(sample.ChannelCount, "o", sample.ElementSymbols) == 0) {
      if (sample.ChannelCount >= MaxChannels)
        return refuse("No room to add oxygen in element list");
      const auto c = idx(++sample.ChannelCount);
      sample.ElementSymbols[c] = "o";
      sample.NumCations[c] = 1;
      sample.NumOxygens[c] = 0;
    }
    const AnalyticalConditions& cond = env.Conditions;
    sample.TakeOff = cond.Takeoff;
    sample.KiloVolts = cond.KiloVolts;
    sample.BeamCurrent = cond.BeamCurrent;
    sample.BeamSize = cond.BeamSize;
    for (int i = 1; i <= sample.ChannelCount; ++i) {
      const int entry = ElementIndex(env.Chem, sample.ElementSymbols[idx(i)]);
      sample.ElementTakeOff[idx(i)] = cond.Takeoff;
      sample.ElementKiloVolts[idx(i)] = cond.KiloVolts;
      sample.ElementBeamCurrent[idx(i)] = cond.BeamCurrent;
      sample.ElementBeamSize[idx(i)] = cond.BeamSize;
      // Hydrogen and helium have no X-ray line to measure.
      sample.XrayLines[idx(i)] = entry > 2 ? env.Chem.ElementTable[idx(entry)].DefaultXray : "";
    }
    return ElementGetData(env, sample);
  });
}

namespace {

// Set-up checks of the group against the element list, adding the elements of the
// standards; the standards read are kept for the composition table.
bool checkGroup(const DbEnv& env, ModalRunState& run, std::vector<std::vector<Sample>>& standards) {
  const ModalGroup& group = *run.Group;
  Sample& sample = run.ModalSample;
  auto refuse = [&](const std::string& text) {
    env.Out.warning("ModalRunModal", text);
    return false;
  };
  if (sample.ChannelCount == 0) return refuse("No input elements found in " + run.InputPath);
  if (group.NumberOfPhases < 1)
    return refuse("No modal phases specified in group " + group.GroupName);
  for (int p = 1; p <= group.NumberOfPhases; ++p)
    if (group.NumberOfStandards[idx(p)] < 1)
      return refuse("No standards specified in phase " + group.PhaseNames[idx(p)]);
  for (int p = 1; p <= group.NumberOfPhases; ++p)
    for (int s = 1; s <= group.NumberOfStandards[idx(p)]; ++s) {
      const int16_t number = group.StandardNumbers[idx(p)][idx(s)];
      if (StandardGetRow(env.StandardIndex, number) == 0)
        return refuse("Standard number " + NumStr(number) + " was not found in the database");
    }
  standards.assign(static_cast<std::size_t>(group.NumberOfPhases), {});
  for (int p = 1; p <= group.NumberOfPhases; ++p) {
    for (int s = 1; s <= group.NumberOfStandards[idx(p)]; ++s) {
      Sample standard;
      if (!StandardGetMDBStandard(env, group.StandardNumbers[idx(p)][idx(s)], standard))
        return false;
      for (int e = 1; e <= standard.ChannelCount && sample.ChannelCount < MaxChannels; ++e) {
        const std::string& symbol = standard.ElementSymbols[idx(e)];
        if (PositionOfText(sample.ChannelCount, symbol, sample.ElementSymbols) != 0) continue;
        const int entry = ElementIndex(env.Chem, symbol);
        const auto c = idx(++sample.ChannelCount);
        sample.ElementSymbols[c] = ToLower(Trim(symbol));
        sample.XrayLines[c] = "";
        if (entry > 0) {
          sample.NumCations[c] = env.Chem.ElementTable[idx(entry)].DefaultCations;
          sample.NumOxygens[c] = env.Chem.ElementTable[idx(entry)].DefaultOxygens;
        }
      }
      standards[idx(p) - 1].push_back(std::move(standard));
    }
  }
  for (int p = 1; p <= group.NumberOfPhases; ++p)
    if (group.NumberOfStandards[idx(p)] >= sample.ChannelCount)
      return refuse("Too many standards defined in modal phase " + group.PhaseNames[idx(p)]);
  return true;
}

// The standard compositions of every phase on the run's element list (normalised to 100
// with the normalise flag), each phase's fit prepared.
bool prepareFits(const DbEnv& env, ModalRunState& run,
                 const std::vector<std::vector<Sample>>& standards) {
  const ModalGroup& group = *run.Group;
  const Sample& sample = run.ModalSample;
  const int n = sample.ChannelCount;
  run.Fits.assign(static_cast<std::size_t>(group.NumberOfPhases), {});
  for (int p = 1; p <= group.NumberOfPhases; ++p) {
    const auto& phaseStandards = standards[idx(p) - 1];
    const int m = static_cast<int>(phaseStandards.size());
    ModalMatrix x = ModalMatrix::Zero(n, m);
    for (int s = 1; s <= m; ++s) {
      const Sample& standard = phaseStandards[idx(s) - 1];
      double sum = 0.0;
      for (int i = 1; i <= n; ++i) {
        const int channel =
            PositionOfText(standard.ChannelCount, sample.ElementSymbols[idx(i)], standard.ElementSymbols);
        x(i - 1, s - 1) = channel ? standard.WeightPercents[idx(channel)] : 0.0f;
        sum += x(i - 1, s - 1);
      }
      if (sum > 0.0 && group.NormalizeFlag) x.col(s - 1) *= 100.0 / sum;
      if (env.Debug) {
        emit(env, run, "Standard " + StandardGetString(env.StandardIndex, StandardGetRow(env.StandardIndex, standard.Number)),
             false);
        std::string values;
        for (int i = 1; i <= n; ++i) values += cellNumber(x(i - 1, s - 1), kDec3);
        emit(env, run, values, false);
      }
    }
    if (!ModalFitPrepare(env.Out, n, m, x, group.WeightFlag != 0, run.Fits[idx(p) - 1]))
      return false;
  }
  return true;
}

void writeSummary(const DbEnv& env, ModalRunState& run) {
  const ModalGroup& group = *run.Group;
  auto out = [&](const std::string& line) { emit(env, run, line); };
  for (int p = 1; p <= group.NumberOfPhases; ++p) {
    ModalPhaseSums& s = run.Sums[idx(p)];
    if (s.TotalMin == kMinimumStart) s.TotalMin = 0.0f;
    for (int i = 1; i <= run.Columns; ++i)
      if (s.ColumnMin[idx(i)] == kMinimumStart) s.ColumnMin[idx(i)] = 0.0f;
    for (int k = 1; k <= 4; ++k)
      if (s.EndMin[idx(k)] == kMinimumStart) s.EndMin[idx(k)] = 0.0f;
  }
  out("");
  out("Results of Modal Analysis");
  out("");
  out("InputFile    : " + run.InputPath);
  out("OutputFile   : " + run.OutputPath);
  out("Date and Time: " + dateAndTime());
  out("");
  out("Group Name   : " + group.GroupName);
  out("Total Number of Points in File : " + NumStr(run.PointsRead));
  out("Valid Number of Points in File : " + NumStr(run.PointsValid));
  out("Match Number of Points in File : " + NumStr(run.PointsMatched));
  out("");
  out("Minimum Total for Valid Points : " + cellNumber(group.MinimumTotal, kDec2));
  auto percent = [](double count, double of) { return 100.0 * count / of; };
  if (run.PointsRead > 0) {
    out("Percentage of Valid Points : " +
        cellNumber(percent(run.PointsValid, run.PointsRead), kDec1));
    out("Percentage of Match Points : " +
        cellNumber(percent(run.PointsMatched, run.PointsRead), kDec1));
  }
  for (int p = 1; p <= group.NumberOfPhases; ++p) {
    const ModalPhaseSums& s = run.Sums[idx(p)];
    const int type = group.EndMemberNumbers[idx(p)];
    out("");
    out(cellText("Phase") + cellText("#Match") + cellText("%Total") + cellText("%Valid") +
        cellText("%Match") + cellText("AvgVec"));
    std::string line = cellText(group.PhaseNames[idx(p)].substr(0, 8)) + cellCount(s.Matches);
    if (run.PointsRead > 0) line += cellNumber(percent(s.Matches, run.PointsRead), kDec1);
    if (run.PointsValid > 0) line += cellNumber(percent(s.Matches, run.PointsValid), kDec1);
    if (run.PointsMatched > 0) line += cellNumber(percent(s.Matches, run.PointsMatched), kDec1);
    line += cellNumber(ModalGetAverage(s.Matches, s.VectorSum), kDec2);
    out(line);
    out(std::string(8, ' ') + labelCells(run));

    // Average, Std Dev, Minimum and Maximum lines: end-members, total, input columns.
    auto statLine = [&](const char* caption, auto endValue, bool endCells, auto totalValue,
                        auto columnValue) {
      std::string text = caption;
      if (group.DoEndMembers)
        for (int k = 1; k <= 4; ++k)
          text += endCells ? ModalFormatEndMember(type, k, endValue(k))
                           : cellNumber(endValue(k), kDec0);
      text += cellNumber(totalValue, kDec2);
      for (int i = 1; i <= run.Columns; ++i) text += cellNumber(columnValue(i), kDec2);
      out(text);
    };
    const int n = s.Matches;
    statLine(
        "Average:", [&](int k) { return ModalGetAverage(n, s.EndSum[idx(k)]); }, true,
        ModalGetAverage(n, s.TotalSum),
        [&](int i) { return ModalGetAverage(n, s.ColumnSum[idx(i)]); });
    statLine(
        "Std Dev:",
        [&](int k) { return ModalGetStdDev(n, s.EndSum[idx(k)], s.EndSquares[idx(k)]); }, false,
        ModalGetStdDev(n, s.TotalSum, s.TotalSquares),
        [&](int i) { return ModalGetStdDev(n, s.ColumnSum[idx(i)], s.ColumnSquares[idx(i)]); });
    statLine(
        "Minimum:", [&](int k) { return s.EndMin[idx(k)]; }, true, s.TotalMin,
        [&](int i) { return s.ColumnMin[idx(i)]; });
    statLine(
        "Maximum:", [&](int k) { return s.EndMax[idx(k)]; }, true, s.TotalMax,
        [&](int i) { return s.ColumnMax[idx(i)]; });
  }
}

}  // namespace

std::vector<std::string> ModalGroupLines(const StandardIndexTable& index, const ModalGroup& group) {
  std::vector<std::string> lines{"",
                                 "Modal Group " + NumStr(group.GroupNumber) + " " + group.GroupName,
                                 "Minimum Total = " + NumStr(group.MinimumTotal),
                                 "Normalize Concentrations = " + yesNo(group.NormalizeFlag),
                                 "Weight Concentrations = " + yesNo(group.WeightFlag)};
  for (int p = 1; p <= group.NumberOfPhases; ++p) {
    lines.push_back("");
    lines.push_back("Phase " + NumStr(p) + " " + group.PhaseNames[idx(p)]);
    lines.push_back("  Minimum Vector = " + NumStr(group.MinimumVectors[idx(p)]));
    lines.push_back("  End Member = " + ModalMineralName(group.EndMemberNumbers[idx(p)]));
    for (int s = 1; s <= group.NumberOfStandards[idx(p)]; ++s) {
      const int16_t number = group.StandardNumbers[idx(p)][idx(s)];
      const int row = StandardGetRow(index, number);
      lines.push_back("    " + (row ? StandardGetString(index, row)
                                    : FormatText(std::to_string(number), kAlign4)));
    }
  }
  return lines;
}

bool ModalGroupPrint(const DbEnv& env, ModalRunState& run) {
  return guard(env.Out, "ModalGroupPrint", [&] {
    for (const std::string& line : ModalGroupLines(env.StandardIndex, *run.Group)) emit(env, run, line);
    return true;
  });
}

bool ModalRunModal(const DbEnv& env, ModalRunState& run) {
  if (!ModalReadColumnLabels(env, run)) return false;
  std::vector<std::vector<Sample>> standards;
  const bool ready = guard(env.Out, "ModalRunModal", [&] {
    return checkGroup(env, run, standards) && ElementGetData(env, run.ModalSample);
  });
  if (!ready) return false;
  if (!ModalGroupPrint(env, run)) return false;
  const bool header = guard(env.Out, "ModalRunModal", [&] {
    emit(env, run, "");
    std::string line = cellText("Line") + cellText("Vector") + cellText("Phase") + labelCells(run);
    emit(env, run, line);
    return prepareFits(env, run, standards);
  });
  if (!header) return false;
  env.Out.progressBegin();
  const bool ok = ModalDoModal(env, run);
  flushBatch(env, run);
  env.Out.progressEnd();
  return ok;
}

bool ModalDoModal(const DbEnv& env, ModalRunState& run) {
  return guard(env.Out, "ModalDoModal", [&] {
    const ModalGroup& group = *run.Group;
    Sample& sample = run.ModalSample;
    const int n = sample.ChannelCount;
    const bool oxideMode = sample.OxideOrElemental == OxideOrElementalMode::Oxide;
    const int oxygenChannel = oxideMode ? PositionOfText(n, "o", sample.ElementSymbols) : 0;

    Array1<OxideFactor, MaxChannels> factors;
    const float awOxygen = env.Chem.ElementTable[idx(kOxygenEntry)].AtomicWeight;
    for (int i = 1; i <= n; ++i) {
      OxideFactor& f = factors[idx(i)];
      const int entry = ElementIndex(env.Chem, sample.ElementSymbols[idx(i)]);
      f.known = entry > 0;
      f.oxide = sample.NumOxygens[idx(i)] != 0;
      if (f.known) {
        f.atomicWeight = env.Chem.ElementTable[idx(entry)].AtomicWeight;
        f.cationWeight = env.Chem.ElementTable[idx(entry)].AtomicWeight *
                         static_cast<float>(sample.NumCations[idx(i)]);
        f.oxideWeight = f.cationWeight + awOxygen * static_cast<float>(sample.NumOxygens[idx(i)]);
      }
    }

    ChannelArray<float> values{};
    ChannelArray<float> single{};
    ModalVector composition(n);
    std::string line;
    line.reserve(512);
    while (!run.Input.atEnd()) {
      ++run.PointsRead;
      if ((run.PointsRead - 1) % kPumpInterval == 0) {
        env.Out.progress("Performing modal analysis on line " + NumStr(run.PointsRead));
        if (env.Out.cancelled()) return false;
      }
      for (int i = 1; i <= run.Columns; ++i) values[idx(i)] = run.Input.readValue();

      // Elemental composition; in oxide mode oxygen is what the oxides carry.
      float oxygen = 0.0f;
      for (int i = 1; i <= n; ++i) {
        float value = i <= run.Columns ? values[idx(i)] : 0.0f;
        if (oxideMode) {
          const OxideFactor& f = factors[idx(i)];
          const float element = !f.known   ? 0.0f
                                : !f.oxide ? value
                                           : ConvertDivide(value * f.cationWeight, f.oxideWeight);
          oxygen += value - element;
          value = element;
        }
        single[idx(i)] = value;
      }
      if (oxygenChannel) single[idx(oxygenChannel)] = oxygen;
      double total = 0.0;
      for (int i = 1; i <= n; ++i) {
        composition(i - 1) = single[idx(i)];
        total += single[idx(i)];
      }
      checkFinite(total, "ModalDoModal");

      line = cellCount(run.PointsRead);
      if (total < static_cast<double>(group.MinimumTotal)) {
        line += cellText(kNoPhase) + cellText(kNoPhase);
        if (group.DoEndMembers) line += zeroEndMembers();
        line += cellNumber(total, kDec2);
        for (int i = 1; i <= run.Columns; ++i) line += cellNumber(values[idx(i)], kDec2);
        emit(env, run, line, false);
        continue;
      }

      if (env.Debug) {
        emit(env, run, "", false);
        emit(env, run, "Unknown line " + NumStr(run.PointsRead), false);
        std::string symbols, numbers;
        for (int i = 1; i <= n; ++i) {
          symbols += cellText(sample.DisplaySymbols[idx(i)]);
          numbers += cellNumber(single[idx(i)], kDec3);
        }
        emit(env, run, symbols, false);
        emit(env, run, numbers, false);
      }
      if (total > 0.0 && group.NormalizeFlag) composition *= 100.0 / total;

      // The phase with the smallest vector, if that vector is under its own threshold; a
      // smaller vector over its threshold still raises the bar for the phases after it.
      double minimum = kRunningMinimumStart;
      int selected = 0;
      double selectedVector = 0.0;
      for (int p = 1; p <= group.NumberOfPhases; ++p) {
        const double vector =
            checkFinite(ModalFitModal(run.Fits[idx(p) - 1], composition), "ModalFitModal");
        if (vector < minimum) {
          minimum = vector;
          if (vector < group.MinimumVectors[idx(p)]) {
            selected = p;
            selectedVector = vector;
          }
        }
      }

      ++run.PointsValid;
      Array1<float, 4> ends{};
      const int type = selected ? group.EndMemberNumbers[idx(selected)] : 0;
      if (selected) {
        ++run.PointsMatched;
        ModalPhaseSums& s = run.Sums[idx(selected)];
        ++s.Matches;
        ModalAccumulateSums(selectedVector, s.VectorSum, s.VectorSquares);
        if (group.DoEndMembers && type >= 1 && type <= 4) {
          // Atomic percents as ConvertWeightToAtom forms them, with each channel's atomic
          // weight looked up once per run rather than per element and point.
          MineralValueTable table{};
          float moles = 0.0f;
          for (int i = 1; i <= n; ++i)
            if (factors[idx(i)].known)
              moles += ConvertDivide(single[idx(i)], factors[idx(i)].atomicWeight);
          if (moles <= 0.0f) {
            env.Out.warning("ConvertWeightToAtom", "Bad atomic sum = " + NumStr(moles));
            return false;
          }
          for (int i = 1; i <= n; ++i)
            table[idx(i)][1] =
                factors[idx(i)].known
                    ? ConvertDivide(
                          100.0f * ConvertDivide(single[idx(i)], factors[idx(i)].atomicWeight),
                          moles)
                    : 0.0f;
          sample.EndMemberNumber = static_cast<int16_t>(type);
          sample.LineCount = 1;
          sample.LineStatus[1] = -1;
          if (!ConvertMinerals(env, table, sample)) return false;
          for (int k = 1; k <= 4; ++k) {
            ends[idx(k)] = table[idx(k)][1];
            ModalAccumulateSums(ends[idx(k)], s.EndSum[idx(k)], s.EndSquares[idx(k)]);
            minMax(ends[idx(k)], s.EndMin[idx(k)], s.EndMax[idx(k)]);
          }
        }
        const float totalSingle = static_cast<float>(total);
        ModalAccumulateSums(totalSingle, s.TotalSum, s.TotalSquares);
        minMax(totalSingle, s.TotalMin, s.TotalMax);
        for (int i = 1; i <= run.Columns; ++i) {
          ModalAccumulateSums(values[idx(i)], s.ColumnSum[idx(i)], s.ColumnSquares[idx(i)]);
          minMax(values[idx(i)], s.ColumnMin[idx(i)], s.ColumnMax[idx(i)]);
        }
      }

      line += cellNumber(minimum, kDec2);
      line += cellText(selected ? group.PhaseNames[idx(selected)].substr(0, 7) : kNoPhase);
      if (group.DoEndMembers) {
        if (type >= 1 && type <= 4)
          for (int k = 1; k <= 4; ++k) line += ModalFormatEndMember(type, k, ends[idx(k)]);
        else
          line += zeroEndMembers();
      }
      line += cellNumber(total, kDec2);
      for (int i = 1; i <= run.Columns; ++i) line += cellNumber(values[idx(i)], kDec2);
      emit(env, run, line);
    }
    writeSummary(env, run);
    return true;
  });
}

}  // namespace korvant
