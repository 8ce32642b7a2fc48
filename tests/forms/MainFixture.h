// A complete program folder for the main-road tests: the data files and the default
// standard database of the built program folder copied into a temporary folder, a scripted
// Ui, the log window kept in memory, and the main window's plain state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Context.h"
#include "app/Log.h"
#include "app/LogSinks.h"
#include "db/StandardStore.h"
#include "forms/FormMain.h"
#include "forms/GetCmp.h"
#include "support/ScriptedUi.h"

namespace korvant::test {

struct MainProgram {
  TempDir dir;
  ScriptedUi ui;
  Context ctx{ui};
  StringLogSink log;
  MainWindowState form;
  std::size_t logRead = 0;

  MainProgram() {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(KORVANT_TEST_HOME)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      if (name == "korvant-cli" || name == "korvant") continue;
      fs::copy_file(entry.path(), dir.file(name));
    }
    fs::create_directory(dir.file("UserData"));  // no example files copied
    ctx.logSink = &log;
  }

  std::string home() const { return dir.path() + "/"; }
  std::string defaultDb() const { return home() + "STANDARD.MDB"; }

  // The start-up chain with the database dialog answered by db (nullopt: cancelled).
  void start(const std::optional<std::string>& db) {
    ui.files.push_back(db);
    ASSERT_EQ(MainStartupChain(ctx, form, dir.path()), StartupResult::Complete)
        << testing::PrintToString(ui.boxLines());
    ctx.app.LogWindowBufferSize = 100000000;
    takeLog();  // the welcome banner
  }
  void startWithDefaultDb() { start(defaultDb()); }

  // A new, empty standard database named name in the program folder, made by File New
  // from the no-database state.
  std::string startWithNewDb(const std::string& name = "TEST.MDB") {
    start(std::nullopt);
    const std::string path = home() + name;
    ui.files.push_back(path);
    EXPECT_TRUE(MenuFileNew(ctx, form, {})) << testing::PrintToString(ui.boxLines());
    takeLog();
    return path;
  }

  // Log text written since the last call (CR LF line ends as the log holds them).
  std::string takeLog() {
    IODumpLog(ctx);
    if (logRead > log.text().size()) logRead = 0;  // the log window was emptied
    std::string text = log.text().substr(logRead);
    logRead = log.text().size();
    return text;
  }
  std::vector<std::string> takeLogLines() {
    const std::string text = takeLog();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  // Store a standard and rebuild the index and the list, as the commands do.
  void add(const Sample& s) {
    ASSERT_TRUE(StandardAddRecord(ctx, s)) << testing::PrintToString(ui.boxLines());
    reload();
  }
  void reload() {
    ASSERT_TRUE(StandardGetMDBIndex(ctx));
    ASSERT_TRUE(StandardLoadList(ctx, ctx.windows.StandardList));
  }

  // Select exactly these standards in the list, the first one current.
  void select(const std::vector<int>& numbers) {
    ListModel& list = ctx.windows.StandardList;
    list.clearSelection();
    list.setCurrentIndex(-1);
    for (int n : numbers) {
      const int i = list.findItemData(n);
      ASSERT_GE(i, 0) << "standard " << n << " is not in the list";
      list.setSelected(i, true);
      if (list.currentIndex() < 0) list.setCurrentIndex(i);
    }
  }
};

struct Element {
  const char* symbol;
  float percent;
  int16_t cations = 0;  // 0: the element table's default oxide
  int16_t oxygens = 0;
};

// A standard as the database stores it (symbols, weights, cations, oxygens).
inline Sample StandardOf(const Context& ctx, int16_t number, const std::string& name,
                         const std::vector<Element>& elements, bool displayAsOxide = false,
                         const std::string& description = "") {
  Sample s;
  s.Number = number;
  s.Name = name;
  s.Description = description;
  s.DisplayAsOxide = displayAsOxide ? -1 : 0;
  for (const Element& e : elements) {
    const int c = ++s.ChannelCount;
    s.ElementSymbols[c] = e.symbol;
    s.WeightPercents[c] = e.percent;
    int16_t cations = e.cations, oxygens = e.oxygens;
    if (cations == 0) {
      for (const ElementEntry& entry : ctx.chem.ElementTable)
        if (entry.Symbol == e.symbol) {
          cations = entry.DefaultCations;
          oxygens = entry.DefaultOxygens;
        }
    }
    s.NumCations[c] = cations;
    s.NumOxygens[c] = oxygens;
  }
  s.AnalyzedChannelCount = s.ChannelCount;
  return s;
}

// The two standards the golden listings add to the default database: an elemental Cu-Au
// alloy and a basaltic glass of ten elements displayed as oxides (iron as FeO).
inline Sample AlloyStandard(const Context& ctx, int16_t number) {
  return StandardOf(ctx, number, "Cu-Au alloy", {{"au", 60.05f}, {"cu", 39.93f}}, false,
                    "Au 60.05, Cu 39.93 wt%");
}
inline Sample GlassStandard(const Context& ctx, int16_t number) {
  return StandardOf(ctx, number, "Basalt glass",
                    {{"si", 25.29f},
                     {"ti", 1.35f},
                     {"al", 7.14f},
                     {"fe", 9.64f, 1, 1},
                     {"mn", 0.15f},
                     {"mg", 2.16f},
                     {"ca", 5.09f},
                     {"na", 2.34f},
                     {"k", 1.49f},
                     {"o", 44.35f}},
                    true, "Ten elements, iron as FeO");
}

// The element dialog on a row of the composition dialog: the element chosen (it brings its
// defaults), the line when given, the concentration typed, then OK. sub keeps the dialog.
inline bool EnterElement(Context& ctx, FormGetCmp& form, int row, const std::string& element,
                         const std::string& weight, const std::string& line = "",
                         FormSetCmp* sub = nullptr) {
  FormSetCmp local;
  FormSetCmp& d = sub ? *sub : local;
  if (!GetCmpSetCmpLoadElement(ctx, form, row, d)) return false;
  d.ComboElement = element;
  if (!GetCmpSetCmpUpdateCombo(ctx, form, d)) return false;
  if (!line.empty()) d.ComboXRay = line;
  d.TextComposition = weight;
  return GetCmpSetCmpSave(ctx, form, d);
}

}  // namespace korvant::test
