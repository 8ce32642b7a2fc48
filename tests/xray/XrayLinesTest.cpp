#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>

#include "chem/ElementLines.h"
#include "core/Format.h"
#include "core/Sqlite.h"
#include "forms/MainFixture.h"
#include "support/ScriptedUi.h"
#include "xray/ElementFiles.h"
#include "xray/XrayLines.h"

namespace korvant {
namespace {

using test::MainProgram;
using test::TempDir;

const std::string kShipped = std::string(KORVANT_TEST_HOME) + "/XRAY.MDB";

// A small XRAY.MDB of the shipped layout, filled by the test and written on path().
class Fixture {
 public:
  void add(int z, int order, const std::string& symbol, const std::string& line, bool edge,
           float lambda, float intensity) {
    std::string padded = line;
    padded.resize(8, ' ');
    rows_.push_back({.AtomNum = static_cast<int16_t>(z),
                     .Order = static_cast<int16_t>(order),
                     .Symbol = symbol,
                     .Line = padded,
                     .AbsEdge = edge ? "ABS" : "",
                     .Reference = "TEST",
                     .Lambda = lambda,
                     .Energy = static_cast<float>(12.39854 * order / lambda),
                     .Intensity = intensity});
  }
  std::string path() {
    const std::string file = dir_.file("XRAY.MDB");
    std::filesystem::remove(file);
    Database db(file, OpenMode::Create);
    db.exec(
        "CREATE TABLE \"Xray\" (\"XrayAtomNum\" SMALLINT, \"XrayOrder\" SMALLINT, \"XraySymbol\" "
        "VARCHAR(2), \"XrayLine\" VARCHAR(8), \"XrayAbsEdge\" VARCHAR(3), \"XrayReference\" "
        "VARCHAR(5), \"XrayLambda\" FLOAT, \"XrayEnergy\" FLOAT, \"XrayIntensity\" FLOAT)");
    LocalTransaction t(db);
    Statement st = db.prepare("INSERT INTO \"Xray\" VALUES (?,?,?,?,?,?,?,?,?)");
    for (const XrayRow& r : rows_) {
      st.bindInt16(1, r.AtomNum, "z").bindInt16(2, r.Order, "order").bindText(3, r.Symbol);
      st.bindText(4, r.Line).bindText(5, r.AbsEdge).bindText(6, r.Reference);
      st.bindSingle(7, r.Lambda, "l").bindSingle(8, r.Energy, "e").bindSingle(9, r.Intensity, "i");
      st.run();
      st.reset();
    }
    t.commit();
    return file;
  }

