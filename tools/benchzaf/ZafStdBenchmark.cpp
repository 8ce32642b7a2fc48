// Time of one standard k-factor calculation (ZAFStd) of a ten-element oxide standard (a
// basalt glass, oxygen by stoichiometry) once the data files are loaded, for three presets.
// Usage: bench_zafstd [--home PROGRAM_FOLDER] [benchmark options]
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/ChemState.h"
#include "chem/Element.h"
#include "core/AnalysisRecord.h"
#include "core/ListInput.h"
#include "core/TerminalUi.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafOptions.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafStd.h"
#include "xray/Crystals.h"

namespace {

using namespace korvant;

std::string gHome = KORVANT_BENCH_HOME;

// Discards the log (the benchmark measures the calculation, not the log window).
class NullSink : public LogSink {
 public:
  void append(const std::string&) override {}
  std::size_t length() const override { return 0; }
  void trimFront(std::size_t) override {}
};

struct Oxide {
  const char* symbol;
  float percent;  // element weight %
  int cations, oxygens;
};

// BCR-2-like basalt: SiO2 54.1, TiO2 2.26, Al2O3 13.5, FeO 12.4, MnO 0.2, MgO 3.6, CaO 7.1,
// Na2O 3.2, K2O 1.8, P2O5 0.35 (oxide weight %), as element weight %.
const Oxide kBasalt[] = {{"Si", 25.29f, 1, 2}, {"Ti", 1.355f, 1, 2}, {"Al", 7.145f, 2, 3},
                         {"Fe", 9.639f, 1, 1}, {"Mn", 0.155f, 1, 1}, {"Mg", 2.171f, 1, 1},
                         {"Ca", 5.074f, 1, 1}, {"Na", 2.374f, 2, 1}, {"K", 1.494f, 2, 1},
                         {"P", 0.1527f, 2, 5}};

struct Setup {
  TerminalUi ui{std::cerr};
  Context ctx{ui};
  NullSink sink;
  Sample standard;
  Sample sample;
  AnalysisRecord results;
  StandardResultTables tables;
  ZafState zaf;

  explicit Setup(int preset) {
    ctx.logSink = &sink;
    ctx.app.ProgramPath = gHome + "/";
    InitXraySymbols(ctx.chem);
    auto crystals = ListInput::open(ctx.app.ProgramPath + "CRYSTALS.DAT");
    auto elements = ListInput::open(ctx.app.ProgramPath + kElementsFileName);
    if (!crystals || !elements || !InitCrystals(ui, *crystals, ctx.xray.Crystals) ||
        !InitElements(ui, *elements, ctx.xray.Crystals, ctx.chem)) {
      std::cerr << "Cannot read the element table of " << gHome << "\n";
      std::exit(1);
    }
    ctx.matrix.Options.ZafSelection = static_cast<int16_t>(preset);
    ApplyZafPreset(ctx.matrix.Options, preset);
    standard.Number = 1;
    standard.Type = 1;
    standard.KiloVolts = 15;
    standard.TakeOff = 40;
    standard.OxideOrElemental = 1;
    int c = 0;
    for (const Oxide& o : kBasalt) {
      ++c;
      standard.ElementSymbols[c] = o.symbol;
      standard.XrayLines[c] = "ka";
      standard.WeightPercents[c] = o.percent;
      standard.NumCations[c] = static_cast<int16_t>(o.cations);
      standard.NumOxygens[c] = static_cast<int16_t>(o.oxygens);
      standard.StandardAssignments[c] = 1;
    }
    standard.AnalyzedChannelCount = standard.ChannelCount = static_cast<int16_t>(c);
    sample = standard;
    InitStandardTables(tables);
    // The first calculation loads the data files (element files, MAC table) into memory.
    if (!ZAFStd(ctx, zaf, 1, results, tables, sample, standard)) std::exit(1);
  }
};

void BM_ZAFStd(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  const MatrixEnv env = s.ctx;  // the explicit inputs, viewed once
  for (auto _ : state) {
    const bool ok = ZAFStd(env, s.zaf, 1, s.results, s.tables, s.sample, s.standard);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("ZAFStd failed");
  }
  state.SetLabel(ZafCaption(ZafList::Preset, static_cast<int>(state.range(0))));
}

// The physical terms alone (pure pass, sample pass, factors) on the record the set-up of
// the first calculation left, without the set-up (element data, MAC matrix) and reports.
void BM_ZAFPasses(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  ZafState& zaf = s.zaf;
  // Normalised fractions as in the calculation; every pass recomputes what it reads.
  for (int i = 1; i <= zaf.ElementCount; ++i) zaf.MassFraction[i] /= zaf.Total;
  const MatrixEnv env = s.ctx;
  for (auto _ : state) {
    bool ok = ZAFPurePass(env, zaf) && ZAFSamplePass(env, zaf);
    for (int i = 1; ok && i <= zaf.AnalyzedCount; ++i)
      ok = ZAFCombineFactors(env, zaf, i, "ZAFStd");
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("terms failed");
  }
  state.SetLabel(ZafCaption(ZafList::Preset, static_cast<int>(state.range(0))));
}

BENCHMARK(BM_ZAFStd)->Arg(1)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZAFPasses)->Arg(1)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) {
      gHome = argv[++i];
      continue;
    }
    args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
