// Throughput and memory of a long run: a generated file of ten-oxide points against a
// five-phase group of two to four standards per phase. A benchmark (ctest label benchmark,
// left out of the suite), also run by hand with
//   build/tests/test_modal --gtest_filter='*Benchmark*'
// (KORVANT_MODAL_POINTS sets the number of points, default 1,000,000; the target is
// 100,000 points a second of processor time).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>

#include "ModalFixture.h"

namespace korvant::test {
namespace {

// Counts what the log window would receive and keeps none of it.
class CountingSink : public LogSink {
 public:
  void append(const std::string& batch) override {
    characters += batch.size();
    ++batches;
  }
  std::size_t length() const override { return 0; }
  void trimFront(std::size_t) override {}
  std::size_t characters = 0;
  std::size_t batches = 0;
};

long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Oxide analyses around a plagioclase, clinopyroxene, orthopyroxene, olivine and garnet,
// with 1 % relative scatter.
void WritePoints(const std::string& path, long count) {
  const double base[5][10] = {{53, 0, 29.5, 0, 0.5, 0, 0.1, 12, 4.5, 0.3},
                              {51.5, 0.6, 3, 0.3, 8, 0.2, 15, 21, 0.4, 0},
                              {55, 0.2, 1.5, 0.2, 12, 0.3, 29, 1.5, 0, 0},
                              {39, 0, 0, 0, 20, 0.3, 40.5, 0.2, 0, 0},
                              {40, 0.1, 22.5, 0.1, 20, 1, 12, 5, 0, 0}};
  std::mt19937 rng(7);
  std::normal_distribution<double> scatter(1.0, 0.01);
  std::ofstream out(path, std::ios::binary);
  out << "SiO2, TiO2, Al2O3, Cr2O3, FeO, MnO, MgO, CaO, Na2O, K2O\n";
  char line[160];
  for (long i = 0; i < count; ++i) {
    const double* b = base[i % 5];
    int n = 0;
    for (int k = 0; k < 10; ++k)
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%s%.3f",
                         k ? " " : "", b[k] * scatter(rng));
    out << line << '\n';
  }
}

TEST(ModalBenchmark, MillionPointsFivePhases) {
  MainProgram program;
  program.startWithDefaultDb();
  CountingSink sink;
  program.ctx.logSink = &sink;
  ModalGroup group;
  ModalInitGroup(ModalGroupDefaults{}, group);
  group.GroupNumber = 1;
  group.GroupName = "Benchmark";
  const std::vector<std::pair<const char*, std::vector<int16_t>>> phases = {
      {"Plagioclase", {550, 551, 552}},
      {"Clinopyroxene", {452, 453}},
      {"Orthopyroxene", {450, 451}},
      {"Olivine", {400, 401, 402}},
      {"Garnet", {405, 406, 407, 408}}};
  for (const auto& [name, standards] : phases) {
    const auto p = idx(++group.NumberOfPhases);
    group.PhaseNames[p] = name;
    for (int16_t s : standards) group.StandardNumbers[p][idx(++group.NumberOfStandards[p])] = s;
  }

  const char* env = std::getenv("KORVANT_MODAL_POINTS");
  const long large = env ? std::atol(env) : 1000000;
  for (const long count : {large / 10, large}) {
    const std::string in = program.dir.file("bench.dat"), out = program.dir.file("bench.out");
    WritePoints(in, count);
    const long rssBefore = MaxRssKb();
    const std::clock_t cpu0 = std::clock();
    const auto wall0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(ModalStartModal(program.ctx, group, in, out));
    const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::printf(
        "%ld points: %.2f s CPU (%.0f points/s), %.2f s wall; peak RSS %ld KB (before "
        "the run %ld KB); log %zu characters in %zu batches\n",
        count, cpu, count / cpu, wall, MaxRssKb(), rssBefore, sink.characters, sink.batches);
    EXPECT_GT(sink.characters, static_cast<std::size_t>(count) * 100);
  }
}

}  // namespace
}  // namespace korvant::test
