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
#include "core/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Sample.h"
#include "db/StandardStore.h"
#include "evaluation/CalculationContext.h"
#include "matrix/MassAbsorption.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafStd.h"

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

Binaries PrepareBinaries(Context& ctx, const MeasuredKRatioFile& file) {
  Binaries b;
  std::map<std::tuple<int, int, int>, int> index;
  for (const MeasuredKRatio& row : file.Rows) {
    const auto key = std::make_tuple(row.EmitterZ, row.XrayLine, row.MatrixZ);
    auto found = index.find(key);
    if (found == index.end()) {
      const int boxes = ctx.ui.boxesShown();
      Sample s;
      const bool ok =
          MeasuredBinary(ctx, row, s) && ElementCheckElement(ctx, s) && ElementLoadArrays(ctx, s);
      b.Templates.push_back(ok ? std::optional<Sample>(std::move(s)) : std::nullopt);
      b.TemplateRefusals.push_back(ok                            ? ""
                                   : ctx.ui.boxesShown() > boxes ? ctx.ui.lastBox()
                                                                 : "refused");
      found = index.emplace(key, static_cast<int>(b.Templates.size()) - 1).first;
    }
    b.TemplateOfRow.push_back(found->second);
  }
  return b;
}

// The row's record in s (a record of the calculation thread, reused from row to row): the
// template with the row's fractions, beam energy and take-off angle, then the line check
// (the line must be excited). False after the check's box.
bool LoadBinary(Context& ctx, const Sample& binary, const MeasuredKRatio& row, Sample& s) {
  s = binary;
  ApplyMeasurement(row, s);
  return ElementCheckXray(ctx, 1, s);
}

// k of the emitting element of the binary in s on a calculation context, with the
// normalised fractions of the measurement (the set-up and passes of a standard
// calculation, refusing by channel).
EvaluationRow CalculateBinary(Context& ctx, const Sample& binary, const MeasuredKRatio& row,
                              Sample& s) {
  EvaluationRow r;
  ZafState& zaf = ctx.matrix.Zaf;
  const int boxes = ctx.ui.boxesShown();
  bool ok =
      LoadBinary(ctx, binary, row, s) && ZAFSetupAndPurePass(ctx, zaf, s, ZafVariant::Standard);
  if (ok) {
    zaf.Total = 1.0f;
    zaf.Concentration[1] = zaf.MassFraction[1] = row.MassFraction;
    zaf.Concentration[2] = zaf.MassFraction[2] = 1.0f - row.MassFraction;
    ok = ZAFSamplePass(ctx, zaf) && ZAFCombineFactors(ctx, zaf, 1, kProc);
  }
  r.Overvoltage = zaf.Overvoltage[1];
  if (!ok) {
    r.Refused = true;
    r.Refusal = ctx.ui.boxesShown() > boxes ? ctx.ui.lastBox() : "not calculated";
  } else if (!zaf.Refusal[1].empty()) {
    r.Refused = true;
    r.Refusal = zaf.Refusal[1];
  } else {
    r.KCalculated = zaf.KRatio[1];
    r.Ratio = zaf.KRatio[1] / row.KMeasured;
  }
  // Nothing of a calculation thread goes to a log.
  ctx.app.LogBuffer.clear();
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

bool MeasuredBinary(Context& ctx, const MeasuredKRatio& row, Sample& s) {
  if (!InitSample(ctx.ui, s)) return false;
  s.ChannelCount = 2;
  s.ElementSymbols[1] = ctx.chem.ElementTable[row.EmitterZ].Symbol;
  s.ElementSymbols[2] = ctx.chem.ElementTable[row.MatrixZ].Symbol;
  s.XrayLines[1] = ZafLineSymbol(row.XrayLine);
  StandardPrepareLoaded(ctx, s);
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
    o.CorrectionMethod = 0;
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

bool EvaluateCorrections(Context& ctx, const MeasuredKRatioFile& file,
                         const std::vector<EvaluationSelection>& selections,
                         EvaluationResult& result, int threads) {
  result = EvaluationResult{};
  result.Selections = selections;
  const auto start = std::chrono::steady_clock::now();

  // The data every thread reads: element files and McMaster fits once into the program's
  // context, each MAC table once, the binaries prepared once (they do not depend on the
  // selection).
  if (!LoadCalculationData(ctx, kProc)) return false;
  std::map<int, MacTableCache> tables;
  const bool loaded = guard(ctx.ui, kProc, [&] {
    for (const EvaluationSelection& s : selections) {
      const int flag = s.Options.MACTypeFlag;
      if (!tables.contains(flag)) tables[flag] = ReadMacTable(ctx, flag);
    }
    return true;
  });
  if (!loaded) return false;
  // A refused combination is refused by the program for every calculation.
  auto check = MakeCalculationContext(ctx);
  for (const EvaluationSelection& s : selections) {
    check->ctx.matrix.Options = s.Options;
    if (!ZAFCheckOptionCombination(check->ctx, kProc)) {
      ctx.ui.warning(kProc, s.Label + ": " + check->ui.lastBox());
      return false;
    }
  }

  const int rowCount = static_cast<int>(file.Rows.size());
  const Binaries binaries = PrepareBinaries(check->ctx, file);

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

  auto work = [&](std::unique_ptr<CalculationContext> worker) {
    Context& w = worker->ctx;
    Sample binary;  // reused: no allocation per calculation
    int currentSelection = -1;
    for (int chunk = nextChunk++; chunk < chunkCount && !stop; chunk = nextChunk++) {
      const int sel = chunk / chunksPerSelection;
      if (sel != currentSelection) {
        currentSelection = sel;
        w.matrix.Options = selections[sel].Options;
        w.matrix.MacTable = tables.at(selections[sel].Options.MACTypeFlag);
      }
      const int first = (chunk % chunksPerSelection) * kChunkRows;
      const int last = std::min(rowCount, first + kChunkRows);
      for (int r = first; r < last && !stop; ++r) {
        EvaluationRow& out = result.Rows[sel][r];
        const int t = binaries.TemplateOfRow[r];
        if (!binaries.Templates[t]) {
          out.Refused = true;
          out.Refusal = binaries.TemplateRefusals[t];
          continue;
        }
        out = CalculateBinary(w, *binaries.Templates[t], file.Rows[r], binary);
      }
      ++chunksDone;
    }
    std::lock_guard lock(mutex);
    if (--running == 0) finished.notify_all();
  };

  // The contexts are made here, on the thread that owns ctx.
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work, MakeCalculationContext(ctx));

  ctx.ui.statusShow();
  const int total = rowCount * static_cast<int>(selections.size());
  {
    std::unique_lock lock(mutex);
    while (running > 0) {
      finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; });
      if (running == 0) break;
      lock.unlock();
      const int done = std::min(total, chunksDone.load() * kChunkRows);
      ctx.ui.statusSetText("Evaluating " + Format(done, kAlign5) + " of " + Format(total, kAlign5) +
                           " k-ratios...");
      ctx.ui.pumpEvents();
      if (ctx.ui.statusCancelled()) stop = true;
      lock.lock();
    }
  }
  for (std::thread& t : pool) t.join();
  ctx.ui.statusHide();
  if (stop) return false;

  for (const auto& rows : result.Rows) result.Summaries.push_back(SummariseRatios(rows));
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

}  // namespace korvant