 private:
  TempDir dir_;
  std::vector<XrayRow> rows_;
};

std::vector<std::string> Names(const XrayQueryResult& r) {
  std::vector<std::string> names;
  for (const XrayRow& row : r.Rows) names.push_back(row.Symbol + " " + row.Line);
  return names;
}

TEST(XrayDatabase, ShippedTableHasExactlyTheFieldsOfTheLineDatabase) {
  Database db(kShipped, OpenMode::ReadOnly);
  Statement st = db.prepare("PRAGMA table_info(\"Xray\")");
  std::vector<std::string> columns;
  while (st.step()) columns.push_back(st.columnText(1) + " " + st.columnText(2));
  EXPECT_EQ(columns,
            (std::vector<std::string>{
                "XrayAtomNum SMALLINT", "XrayOrder SMALLINT", "XraySymbol VARCHAR(2)",
                "XrayLine VARCHAR(8)", "XrayAbsEdge VARCHAR(3)", "XrayReference VARCHAR(5)",
                "XrayLambda FLOAT", "XrayEnergy FLOAT", "XrayIntensity FLOAT"}));
  Statement bad = db.prepare(
      "SELECT count(*) FROM \"Xray\" WHERE \"XrayAtomNum\" NOT BETWEEN 3 AND 100 OR "
      "\"XrayOrder\" NOT BETWEEN 1 AND 10 OR \"XrayLambda\" > 200 OR length(\"XrayLine\") <> 8 OR "
      "abs(\"XrayEnergy\" * \"XrayLambda\" / \"XrayOrder\" - 12.39854) > 1e-4 OR "
      "(\"XrayAbsEdge\" = 'ABS' AND \"XrayOrder\" <> 1) OR \"XrayIntensity\" > 100");
  ASSERT_TRUE(bad.step());
  EXPECT_EQ(bad.columnInt64(0), 0);
}

// The relative intensity of a line of an element in first order.
float Intensity(Database& db, int z, const std::string& line) {
  Statement st = db.prepare(
      "SELECT \"XrayIntensity\" FROM \"Xray\" WHERE \"XrayAtomNum\" = ? AND \"XrayOrder\" = 1 AND "
      "trim(\"XrayLine\") = ?");
  st.bindInt16(1, z, "z").bindText(2, line);
  return st.step() ? st.columnSingle(0) : -1.0f;
}

TEST(XrayDatabase, RelativeIntensitiesAgreeWithPublishedRatios) {
  Database db(kShipped, OpenMode::ReadOnly);
  // Ka2/Ka1 close to 1/2 (the 2p1/2 : 2p3/2 occupancy); Kb1/Ka1 of Fe 0.13-0.17; Ag Lb1/La1
  // and Au Mb/Ma within the spread of the published tables.
  EXPECT_NEAR(Intensity(db, 26, "Ka2") / Intensity(db, 26, "Ka1"), 0.51, 0.03);
  EXPECT_NEAR(Intensity(db, 29, "Ka2") / Intensity(db, 29, "Ka1"), 0.51, 0.03);
  const float feKb = Intensity(db, 26, "Kb1") / Intensity(db, 26, "Ka1");
  EXPECT_GT(feKb, 0.13f);
  EXPECT_LT(feKb, 0.17f);
  const float agLb = Intensity(db, 47, "Lb1") / Intensity(db, 47, "La1");
  EXPECT_GT(agLb, 0.35f);
  EXPECT_LT(agLb, 0.60f);
  const float auMb = Intensity(db, 79, "Mb") / Intensity(db, 79, "Ma");
  EXPECT_GT(auMb, 0.45f);
  EXPECT_LT(auMb, 0.70f);
  EXPECT_FLOAT_EQ(Intensity(db, 26, "Ka1"), 100.0f);
  EXPECT_FLOAT_EQ(Intensity(db, 82, "La1"), 100.0f);
}

// Every M line of an element belongs to the one M family. For Ce to Sm xraylib has no rates
// for Ma and Mb, so its other M5 and M4 rates share out the whole decay: the Mz lines came
// out as strong as Ma (Nd Mz1 100). On the family's one scale Ma is the strongest M line and
// Mz1, Mz2 are minor lines, as for Gd and Au, whose rates are all tabulated.
TEST(XrayDatabase, MLinesOfTheLightLanthanidesAreOneFamily) {
  Database db(kShipped, OpenMode::ReadOnly);
  for (int z : {58, 59, 60, 61, 62, 64, 79}) {
    SCOPED_TRACE(z);
    EXPECT_FLOAT_EQ(Intensity(db, z, "Ma"), 100.0f);
    EXPECT_LT(Intensity(db, z, "Mz1") / Intensity(db, z, "Ma"), 0.25f);
    EXPECT_LT(Intensity(db, z, "Mz2") / Intensity(db, z, "Ma"), 0.25f);
    EXPECT_LT(Intensity(db, z, "Mg") / Intensity(db, z, "Ma"), 0.25f);
  }
}

// The table rows that make up each analytical line of XLINE.DAT (the unresolved doublets
// are weighted by their intensities).
const std::map<int, std::vector<std::string>> kComponents = {
    {1, {"Ka1", "Ka2", "Ka"}}, {2, {"Kb1", "Kb3"}}, {3, {"La1", "La2"}}, {4, {"Lb1"}},
    {5, {"Ma", "Ma2"}},        {6, {"Mb"}}};

TEST(XrayDatabase, AnalyticalLinesAgreeWithXlineToThePrintedDigits) {
  Database db(kShipped, OpenMode::ReadOnly);
  ElementFileCache cache;
  int compared = 0;
  for (int z = 3; z <= 100; ++z) {
    const auto record =
        ReadElementRecord(cache, std::string(KORVANT_TEST_HOME) + "/", ElementFile::Line, z);
    for (const auto& [line, names] : kComponents) {
      const float ev = record[static_cast<std::size_t>(line - 1)];
      if (ev <= 0.0f || 12398.54f / ev > 200.0f) continue;  // Li Ka lies beyond 200 A
      double sum = 0.0, weight = 0.0;
      for (const std::string& name : names) {
        Statement st = db.prepare(
            "SELECT \"XrayEnergy\", \"XrayIntensity\" FROM \"Xray\" WHERE \"XrayAtomNum\" = ? AND "
            "\"XrayOrder\" = 1 AND trim(\"XrayLine\") = ? AND \"XrayAbsEdge\" = ''");
        st.bindInt16(1, z, "z").bindText(2, name);
        while (st.step()) {
          sum += static_cast<double>(st.columnSingle(0)) * st.columnSingle(1);
          weight += st.columnSingle(1);
        }
      }
      ASSERT_GT(weight, 0.0) << "Z " << z << " line " << line;
      // The emission table prints "##.00000" keV: within half its last digit, and within
      // the resolution of the single-precision fields above 64 keV.
      EXPECT_NEAR(sum / weight, ev / 1000.0, 0.5e-5 + 2.0e-7 * ev / 1000.0)
          << "Z " << z << " line " << line;
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

// A foreign or damaged XRAY.MDB is refused by name instead of listing nothing, and an
// intensity no float holds is refused when read instead of doubling a threshold forever.
TEST(XrayQueryDatabase, RefusesATableItCannotRead) {
  const struct {
    const char* sql;  // applied to a one-line database
    const char* says;
  } cases[] = {
      {"CREATE TABLE x3 AS SELECT XrayAtomNum, XrayOrder, XraySymbol FROM Xray; DROP TABLE Xray; "
       "ALTER TABLE x3 RENAME TO Xray",
       "cannot be used: the column Xray.XrayLine is missing"},
      {"DELETE FROM Xray", "holds no X-ray lines"},
      {"UPDATE Xray SET XrayLambda = 'ten'",
       "cannot be used: 1 of its lines hold something other than a number"},
      {"UPDATE Xray SET XrayIntensity = 1e39",
       "out of range for the single-precision field XrayIntensity"},
  };
  const XrayQuery query{
      .Edges = false, .MinimumIntensity = 0.5f, .KiloVolts = 15.0f, .Start = 1.0f, .Stop = 20.0f};
  for (const auto& c : cases) {
    Fixture f;
    f.add(26, 1, "Fe", "Ka1", false, 9.9f, 50.0f);
    const std::string path = f.path();
    {
      Database db(path, OpenMode::ReadWrite);
      db.exec(c.sql);
    }
    try {
      XrayQueryDatabase(path, query);
      ADD_FAILURE() << c.sql;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

TEST(XrayQueryDatabase, RangeIsOpenAndEitherWayRound) {
  Fixture f;
  f.add(26, 1, "Fe", "Ka1", false, 9.8f, 50.0f);  // at the start: not listed
  f.add(26, 2, "Fe", "Kb1", false, 9.9f, 10.0f);
  f.add(14, 1, "Si", "Ka1", false, 10.0f, 1.0f);
  f.add(82, 1, "Pb", "Ma", false, 10.1f, 100.0f);  // at the stop: not listed
  f.add(82, 1, "Pb", "M5", true, 9.95f, 0.0f);
  const XrayQuery forward{
      .Edges = false, .MinimumIntensity = 0.5f, .KiloVolts = 15.0f, .Start = 9.8f, .Stop = 10.1f};
  XrayQuery reversed = forward;
  std::swap(reversed.Start, reversed.Stop);
  const auto a = XrayQueryDatabase(f.path(), forward);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"Fe Kb1     ", "Si Ka1     "}));
  EXPECT_EQ(Names(XrayQueryDatabase(f.path(), reversed)), Names(a));

  XrayQuery edges = forward;
  edges.Edges = true;
  edges.MinimumIntensity = 5.0f;  // the edge is listed whatever its intensity; Si is not
  EXPECT_EQ(Names(XrayQueryDatabase(f.path(), edges)),
            (std::vector<std::string>{"Fe Kb1     ", "Pb M5      "}));

  XrayQuery lowVoltage = forward;
  lowVoltage.KiloVolts = 1.25f;  // Fe Kb1 in order 2 needs 2.5 keV
  EXPECT_EQ(Names(XrayQueryDatabase(f.path(), lowVoltage)),
            (std::vector<std::string>{"Si Ka1     "}));
}

TEST(XrayQueryDatabase, ThresholdDoublesUntilFewerThanAThousandRows) {
  Fixture f;
  // 600 weak lines (intensity 1), 500 of intensity 3 and 10 strong ones (50).
  for (int k = 0; k < 1110; ++k)
    f.add(26, 1, "Fe", "L" + std::to_string(k), false, 1.0f + k * 0.001f,
          k < 600    ? 1.0f
          : k < 1100 ? 3.0f
                     : 50.0f);
  const auto r = XrayQueryDatabase(
      f.path(),
      {.Edges = false, .MinimumIntensity = 0.5f, .KiloVolts = 50.0f, .Start = 0.5f, .Stop = 3.0f});
  EXPECT_FLOAT_EQ(r.Threshold, 2.0f);  // 0.5 and 1 keep 1110 rows, 2 leaves 510
  EXPECT_EQ(r.Rows.size(), 510u);
}

TEST(XrayQueryDatabase, EdgesAloneOverTheCapGiveTheFirst999RowsInTableOrder) {
  Fixture f;
  f.add(26, 1, "Fe", "Ka1", false, 1.5f, 100.0f);
  for (int k = 0; k < 1200; ++k)
    f.add(30 + k % 60, 1, "Zn", "E" + std::to_string(k), true, 2.0f + k * 0.001f, 0.0f);
  const auto r = XrayQueryDatabase(
      f.path(),
      {.Edges = true, .MinimumIntensity = 1.0f, .KiloVolts = 50.0f, .Start = 0.5f, .Stop = 5.0f});
  ASSERT_EQ(r.Rows.size(), 999u);
  EXPECT_GT(r.Threshold, 100.0f);  // stopped once above the largest intensity
  EXPECT_EQ(r.Rows.front().Line, "E0      ");
  EXPECT_EQ(r.Rows.back().Line, "E998    ");
}

TEST(XrayListEntry, FixedPositionsReadBack) {
  XrayRow row{.AtomNum = 26,
              .Order = 2,
              .Symbol = "Fe",
              .Line = "Kb1     ",
              .AbsEdge = "",
              .Reference = "XRL4",
              .Lambda = 3.51333f,
              .Energy = 7.058f,
              .Intensity = 13.46f};
  const std::string entry = XrayListEntry(row);
  EXPECT_EQ(entry.substr(0, 17), "Fe Kb1      II  \t");
  EXPECT_EQ(entry.substr(17, 8), AutoFormatColumn(3.51333f));
  EXPECT_EQ(entry.substr(44, 3), "   ");
  EXPECT_EQ(entry.substr(47), "\tXRL4");
  const auto f = XrayParseEntry(entry);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Symbol, "Fe");
  EXPECT_EQ(f->Line, "Kb1");
  EXPECT_EQ(f->Order, 2);
  EXPECT_FLOAT_EQ(f->Lambda, std::stof(AutoFormatColumn(3.51333f)));
  EXPECT_FLOAT_EQ(f->Intensity, std::stof(AutoFormatColumn(13.46f)));

  row.Order = 1;
  row.AbsEdge = "ABS";
  const std::string first = XrayListEntry(row);
  EXPECT_EQ(first.substr(12, 4), "    ");
  EXPECT_EQ(first.substr(44, 3), "ABS");
  EXPECT_EQ(XrayParseEntry(first)->Order, 1);
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The whole range of the shipped table with every intensity and the edges: the cap thins it.
const XrayQuery kWholeTable{
    .Edges = true, .MinimumIntensity = 0.005f, .KiloVolts = 50.0f, .Start = 0.5f, .Stop = 200.0f};

TEST(XrayQueryDatabase, WholeShippedTableIsThinnedUnderTheCap) {
  const XrayQueryResult r = XrayQueryDatabase(kShipped, kWholeTable);
  EXPECT_LT(r.Rows.size(), 1000u);
  EXPECT_GT(r.Threshold, kWholeTable.MinimumIntensity);
}

// A benchmark (ctest label benchmark): the time of that load, printed.
TEST(XrayQueryBenchmark, FullTableLoad) {
  XrayQueryDatabase(kShipped, kWholeTable);  // file in the page cache
  // The best of twenty loads: other processes of a shared machine only ever add time.
  double cpu = 1e9, wall = 1e9;
  XrayQueryResult r;
  for (int k = 0; k < 20; ++k) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    r = XrayQueryDatabase(kShipped, kWholeTable);
    cpu = std::min(cpu, ThreadCpuMs() - cpuStart);
    wall = std::min(
        wall, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
  }
  std::cout << "[ benchmark ] full-table load (best of 20): " << cpu << " ms CPU, " << wall
            << " ms wall, " << r.Rows.size() << " rows, threshold " << r.Threshold << "\n";
  EXPECT_LT(r.Rows.size(), 1000u);
  EXPECT_GT(r.Threshold, kWholeTable.MinimumIntensity);
}

class KevLambda : public ::testing::Test {
 protected:
  void SetUp() override { p.start(std::nullopt); }
  MainProgram p;
};

TEST_F(KevLambda, LineEnergyAndWavelengthOrItsRefusal) {
  const auto fe = XrayGetKevLambda(p.ctx, "Fe", "ka");
  ASSERT_TRUE(fe);
  EXPECT_NEAR(fe->Kev, 6.3995f, 0.001f);
  EXPECT_NEAR(fe->Lambda, 12.39854f / fe->Kev, 1e-4f);
  const auto deflt = XrayGetKevLambda(p.ctx, " FE ", "");  // the element's default line
  ASSERT_TRUE(deflt);
  EXPECT_FLOAT_EQ(deflt->Kev, fe->Kev);

  const struct {
    const char* symbol;
    const char* line;
    std::string message;
  } refusals[] = {
      {"Xx", "ka", "Invalid element symbol"},
      {"Fe", "kc", "Invalid xray symbol"},
      {"H", "ka", "No x-ray data found in " + p.home() + "XLINE.DAT for H ka"},
  };
  for (const auto& r : refusals) {
    p.ui.boxes.clear();
    EXPECT_FALSE(XrayGetKevLambda(p.ctx, r.symbol, r.line));
    EXPECT_EQ(p.ui.boxLines(), std::vector<std::string>{"XrayGetKevLambda: " + r.message});
  }
}

}  // namespace
}  // namespace korvant
