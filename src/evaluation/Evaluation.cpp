#include "evaluation/Evaluation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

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

// The measured binary as a standard record: the emitting element analysed, the matrix
// element an absorber without a line (so a line of it that the beam cannot excite never
// refuses the row). Element data filled on the preparing context.
std::optional<Sample> PrepareBinary(Context& ctx, const MeasuredKRatio& row) {
  Sample s;
  if (!InitSample(ctx.ui, s)) return std::nullopt;
  s.ChannelCount = 2;
  s.ElementSymbols[1] = ctx.chem.ElementTable[row.EmitterZ].Symbol;
  s.ElementSymbols[2] = ctx.chem.ElementTable[row.MatrixZ].Symbol;
  s.XrayLines[1] = ZafLineSymbol(row.XrayLine);
  s.WeightPercents[1] = 100.0f * row.MassFraction;
  s.WeightPercents[2] = 100.0f * (1.0f - row.MassFraction);
  StandardPrepareLoaded(ctx, s);
  s.AnalyzedChannelCount = 1;
  s.XrayLines[2].clear();
  s.KiloVolts = row.KiloVolts;
  s.TakeOff = row.TakeOff;
  for (int c = 1; c <= 2; ++c) {
    s.ElementKiloVolts[c] = row.KiloVolts;
    s.ElementTakeOff[c] = row.TakeOff;
  }
  if (!ElementGetData(ctx, s)) return std::nullopt;
  return s;
}

// k of the emitting element of a prepared binary on a calculation context, with the
// normalised fractions of the measurement (the set-up and passes of a standard
// calculation, refusing by channel).
EvaluationRow CalculateBinary(Context& ctx, const Sample& prepared, const MeasuredKRatio& row) {
  EvaluationRow r;
  Sample s = prepared;
  ZafState& zaf = ctx.matrix.Zaf;
  const int boxes = ctx.ui.boxesShown();
  bool ok = ZAFSetupAndPurePass(ctx, zaf, s, ZafVariant::Standard);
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
  for (const EvaluationSelection& s : selections) {
    // A refused combination is refused by the program for every calculation.
    auto check = MakeCalculationContext(ctx);
    check->ctx.matrix.Options = s.Options;
    if (!ZAFCheckOptionCombination(check->ctx, kProc)) {
      ctx.ui.warning(kProc, s.Label + ": " + check->ui.lastBox());
      return false;
    }
  }

  const int rowCount = static_cast<int>(file.Rows.size());
  std::vector<std::optional<Sample>> prepared(file.Rows.size());
  std::vector<std::string> preparationRefusals(file.Rows.size());
  {
    auto prep = MakeCalculationContext(ctx);
    for (int r = 0; r < rowCount; ++r) {
      const int boxes = prep->ui.boxesShown();
      prepared[r] = PrepareBinary(prep->ctx, file.Rows[r]);
      if (!prepared[r])
        preparationRefusals[r] = prep->ui.boxesShown() > boxes ? prep->ui.lastBox() : "refused";
    }
  }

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
        if (!prepared[r]) {
          out.Refused = true;
          out.Refusal = preparationRefusals[r];
          continue;
        }
        out = CalculateBinary(w, *prepared[r], file.Rows[r]);
      }
      ++chunksDone;
    }
    std::lock_guard lock(mutex);
    if (--running == 0) finished.notify_all();
  };

  // The contexts are made here, on the thread that owns ctx.
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(work, MakeCalculationContext(ctx));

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
  result.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

}  // namespace korvant
