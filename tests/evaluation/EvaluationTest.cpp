// The evaluation of the matrix corrections against measured k-ratios: the file reader, the
// statistics, the calculation on several threads against the ordinary standard
// calculation, and the physics against Pouchou and Pichoir's 826 measurements.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <utility>

#include "evaluation/Evaluation.h"
#include "evaluation/MeasuredKRatios.h"
#include "forms/MainFixture.h"
#include "forms/StanForm.h"
#include "matrix/ZafOptions.h"

namespace korvant::test {
namespace {

struct EvaluationFixture : testing::Test {
  MainProgram program;
  void SetUp() override { program.startWithDefaultDb(); }
  Context& ctx() { return program.ctx; }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = program.dir.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  MeasuredKRatioFile Pouchou() {
    const auto file = EvaluateReadKRatios(ctx(), program.home() + "POUCHOU.DAT");
    EXPECT_TRUE(file.has_value()) << testing::PrintToString(program.ui.boxLines());
    return file.value_or(MeasuredKRatioFile{});
  }
  ZafOptions Preset(int preset, int mac) {
    ZafOptions o = ctx().matrix.Options;
    o.ZafSelection = static_cast<int16_t>(preset);
    ApplyZafPreset(o, preset);
    o.MACTypeFlag = static_cast<int16_t>(mac);
    return o;
  }
};

TEST_F(EvaluationFixture, ReadsTheExampleFileWithEveryMeasurement) {
  const MeasuredKRatioFile file = Pouchou();
  ASSERT_EQ(file.Rows.size(), 826u);
  // The first and the last measurement of the compilation, as written there.
  const MeasuredKRatio& first = file.Rows.front();
  EXPECT_EQ(first.EmitterZ, 13);
  EXPECT_EQ(first.XrayLine, 1);
  EXPECT_EQ(first.MatrixZ, 26);
  EXPECT_FLOAT_EQ(first.KiloVolts, 20.0f);
  EXPECT_FLOAT_EQ(first.TakeOff, 52.5f);
  EXPECT_FLOAT_EQ(first.MassFraction, 0.241f);
  EXPECT_FLOAT_EQ(first.KMeasured, 0.124f);
  EXPECT_NE(file.Title.find("Pouchou and Pichoir"), std::string::npos);
  int mLines = 0, lLines = 0;
  for (const MeasuredKRatio& r : file.Rows) {
    mLines += r.XrayLine >= 5;
    lLines += r.XrayLine == 3 || r.XrayLine == 4;
  }
  EXPECT_EQ(mLines, 169);  // 133 ma + 36 mb in the compilation
  EXPECT_EQ(lLines, 308);  // 288 la + 20 lb
}

TEST_F(EvaluationFixture, RefusesLinesThatAreNotMeasurements) {
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"\"Xx\", \"ka\", \"Fe\", 20, 40, .5, .5", "unknown element Xx"},
      {"\"Al\", \"kc\", \"Fe\", 20, 40, .5, .5", "unknown X-ray line kc"},
      {"\"Al\", \"ka\", \"Al\", 20, 40, .5, .5", "the emitting element is the matrix element"},
      {"\"Al\", \"ka\", \"Fe\", 20, 40, 1.5, .5", "mass fraction not between 0 and 1"},
      {"\"Al\", \"ka\", \"Fe\", 20, 95, .5, .5", "take-off angle out of range"},
      {"\"Al\", \"ka\", \"Fe\", 0, 40, .5, .5", "beam energy out of range"},
      {"\"Al\", \"ka\", \"Fe\", 20, 40, .5, 0", "k-ratio out of range"},
      {"\"Al\", \"ka\", \"Fe\", 20, 40, .5", "seven fields expected"},
      {"\"Al\", \"ka\", \"Fe\", 20, 40, .5, .5, 7", "more than seven fields"},
  };
  for (const auto& c : cases) {
    const std::string path =
        Write("bad.dat", "\"title\"\r\n\"Fe\", \"ka\", \"Ni\", 20, 40, .5, .45\r\n\r\n" +
                             std::string(c.line) + "\r\n");
    program.ui.boxes.clear();
    EXPECT_FALSE(EvaluateReadKRatios(ctx(), path)) << c.line;
    ASSERT_EQ(program.ui.boxes.size(), 1u) << c.line;
    EXPECT_EQ(program.ui.boxes[0].title, "EvaluateReadKRatios");
    EXPECT_NE(program.ui.boxes[0].text.find("Line 4 of"), std::string::npos)
        << program.ui.boxes[0].text;
    EXPECT_NE(program.ui.boxes[0].text.find(c.why), std::string::npos) << program.ui.boxes[0].text;
  }
  program.ui.boxes.clear();
  EXPECT_FALSE(EvaluateReadKRatios(ctx(), Write("empty.dat", "\"only a title\"\n\n")));
  EXPECT_NE(program.ui.boxes.at(0).text.find("holds no measured k-ratios"), std::string::npos);
  program.ui.boxes.clear();
  EXPECT_FALSE(EvaluateReadKRatios(ctx(), program.dir.file("missing.dat")));
  EXPECT_NE(program.ui.boxes.at(0).text.find("was not found"), std::string::npos);
  // A folder or a device is refused by what it is, and an endless one is never read.
  for (const auto& [path, says] :
       {std::pair<std::string, std::string>{program.dir.path(), "is a folder"},
        {"/dev/zero", "is not a regular file"}}) {
    program.ui.boxes.clear();
    EXPECT_FALSE(EvaluateReadKRatios(ctx(), path));
    ASSERT_EQ(program.ui.boxes.size(), 1u) << path;
    EXPECT_NE(program.ui.boxes[0].text.find(path + ": it " + says), std::string::npos)
        << program.ui.boxes[0].text;
  }
}

