// Speed of Find and Match on a generated database of 10,000 standards of ten elements each
// (100,000 Element rows). The figures are printed; the checks allow ten times the targets
// (Match under 100 ms, Find under 10 ms) so that a loaded test machine does not fail them,
// while a search that opened the database once per standard (seconds) still would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

double Milliseconds(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

TEST(SearchBenchmark, MatchAndFindOnTenThousandStandards) {
  MainProgram p;
  const std::string path = p.startWithNewDb("BIG.MDB");
  const int candidates = Generate(path);
  EXPECT_FALSE(StandardGetMDBIndex(p.ctx));  // the index keeps the first 1000
  EXPECT_EQ(p.ctx.db.StandardIndex.Count, 1000);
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
  ListModel list;
  std::vector<FoundStandard> found;
  double match = 1e9;
  for (int run = 0; run < 3; ++run) {
    p.ui.statusTexts.clear();
    match = std::min(match, Milliseconds([&] {
                       ASSERT_TRUE(MatchSearchDatabase(p.ctx, unknown, 40.0f, list, found))
                           << testing::PrintToString(p.ui.boxLines());
                     }));
  }
  const std::size_t checked = p.ui.statusTexts.size();

  EXPECT_EQ(checked, static_cast<std::size_t>(candidates));
  EXPECT_TRUE(p.ui.boxes.empty()) << testing::PrintToString(p.ui.boxLines());

  double findAll = 1e9, findRange = 1e9;
  ListModel all, range;
  for (int run = 0; run < 3; ++run) {
    findAll = std::min(findAll, Milliseconds([&] {
                         ASSERT_TRUE(StandardFindStandard(p.ctx, "fe", 0.0f, 100.0f, all, found));
                       }));
    findRange =
        std::min(findRange, Milliseconds([&] {
                   ASSERT_TRUE(StandardFindStandard(p.ctx, "cr", 5.0f, 15.0f, range, found));
                 }));
  }
  std::printf("Match, ten-element unknown, %zu standards checked, %d listed: %.1f ms\n", checked,
              list.count(), match);
  std::printf("Find fe 0-100: %d rows listed: %.1f ms\n", all.count(), findAll);
  std::printf("Find cr 5-15: %d rows listed: %.1f ms\n", range.count(), findRange);
  EXPECT_LT(match, 1000.0);
  EXPECT_LT(findRange, 100.0);
}

}  // namespace
}  // namespace korvant::test
