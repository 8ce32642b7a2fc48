#include "evaluation/Evaluation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "chem/Element.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Sample.h"
#include "db/StandardStore.h"
#include "matrix/MassAbsorption.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafOptions.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafStd.h"
#include "xray/ElementFiles.h"

namespace korvant {

namespace {

constexpr const char* kProc = "EvaluateCorrections";
// Rows handed to a thread at a time: small enough to share one selection between the
// threads, large enough that taking work costs nothing.
constexpr int kChunkRows = 16;

// "MAC30" of "MAC30    Heinrich (1987)".
std::string MacShortName(int flag) {
  const std::string& caption = ZafCaption(ZafList::MacType, flag);
  return caption.substr(0, caption.find(' '));
}

std::string SelectionLabel(const ZafOptions& o) {
  const std::string preset =
      o.ZafSelection == 0 ? "Individual selections" : ZafCaption(ZafList::Preset, o.ZafSelection);
  return preset + " / " + MacShortName(o.MACTypeFlag);
}

// The measured binaries as standard records: the emitting element analysed, the matrix
// element an absorber without a line (so a line of it that the beam cannot excite never
// refuses the row). The element data depend only on the two elements and the line, so one
// record per pair and line is prepared (Binaries::Templates); each calculation thread
// copies it into a record of its own and adds the row's fractions and conditions.
struct Binaries {
  std::vector<std::optional<Sample>> Templates;
  std::vector<std::string> TemplateRefusals;
  std::vector<int> TemplateOfRow;
};

// Read the data every calculation needs (line, edge and yield files, McMaster fits) once,
// so that the calculation threads only read them. False after a box titled procName.
bool LoadCalculationData(const MatrixEnv& env, const std::string& procName) {
  return guard(env.Out, procName, [&] {
    for (ElementFile file : {ElementFile::Edge, ElementFile::Line, ElementFile::Yield})
      ReadElementRecord(env.Xray.ElementFiles, env.ProgramPath, file, 26);
    // The McMaster fits: any look-up reads ABSORB.DAT into the cache.
    return AbsorbGetMAC(env, 26, 6.4f).has_value();
  });
}

// The failures of env go to out (whose last box names a refused template).
Binaries PrepareBinaries(const MatrixEnv& env, FailureReport& out, const MeasuredKRatioFile& file) {
  Binaries b;
  std::map<std::tuple<int, int, int>, int> index;
  for (const MeasuredKRatio& row : file.Rows) {
    const auto key = std::make_tuple(row.EmitterZ, row.XrayLine, row.MatrixZ);
    auto found = index.find(key);
    if (found == index.end()) {
      const int boxes = out.Count;
      Sample s;
      const bool ok =
          MeasuredBinary(env, row, s) && ElementCheckElement(env, s) && ElementLoadArrays(env, s);
      b.Templates.push_back(ok ? std::optional<Sample>(std::move(s)) : std::nullopt);
      b.TemplateRefusals.push_back(ok ? "" : out.Count > boxes ? out.Last : "refused");
      found = index.emplace(key, static_cast<int>(b.Templates.size()) - 1).first;
    }
    b.TemplateOfRow.push_back(found->second);
  }
  return b;
}

// The row's record in s (a record of the calculation thread, reused from row to row): the
// template with the row's fractions, beam energy and take-off angle, then the line check
// (the line must be excited). False after the check's box.
bool LoadBinary(const MatrixEnv& env, const Sample& binary, const MeasuredKRatio& row, Sample& s) {
  s = binary;
  ApplyMeasurement(row, s);
  return ElementCheckXray(env, 1, s);
}

// k of the emitting element of the binary in s, with the normalised fractions of the
// measurement (the set-up and passes of a standard calculation, refusing by channel), on
// the thread's own working record zaf; env reports to out.
EvaluationRow CalculateBinary(const MatrixEnv& env, FailureReport& out, ZafState& zaf,
                              const Sample& binary, const MeasuredKRatio& row, Sample& s) {
  EvaluationRow r;
  const int boxes = out.Count;
  bool ok =
      LoadBinary(env, binary, row, s) && ZAFSetupAndPurePass(env, zaf, s, ZafVariant::Standard);
  if (ok) {
    zaf.Total = 1.0f;
    zaf.Concentration[1] = zaf.MassFraction[1] = row.MassFraction;
    zaf.Concentration[2] = zaf.MassFraction[2] = 1.0f - row.MassFraction;
    ok = ZAFSamplePass(env, zaf) && ZAFCombineFactors(env, zaf, 1, kProc);
  }
  r.Overvoltage = zaf.Overvoltage[1];
  if (!ok) {
    r.Refused = true;
    r.Refusal = out.Count > boxes ? out.Last : "not calculated";
  } else if (!zaf.Refusal[1].empty()) {
    r.Refused = true;
    r.Refusal = zaf.Refusal[1];
  } else {
    r.KCalculated = zaf.KRatio[1];
    r.Ratio = zaf.KRatio[1] / row.KMeasured;
  }
  return r;
}

}  // namespace

void ApplyMeasurement(const MeasuredKRatio& row, Sample& s) {
  s.WeightPercents[1] = 100.0f * row.MassFraction;
  s.WeightPercents[2] = 100.0f * (1.0f - row.MassFraction);
  s.KiloVolts = row.KiloVolts;
  s.TakeOff = row.TakeOff;
  for (int c = 1; c <= 2; ++c) {
    s.ElementKiloVolts[c] = row.KiloVolts;
    s.ElementTakeOff[c] = row.TakeOff;
  }
}

bool MeasuredBinary(const ChemEnv& env, const MeasuredKRatio& row, Sample& s) {
  if (!InitSample(env.Out, s)) return false;
  s.ChannelCount = 2;
  s.ElementSymbols[1] = env.Chem.ElementTable[row.EmitterZ].Symbol;
  s.ElementSymbols[2] = env.Chem.ElementTable[row.MatrixZ].Symbol;
  s.XrayLines[1] = ZafLineSymbol(row.XrayLine);
  StandardPrepareLoaded(env, s);
  s.AnalyzedChannelCount = 1;
  s.XrayLines[2].clear();
  ApplyMeasurement(row, s);
  return true;
}

std::vector<EvaluationSelection> EvaluationSelections(const ZafOptions& current,
                                                      EvaluationSet set) {
  std::vector<EvaluationSelection> list;
  auto add = [&](int preset, int mac) {
    ZafOptions o = current;
    o.CorrectionMethod = ZafMethod::ZafOrPhiRhoZ;
    if (preset >= 0) {
      o.ZafSelection = static_cast<int16_t>(preset);
      ApplyZafPreset(o, preset);
    }
    if (mac > 0) o.MACTypeFlag = static_cast<int16_t>(mac);
    list.push_back({SelectionLabel(o), o});
  };
  const int firstPreset = 1, lastPreset = ZafListLast(ZafList::Preset);
  const int firstMac = ZafListFirst(ZafList::MacType), lastMac = ZafListLast(ZafList::MacType);
  switch (set) {
    case EvaluationSet::Current:
      add(-1, 0);
      break;
    case EvaluationSet::AllPresets:
      for (int p = firstPreset; p <= lastPreset; ++p) add(p, 0);
      break;
    case EvaluationSet::AllMacTables:
      for (int m = firstMac; m <= lastMac; ++m) add(-1, m);
      break;
    case EvaluationSet::Grid:
      for (int p = firstPreset; p <= lastPreset; ++p)
        for (int m = firstMac; m <= lastMac; ++m) add(p, m);
      break;
  }
  return list;
}

EvaluationSummary SummariseRatios(const std::vector<EvaluationRow>& rows) {
  EvaluationSummary s;
  std::vector<double> ratios;
  for (const EvaluationRow& r : rows) {
    if (r.Refused) {
      ++s.Refused;
      continue;
    }
    ratios.push_back(r.Ratio);
  }
  s.N = static_cast<int>(ratios.size());
  if (ratios.empty()) return s;
  double sum = 0.0;
  for (double r : ratios) sum += r;
  s.Mean = sum / s.N;
  double squares = 0.0;
  int within2 = 0, within5 = 0, within10 = 0;
  for (double r : ratios) {
    squares += (r - s.Mean) * (r - s.Mean);
    const double deviation = std::fabs(r - 1.0);
    within2 += deviation <= 0.02;
    within5 += deviation <= 0.05;
    within10 += deviation <= 0.10;
  }
  s.StandardDeviation = s.N > 1 ? std::sqrt(squares / (s.N - 1)) : 0.0;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t half = ratios.size() / 2;
  s.Median = ratios.size() % 2 ? ratios[half] : 0.5 * (ratios[half - 1] + ratios[half]);
  s.Within2 = static_cast<double>(within2) / s.N;
  s.Within5 = static_cast<double>(within5) / s.N;
  s.Within10 = static_cast<double>(within10) / s.N;
  return s;
}

bool EvaluateCorrections(const MatrixEnv& env, const MeasuredKRatioFile& file,
                         const std::vector<EvaluationSelection>& selections,
                         EvaluationResult& result, int threads) {
  result = EvaluationResult{};
  result.Selections = selections;
  const auto start = std::chrono::steady_clock::now();

  // The data every thread reads: element files and McMaster fits once into the program's
  // context, each MAC table once, the binaries prepared once (they do not depend on the
  // selection).
  if (!LoadCalculationData(env, kProc)) return false;
  std::map<int, MacTableCache> tables;
  const bool loaded = guard(env.Out, kProc, [&] {
    for (const EvaluationSelection& s : selections) {
      const int flag = s.Options.MACTypeFlag;
      if (!tables.contains(flag)) tables[flag] = ReadMacTable(env, flag);
    }
    return true;
  });
  if (!loaded) return false;
  // Every thread reads the same data and owns its working record, sample and report; the
  // MAC tables, McMaster fits and element files are loaded, so nothing writes to them.
  auto macsOf = [&](const ZafOptions& o) {
    return MacSource{tables.at(o.MACTypeFlag), env.Macs.McMaster, env.Macs.EmpiricalMacs,
                     env.Macs.OverridesActive};
  };
  // A refused combination is refused by the program for every calculation.
  FailureReport checks;
  for (const EvaluationSelection& s : selections) {
    if (!ZAFCheckOptionCombination(CalculationEnv(env, s.Options, macsOf(s.Options), checks, false),
                                   kProc)) {
      env.Out.warning(kProc, s.Label + ": " + checks.Last);
      return false;
    }
  }

  const int rowCount = static_cast<int>(file.Rows.size());
  const Binaries binaries =
      PrepareBinaries(CalculationEnv(env, env.Options, env.Macs, checks, false), checks, file);

  result.Rows.assign(selections.size(), std::vector<EvaluationRow>(file.Rows.size()));
  const int chunksPerSelection = (rowCount + kChunkRows - 1) / kChunkRows;
  const int chunkCount = chunksPerSelection * static_cast<int>(selections.size());
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::max(1, std::min(threads, chunkCount));
  result.Threads = threads;

  std::atomic<int> nextChunk{0};
  std::atomic<int> chunksDone{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  int running = threads;

  auto work = [&] {
    FailureReport out;
    auto zaf = std::make_unique<ZafState>();  // reused: no allocation per calculation
    Sample binary;
    for (int chunk = nextChunk++; chunk < chunkCount && !stop; chunk = nextChunk++) {
      const int sel = chunk / chunksPerSelection;
      const ZafOptions& options = selections[sel].Options;
      const MatrixEnv w = CalculationEnv(env, options, macsOf(options), out, false);
      const int first = (chunk % chunksPerSelection) * kChunkRows;
      const int last = std::min(rowCount, first + kChunkRows);
      for (int r = first; r < last && !stop; ++r) {
        const int t = binaries.TemplateOfRow[r];
        if (!binaries.Templates[t]) {
          result.Rows[sel][r].Refused = true;
          result.Rows[sel][r].Refusal = binaries.TemplateRefusals[t];
          continue;
        }
        result.Rows[sel][r] =
            CalculateBinary(w, out, *zaf, *binaries.Templates[t], file.Rows[r], binary);
      }
      ++chunksDone;
    }
    std::lock_guard lock(mutex);
    if (--running == 0) finished.notify_all();
  };

  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);

  env.Out.progressBegin();
  const int total = rowCount * static_cast<int>(selections.size());
  {
    std::unique_lock lock(mutex);
    while (running > 0) {
      finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; });
      if (running == 0) break;
      lock.unlock();
      const int done = std::min(total, chunksDone.load() * kChunkRows);
      env.Out.progress("Evaluating " + Format(done, kAlign5) + " of " + Format(total, kAlign5) +
                       " k-ratios...");
      if (env.Out.cancelled()) stop = true;
      lock.lock();
    }
  }
  for (std::thread& t : pool) t.join();
  env.Out.progressEnd();
  if (stop) return false;

  for (const auto& rows : result.Rows) result.Summaries.push_back(SummariseRatios(rows));
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

}  // namespace korvant
