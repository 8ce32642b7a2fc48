// korvant-stddb-bench: times StandardGetMDBIndex on a database of 1000 standards and
// StandardGetMDBStandard of one standard of it (10 element rows each), each call opening
// and closing the file as a single read does, and inside a StandardReadSession as the
// listing and the export read. Prints min / median / mean per call.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <vector>

#include "BuildUi.h"
#include "app/Context.h"
#include "core/Sample.h"
#include "core/Sqlite.h"
#include "db/StandardDatabase.h"
#include "db/StandardStore.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStandards = 1000;

template <class F>
void Time(const char* what, int repeats, F&& call) {
  std::vector<double> ms;
  for (int i = 0; i < repeats; ++i) {
    const auto t0 = Clock::now();
    if (!call()) {
      std::fprintf(stderr, "%s failed\n", what);
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-42s %5d calls  min %8.3f ms  median %8.3f ms  mean %8.3f ms\n", what, repeats,
              ms.front(), ms[ms.size() / 2],
              std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size());
}

}  // namespace

int main() {
  using namespace korvant;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("korvant-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  BuildUi ui;
  Context ctx(ui);
  ctx.app.ProgramPath = (dir / "").string();
  if (!StandardOpenNewFile(ctx, (dir / "BENCH.MDB").string())) return 1;
  {
    // 1000 standards of 10 element rows, written in one transaction.
    Database db(ctx.db.DatabasePath, OpenMode::ReadWrite);
    LocalTransaction tx(db);
    Statement st = db.prepare(
        "INSERT INTO Standard (Numbers, Names, Descriptions, DisplayAsOxideFlags) VALUES (?, ?, ?, "
        "-1)");
    Statement el = db.prepare(
        "INSERT INTO Element (Number, Symbol, Percent, NumCat, NumOxd) VALUES (?, ?, ?, 1, 1)");
    const char* symbols[] = {"si", "al", "fe", "mg", "ca", "na", "k", "ti", "mn", "o"};
    for (int n = 1; n <= kStandards; ++n) {
      st.bindInt16(1, n, "Numbers")
          .bindText(2, "Standard " + std::to_string(n))
          .bindText(3, "A description of standard " + std::to_string(n) + " with its provenance")
          .run();
      st.reset();
      for (const char* s : symbols) {
        el.bindInt16(1, n, "Number").bindText(2, s).bindSingle(3, 10.0f, "Percent").run();
        el.reset();
      }
    }
    tx.commit();
  }
  std::printf("database: %s (1000 standards, 10 element rows each)\n", ctx.db.DatabasePath.c_str());
  Time("StandardGetMDBIndex (1000 standards)", 200,
       [&] { return StandardGetMDBIndex(ctx) && ctx.db.StandardIndex.Count == kStandards; });
  Sample sample;
  Time("StandardGetMDBStandard (one standard)", 2000,
       [&] { return StandardGetMDBStandard(ctx, 500, sample) && sample.ChannelCount == 10; });
  {
    StandardReadSession reading(ctx);
    Time("StandardGetMDBStandard (in a read session)", 2000,
         [&] { return StandardGetMDBStandard(ctx, 500, sample) && sample.ChannelCount == 10; });
  }
  ListModel list;
  Time("StandardLoadList (1000 entries)", 200, [&] { return StandardLoadList(ctx, list); });
  fs::remove_all(dir);
  return ui.failed ? 1 : 0;
}
