// Speed of Find and Match on a generated database of 10,000 standards of ten elements each
// (100,000 Element rows), a benchmark (ctest label benchmark): the figures are printed (the
// targets are Match under 100 ms and Find under 10 ms with the file held) and the searches
// checked; a search that opened the database once per standard took seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <numeric>
#include <random>

#include "core/Sqlite.h"
#include "forms/MainFixture.h"
#include "search/FindStandards.h"
#include "search/MatchStandards.h"

namespace korvant::test {
namespace {

constexpr int kStandards = 10000;
constexpr int kElementsEach = 10;

// Standards 1..10000 of ten elements drawn from the 30 most common in minerals and alloys,
// weight percents summing to 100. Returns how many hold one of the first ten of the pool.
int Generate(const std::string& path) {
  static const char* kPool[] = {"o",  "si", "al", "fe", "ca", "na", "k",  "mg", "ti", "mn",
                                "p",  "s",  "cl", "f",  "c",  "cr", "ni", "co", "cu", "zn",
                                "ba", "sr", "zr", "ce", "la", "pb", "ag", "au", "mo", "w"};
  std::mt19937 random(17);
  Database db(path, OpenMode::ReadWrite);
  LocalTransaction t(db);
  Statement standard = db.prepare(
      "INSERT INTO \"Standard\" (\"Numbers\", \"Names\", \"Descriptions\", "
      "\"DisplayAsOxideFlags\") VALUES (?, ?, '', 0)");
  Statement element = db.prepare(
      "INSERT INTO \"Element\" (\"Number\", \"Symbol\", \"Percent\", \"NumCat\", \"NumOxd\") "
      "VALUES (?, ?, ?, 1, 0)");
  std::vector<int> pool(std::size(kPool));
  int withFirstTen = 0;
  for (int n = 1; n <= kStandards; ++n) {
    standard.bindInt16(1, n, "Numbers").bindText(2, "Generated " + std::to_string(n)).run();
    standard.reset();
    std::iota(pool.begin(), pool.end(), 0);
    std::shuffle(pool.begin(), pool.end(), random);
    if (std::any_of(pool.begin(), pool.begin() + kElementsEach, [](int e) { return e < 10; }))
      ++withFirstTen;
    float weights[kElementsEach], sum = 0.0f;
    for (float& w : weights) sum += w = std::uniform_real_distribution<float>(1.0f, 20.0f)(random);
    for (int e = 0; e < kElementsEach; ++e) {
      element.bindInt16(1, n, "Number")
          .bindText(2, kPool[pool[static_cast<std::size_t>(e)]])
          .bindSingle(3, weights[e] * 100.0f / sum, "Percent")
          .run();
      element.reset();
    }
  }
  t.commit();
  return withFirstTen;
}

// Wall and processor time of the fastest of three runs, in milliseconds. The processor time
// shows what the search costs when the test machine is busy with other work.
struct Timing {
  double Wall = 1e9;
  double Cpu = 1e9;
};
Timing Measure(const std::function<void()>& body) {
  Timing best;
  for (int run = 0; run < 3; ++run) {
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    const auto w0 = std::chrono::steady_clock::now();
    body();
    const auto w1 = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    best.Wall = std::min(best.Wall, std::chrono::duration<double, std::milli>(w1 - w0).count());
    best.Cpu = std::min(best.Cpu, (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6);
  }
  return best;
}

TEST(SearchBenchmark, MatchAndFindOnTenThousandStandards) {
  MainProgram p;
  const std::string path = p.startWithNewDb("BIG.MDB");
  const int candidates = Generate(path);
  EXPECT_TRUE(StandardGetMDBIndex(p.ctx));
  EXPECT_EQ(p.ctx.db.StandardIndex.Count, kStandards);
  p.ui.boxes.clear();

  const Sample unknown = StandardOf(p.ctx, 0, "unknown",
                                    {{"o", 40.0f},
                                     {"si", 20.0f},
                                     {"al", 8.0f},
                                     {"fe", 7.0f},
                                     {"ca", 6.0f},
                                     {"na", 5.0f},
                                     {"k", 4.0f},
                                     {"mg", 4.0f},
                                     {"ti", 3.0f},
                                     {"mn", 3.0f}});
  ListModel list, all, range;
  std::vector<FoundStandard> found;
  ElementRowsCache rows;
  auto match = [&](ElementRowsCache& cache) {
    p.ui.statusTexts.clear();
    ASSERT_TRUE(MatchSearchDatabase(p.ctx, unknown, 40.0f, list, found, cache))
        << testing::PrintToString(p.ui.boxLines());
  };
  auto find = [&](ElementRowsCache& cache, const char* symbol, float low, float high,
                  ListModel& into) {
    ASSERT_TRUE(StandardFindStandard(p.ctx, symbol, low, high, into, found, cache));
  };
  // First search of the file (it is read), then searches of the file held in memory.
  const Timing matchFirst = Measure([&] {
    ElementRowsCache fresh;
    match(fresh);
  });
  const Timing findFirst = Measure([&] {
    ElementRowsCache fresh;
    find(fresh, "cr", 5.0f, 15.0f, range);
  });
  match(rows);
  const Timing matchHeld = Measure([&] { match(rows); });
  const Timing findAll = Measure([&] { find(rows, "fe", 0.0f, 100.0f, all); });
  const Timing findRange = Measure([&] { find(rows, "cr", 5.0f, 15.0f, range); });
  EXPECT_EQ(rows.reads(), 1);
  EXPECT_EQ(p.ui.statusTexts.size(), static_cast<std::size_t>(candidates));
  EXPECT_TRUE(p.ui.boxes.empty()) << testing::PrintToString(p.ui.boxLines());

  auto print = [](const char* what, int listed, const Timing& t) {
    std::printf("%-44s %5d listed: %7.1f ms (processor %6.1f ms)\n", what, listed, t.Wall, t.Cpu);
  };
  print("Match, ten elements, first search", list.count(), matchFirst);
  print("Match, ten elements, file held", list.count(), matchHeld);
  print("Find cr 5-15, first search", range.count(), findFirst);
  print("Find cr 5-15, file held", range.count(), findRange);
  print("Find fe 0-100, file held", all.count(), findAll);
}

}  // namespace
}  // namespace korvant::test