TEST(EvaluationSummary, StatisticsOfTheCalculatedRows) {
  std::vector<EvaluationRow> rows;
  for (float r : {1.0f, 1.01f, 0.97f, 1.08f, 0.85f}) rows.push_back({0.5f, r, 2.0f, false, ""});
  rows.push_back({0.0f, 0.0f, 0.0f, true, "refused"});
  const EvaluationSummary s = SummariseRatios(rows);
  EXPECT_EQ(s.N, 5);
  EXPECT_EQ(s.Refused, 1);
  EXPECT_NEAR(s.Mean, 0.982, 1e-6);
  // Sample standard deviation (n - 1) of the five ratios.
  EXPECT_NEAR(s.StandardDeviation, std::sqrt(0.028280 / 4.0), 1e-6);
  EXPECT_NEAR(s.Median, 1.0, 1e-6);
  EXPECT_NEAR(s.Within2, 2.0 / 5.0, 1e-12);
  EXPECT_NEAR(s.Within5, 3.0 / 5.0, 1e-12);
  EXPECT_NEAR(s.Within10, 4.0 / 5.0, 1e-12);
  rows.push_back({0.5f, 1.02f, 2.0f, false, ""});  // even count: mean of the middle two
  EXPECT_NEAR(SummariseRatios(rows).Median, 1.005, 1e-6);
}

TEST(EvaluationSelections, SetsOfSelections) {
  ZafOptions current;
  current.ZafSelection = 0;
  current.AbsorptionOption = 12;
  current.MACTypeFlag = 2;
  EXPECT_EQ(EvaluationSelections(current, EvaluationSet::Current).size(), 1u);
  const auto presets = EvaluationSelections(current, EvaluationSet::AllPresets);
  ASSERT_EQ(presets.size(), 10u);
  EXPECT_EQ(presets[8].Options.AbsorptionOption, 12);
  EXPECT_EQ(presets[8].Options.MACTypeFlag, 2);
  EXPECT_EQ(presets[8].Label, "Pouchou and Pichoir - Full / CITZMU");
  const auto macs = EvaluationSelections(current, EvaluationSet::AllMacTables);
  ASSERT_EQ(macs.size(), 5u);
  EXPECT_EQ(macs[3].Label, "Individual selections / MAC30");
  EXPECT_EQ(macs[3].Options.AbsorptionOption, 12);
  EXPECT_EQ(EvaluationSelections(current, EvaluationSet::Grid).size(), 50u);
}

// The evaluation gives, on any number of threads, the k-ratio that the listing of the same
// binary as a standard gives.
TEST_F(EvaluationFixture, ThreadsAgreeWithTheListingOfTheBinary) {
  MeasuredKRatioFile file = Pouchou();
  file.Rows.resize(60);
  const std::vector<EvaluationSelection> selections{{"PAP", Preset(9, 4)},
                                                    {"Gaussian", Preset(8, 4)}};
  EvaluationResult one, two;
  ASSERT_TRUE(EvaluateCorrections(ctx(), file, selections, one, 1));
  ASSERT_TRUE(EvaluateCorrections(ctx(), file, selections, two, 2));
  EXPECT_EQ(two.Threads, 2);
  for (std::size_t s = 0; s < selections.size(); ++s)
    for (std::size_t r = 0; r < file.Rows.size(); ++r) {
      EXPECT_EQ(one.Rows[s][r].Refused, two.Rows[s][r].Refused);
      EXPECT_EQ(one.Rows[s][r].KCalculated, two.Rows[s][r].KCalculated) << s << " " << r;
    }

  // Row 13 (Al ka in B at 4 kV, take-off 40) listed as a calculated composition.
  const MeasuredKRatio& m = file.Rows[12];
  ASSERT_EQ(m.EmitterZ, 13);
  ctx().matrix.Options = selections[0].Options;
  Sample s;
  ASSERT_TRUE(MeasuredBinary(ctx(), m, s));
  EXPECT_EQ(s.AnalyzedChannelCount, 1);
  EXPECT_EQ(s.XrayLines[2], "");
  ASSERT_TRUE(StanFormCalculateSample(ctx(), program.form, s))
      << testing::PrintToString(program.ui.boxLines());
  // The listing scales k by the total, which here is the sum of the two fractions.
  const float total = s.WeightPercents[1] / 100.0f + s.WeightPercents[2] / 100.0f;
  EXPECT_NEAR(program.form.Display.Tables.StdKRatios[1], one.Rows[0][12].KCalculated * total,
              1e-6f);
  EXPECT_NEAR(one.Rows[0][12].Ratio, one.Rows[0][12].KCalculated / m.KMeasured, 1e-6);
}

TEST_F(EvaluationFixture, CancelStopsTheEvaluation) {
  MeasuredKRatioFile file = Pouchou();
  program.ui.cancelAfterPumps = 0;
  EvaluationResult result;
  const auto grid = EvaluationSelections(ctx().matrix.Options, EvaluationSet::Grid);
  EXPECT_FALSE(EvaluateCorrections(ctx(), file, grid, result));
  EXPECT_TRUE(result.Summaries.empty());
}

TEST_F(EvaluationFixture, MissingMacTableIsRefused) {
  std::filesystem::remove(program.dir.file("MACJTA.DAT"));
  const auto macs = EvaluationSelections(ctx().matrix.Options, EvaluationSet::AllMacTables);
  EvaluationResult result;
  EXPECT_FALSE(EvaluateCorrections(ctx(), Pouchou(), macs, result));
  EXPECT_EQ(program.ui.boxes.back().title, "EvaluateCorrections");
  EXPECT_NE(program.ui.boxes.back().text.find("MACJTA.DAT"), std::string::npos);
}

// The physics against measurement: Pouchou and Pichoir's own models with Heinrich's MACs
// reproduce their compilation (they report about 1 % mean and 2 to 3 % scatter), the
// default preset less closely. The whole grid is printed for the manual.
TEST_F(EvaluationFixture, CorrectionsAgainstTheMeasuredCompilation) {
  const MeasuredKRatioFile file = Pouchou();
  const auto grid = EvaluationSelections(ctx().matrix.Options, EvaluationSet::Grid);
  EvaluationResult result;
  ASSERT_TRUE(EvaluateCorrections(ctx(), file, grid, result));
  std::printf("%-58s %5s %7s %7s %7s\n", "selection", "n", "refused", "mean", "sd");
  for (std::size_t s = 0; s < grid.size(); ++s)
    std::printf("%-58s %5d %7d %7.4f %7.4f\n", grid[s].Label.c_str(), result.Summaries[s].N,
                result.Summaries[s].Refused, result.Summaries[s].Mean,
                result.Summaries[s].StandardDeviation);
  std::printf("%d threads, %.3f s\n", result.Threads, result.Seconds);
  auto summary = [&](int preset, int mac) {
    return result.Summaries[static_cast<std::size_t>((preset - 1) * 5 + mac - 1)];
  };
  for (int preset : {9, 10}) {
    const EvaluationSummary s = summary(preset, 4);
    EXPECT_NEAR(s.Mean, 1.0, 0.01) << "preset " << preset;
    EXPECT_LT(s.StandardDeviation, 0.025) << "preset " << preset;
    EXPECT_GT(s.N, 800) << "preset " << preset;
  }
  const EvaluationSummary d = summary(1, 4);
  EXPECT_NEAR(d.Mean, 1.0, 0.02);
  EXPECT_LT(d.StandardDeviation, 0.05);
}

// A benchmark (ctest label benchmark) on this machine's cores: the whole grid, MAC tables
// read and binaries prepared included (the target is under 2 s), and one selection (under
// 50 ms), timed and printed; every run gives the summaries of the first.
struct EvaluationBenchmark : EvaluationFixture {};

TEST_F(EvaluationBenchmark, GridAndCurrentSelection) {
  const MeasuredKRatioFile file = Pouchou();
  // Best wall time of runs runs, and the processor time (every thread) of that set of runs.
  auto measure = [&](const std::vector<EvaluationSelection>& selections, int runs) {
    EvaluationResult result, first;
    double best = 1e9;
    const std::clock_t cpu = std::clock();
    for (int run = 0; run < runs; ++run) {
      ASSERT_TRUE(EvaluateCorrections(ctx(), file, selections, result));
      best = std::min(best, result.Seconds);
      if (run == 0) first = result;
      ASSERT_EQ(result.Summaries.size(), selections.size());
      for (std::size_t s = 0; s < selections.size(); ++s) {
        EXPECT_EQ(result.Summaries[s].N, first.Summaries[s].N) << selections[s].Label;
        EXPECT_DOUBLE_EQ(result.Summaries[s].Mean, first.Summaries[s].Mean) << selections[s].Label;
      }
    }
    const double cpuPerRun = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC / runs;
    std::printf("%zu calculations: best %.1f ms wall, %.1f ms processor time per run, %d threads\n",
                selections.size() * file.Rows.size(), 1000 * best, 1000 * cpuPerRun,
                result.Threads);
  };
  measure(EvaluationSelections(ctx().matrix.Options, EvaluationSet::Grid), 3);
  measure(EvaluationSelections(ctx().matrix.Options, EvaluationSet::Current), 10);
}

}  // namespace
}  // namespace korvant::test
