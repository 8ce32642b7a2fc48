// Standard store: standards between the database and the Sample record, the standard
// index and the list built from it, and what a failed write leaves behind.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "DbFixture.h"
#include "core/Sqlite.h"
#include "db/StandardStore.h"

namespace korvant::test {
namespace {

using StandardStore = DbTest;

const Sample kAlbite = MakeStandard(
    12, "Albite",
    {{"na", 8.77f, 2, 1}, {"al", 10.29f, 2, 3}, {"si", 32.13f, 1, 2}, {"o", 48.81f, 1, 0}},
    "NaAlSi3O8, ideal formula", -1);

// The stored fields of a standard (the others come from the element table and conditions).
void ExpectSameStoredFields(const Sample& got, const Sample& want) {
  EXPECT_EQ(got.Number, want.Number);
  EXPECT_EQ(got.Name, want.Name);
  EXPECT_EQ(got.Description, want.Description);
  EXPECT_EQ(got.DisplayAsOxide, want.DisplayAsOxide);
  ASSERT_EQ(got.ChannelCount, want.ChannelCount);
  for (std::size_t c = 1; c <= static_cast<std::size_t>(want.ChannelCount); ++c) {
    EXPECT_EQ(got.ElementSymbols[c], want.ElementSymbols[c]) << c;
    EXPECT_EQ(Bits(got.WeightPercents[c]), Bits(want.WeightPercents[c])) << c;
    EXPECT_EQ(got.NumCations[c], want.NumCations[c]) << c;
    EXPECT_EQ(got.NumOxygens[c], want.NumOxygens[c]) << c;
  }
}

TEST_F(StandardStore, AddThenGetFillsTheSampleFromTheRowsTableAndConditions) {
  NewDatabase();
  ctx.matrix.Conditions.KiloVolts = 20;
  ctx.matrix.Conditions.Takeoff = 52.5f;
  ctx.matrix.Conditions.BeamCurrent = 10;
  ctx.matrix.Conditions.BeamSize = 5;
  ctx.matrix.Conditions.ColumnConditionMethod = 1;
  ctx.matrix.Conditions.ColumnConditionString = "cond A";
  Add(kAlbite);
  // Channels come back in insertion order, not sorted by symbol; an unknown symbol keeps
  // no line, crystal or charge.
  Add(MakeStandard(7, " Odd  ", {{"zn", 10, 1, 1}, {"xx", 20, 1, 1}, {"al", 70, 2, 3}}));
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());

  const Sample albite = Get(12);
  ExpectSameStoredFields(albite, kAlbite);
  EXPECT_EQ(albite.Type, 1);
  EXPECT_EQ(albite.Set, 0);
  EXPECT_EQ(albite.OxideOrElemental, 2);
  EXPECT_EQ(albite.AnalyzedChannelCount, 4);
  EXPECT_EQ(albite.KiloVolts, 20.0f);
  EXPECT_EQ(albite.TakeOff, 52.5f);
  EXPECT_EQ(albite.BeamCurrent, 10.0f);
  EXPECT_EQ(albite.BeamSize, 5.0f);
  EXPECT_EQ(albite.ColumnConditionMethod, 1);
  EXPECT_EQ(albite.ColumnConditionString, "cond A");
  EXPECT_EQ(albite.XrayLines[1], "ka");
  EXPECT_EQ(albite.CrystalNames[1], "TAP");
  EXPECT_EQ(albite.Charges[1], 1.0f);
  EXPECT_EQ(albite.Charges[4], -2.0f);
  EXPECT_EQ(albite.ElementKiloVolts[4], 20.0f);
  EXPECT_EQ(albite.ElementTakeOff[4], 52.5f);
  EXPECT_EQ(albite.ElementBeamCurrent[4], 10.0f);
  EXPECT_EQ(albite.ElementBeamSize[4], 5.0f);

  const Sample odd = Get(7);
  EXPECT_EQ(odd.Name, "Odd");  // trimmed on reading
  EXPECT_EQ(odd.ElementSymbols[1], "zn");
  EXPECT_EQ(odd.ElementSymbols[2], "xx");
  EXPECT_EQ(odd.ElementSymbols[3], "al");
  EXPECT_EQ(odd.XrayLines[2], "");
  EXPECT_EQ(odd.CrystalNames[2], "");
  EXPECT_EQ(odd.Charges[2], 0.0f);
  EXPECT_EQ(odd.XrayLines[3], "ka");

  Sample missing;
  EXPECT_FALSE(StandardGetMDBStandard(ctx, 99, missing));
  EXPECT_TRUE(ui.hasBox("StandardGetMDBStandard",
                        "Standard number  99 was not found in the standard database"));
}

// (The one float that does not come back bit for bit is -0, which SQLite stores as 0.)
TEST_F(StandardStore, FloatsReadBackBitIdenticalAndTextsAreCutToTheirFields) {
  const std::string path = NewDatabase();
  Sample s = MakeStandard(1, std::string(70, 'N'), {}, std::string(300, 'D'));
  const float values[] = {0.1f,
                          33.333332f,
                          100.0f,
                          1.0e-30f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          46.0f,  // integral: SQLite keeps it as an integer on disk
                          std::nextafter(46.7435f, 100.0f)};
  for (float v : values) {
    const auto c = static_cast<std::size_t>(++s.ChannelCount);
    s.ElementSymbols[c] = "Fe3+";
    s.WeightPercents[c] = v;
  }
  Add(s);
  const Sample got = Get(1);
  EXPECT_EQ(got.Name, std::string(64, 'N'));
  EXPECT_EQ(got.Description, std::string(255, 'D'));
  ASSERT_EQ(got.ChannelCount, 8);
  for (std::size_t c = 1; c <= 8; ++c) {
    EXPECT_EQ(Bits(got.WeightPercents[c]), Bits(values[c - 1])) << c;
    EXPECT_EQ(got.ElementSymbols[c], "Fe");
  }

  // A non-finite percent never reaches the file: the add fails and writes nothing.
  Sample bad = MakeStandard(2, "Bad", {{"fe", 50, 1, 1}, {"o", NAN, 1, 0}});
  EXPECT_FALSE(StandardAddRecord(ctx, bad));
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes[0].title, "StandardAddRecord");
  EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
  EXPECT_NE(ui.boxes[0].text.find("Percent"), std::string::npos) << ui.boxes[0].text;
  RawDb db(path);
  EXPECT_EQ(db.count("Standard"), 1);
  EXPECT_EQ(db.count("Element"), 8);
  EXPECT_FALSE(ctx.db.Transactions.TransactionPending);
}

TEST_F(StandardStore, AddingAnExistingNumberIsRefusedAndWritesNothing) {
  const std::string path = NewDatabase();
  Add(kAlbite);
  Sample again = MakeStandard(12, "Other", {{"fe", 100, 1, 0}});
  EXPECT_FALSE(StandardAddRecord(ctx, again));
  EXPECT_EQ(ui.boxLines(), std::vector<std::string>{
                               "StandardAddRecord: Standard number  12 already exists in " + path});
  ExpectSameStoredFields(Get(12), kAlbite);
  EXPECT_EQ(RawDb(path).count("Element"), 4);
}

TEST_F(StandardStore, ReplaceAsksOnceAndFollowsTheAnswer) {
  const std::string path = NewDatabase();
  Add(kAlbite);
  const Sample replacement = MakeStandard(
      12, "Albite (Amelia)", {{"na", 8.6f, 2, 1}, {"k", 0.2f, 2, 1}}, "new description");
  const std::string question =
      "Are you sure that you want to replace/modify standard :\r\n 12 Albite"
      "\r\n from database :\r\n" +
      path + "?";
  struct Case {
    Answer answer;
    bool result;
  } cases[] = {{Answer::No, true}, {Answer::Cancel, false}, {Answer::Yes, true}};
  for (const Case& c : cases) {
    ui.questions.clear();
    ui.answers.push_back(c.answer);
    EXPECT_EQ(StandardReplaceRecord(ctx, replacement, asker.question()), c.result);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].title, "StandardReplaceRecord");
    EXPECT_EQ(ui.questions[0].text, question);
    if (c.answer != Answer::Yes) ExpectSameStoredFields(Get(12), kAlbite);
  }
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
  ExpectSameStoredFields(Get(12), replacement);
  RawDb db(path);
  EXPECT_EQ(db.count("Standard"), 1);
  EXPECT_EQ(db.count("Element"), 2);

  EXPECT_FALSE(StandardReplaceRecord(ctx, MakeStandard(13, "x", {}), asker.question()));
  EXPECT_TRUE(ui.hasBox("StandardReplaceRecord", "Standard number  13 is not found in " + path));
}

TEST_F(StandardStore, DeleteAsksAndFollowsTheAnswer) {
  const std::string path = NewDatabase();
  Add(kAlbite);
  Add(MakeStandard(5, "Zircon", {{"si", 15.3f, 1, 2}}));
  for (Answer a : {Answer::No, Answer::Cancel}) {
    ui.answers.push_back(a);
    EXPECT_EQ(StandardDeleteRecord(ctx, 12, asker.question()), a == Answer::No);
  }
  EXPECT_EQ(RawDb(path).count("Element"), 5);
  ui.answers.push_back(Answer::Yes);
  EXPECT_TRUE(StandardDeleteRecord(ctx, 12, asker.question()));
  ASSERT_EQ(ui.questions.size(), 3u);
  EXPECT_EQ(ui.questions[2].text,
            "Are you sure that you want to delete standard :\r\n 12 Albite\r\n"
            " from database :\r\n" +
                path + "?");
  RawDb db(path);
  EXPECT_EQ(db.scalar("SELECT group_concat(Numbers) FROM Standard"), "5");
  EXPECT_EQ(db.scalar("SELECT group_concat(DISTINCT Number) FROM Element"), "5");
  EXPECT_FALSE(StandardDeleteRecord(ctx, 12, asker.question()));
  EXPECT_TRUE(ui.hasBox("StandardDeleteRecord", "Standard number  12 was not found in " + path));
}

TEST_F(StandardStore, FortyElementRowsLoadAndAFortyFirstIsRefused) {
  const std::string path = NewDatabase();
  Sample s = MakeStandard(7, "Forty", {});
  for (int i = 1; i <= 40; ++i) {
    s.ElementSymbols[static_cast<std::size_t>(i)] = i % 2 ? "fe" : "ni";
    s.WeightPercents[static_cast<std::size_t>(i)] = 2.5f;
  }
  s.ChannelCount = 40;
  Add(s);
  EXPECT_EQ(Get(7).ChannelCount, 40);
  RawDb(path).exec("INSERT INTO Element (Number, Symbol, Percent) VALUES (7, 'cu', 1)");
  Sample got;
  EXPECT_FALSE(StandardGetMDBStandard(ctx, 7, got));
  EXPECT_EQ(ui.boxLines(),
            std::vector<std::string>{
                "StandardGetMDBStandard: Too many elements in standard number  7 in " + path});
}

// Rows written straight into the Standard table, numbers 1..n, in one transaction.
void InsertStandards(const std::string& path, int n) {
  RawDb db(path);
  db.exec("BEGIN; WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
          std::to_string(n) +
          ") INSERT INTO Standard (Numbers, Names, Descriptions, DisplayAsOxideFlags) "
          "SELECT i, 'Std ' || i, ' d' || i || ' ', 0 FROM k; COMMIT");
}

TEST_F(StandardStore, TheIndexTakesEveryNumberOfTheSixteenBitRangeAndNoStoreGoesPastIt) {
  const std::string path = NewDatabase();
  InsertStandards(path, 1001);  // past the thousand of older versions
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  EXPECT_EQ(ctx.db.StandardIndex.Count, 1001);
  EXPECT_EQ(ctx.db.StandardIndex.Rows[1001].Name, "Std 1001");
  EXPECT_EQ(ctx.db.StandardIndex.Rows[1001].Description, "d1001");
  EXPECT_EQ(StandardGetRow(ctx, 1001), 1001);
  EXPECT_EQ(StandardGetNumber(ctx), 1002);
  EXPECT_TRUE(StandardIndexComplete(ctx, "names", true));

  RawDb(path).exec("DELETE FROM Standard");
  InsertStandards(path, MaxStandards);  // 1..32767
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  EXPECT_EQ(ctx.db.StandardIndex.Count, 32767);
  EXPECT_EQ(StandardGetRow(ctx, 32767), 32767);
  EXPECT_EQ(StandardGetNumber(ctx), 0);
  EXPECT_EQ(
      ui.boxLines(),
      std::vector<std::string>{
          "StandardGetNumber: No room in the standard database for a new standard composition"});
  ui.boxes.clear();

  // Only rows the program does not make (number 0 or below) can go past the index: the rows
  // read stay, and nothing that claims every standard goes on with them.
  RawDb(path).exec("INSERT INTO Standard (Numbers, Names) VALUES (0, 'one too many')");
  EXPECT_FALSE(StandardGetMDBIndex(ctx));
  EXPECT_EQ(ctx.db.StandardIndex.Count, 32767);
  EXPECT_FALSE(ctx.db.StandardIndex.Complete);
  EXPECT_FALSE(StandardIndexComplete(ctx, "StandardWriteDATFile", false));
  EXPECT_EQ(ui.boxLines(), (std::vector<std::string>{
                               "StandardGetMDBIndex: Too many standards were found in " + path,
                               "StandardWriteDATFile: Only the first 32767 standards of " + path +
                                   " could be read (at most 32767); the others are left out"}));
  ui.boxes.clear();

  // The store refuses the row past the limit whatever the index holds.
  RawDb(path).exec("DELETE FROM Standard WHERE Numbers IN (5, 6)");
  Add(MakeStandard(-7, "fills the last place", {{"si", 100.0f, 1, 2}}));
  EXPECT_FALSE(StandardAddRecord(ctx, MakeStandard(5, "past the limit", {{"si", 100.0f, 1, 2}})));
  EXPECT_EQ(ui.boxLines(), std::vector<std::string>{
                               "StandardAddRecord: There are too many standards already in the "
                               "standard database " +
                               path + " (at most 32767)"});
  EXPECT_EQ(RawDb(path).count("Standard"), 32767);
}

TEST_F(StandardStore, NumbersRowsAndTheSortedList) {
  NewDatabase();
  Add(MakeStandard(12, "Albite", {}));
  Add(MakeStandard(4, "Zircon", {}));
  Add(MakeStandard(1, "Quartz", {}));
  Add(MakeStandard(2, "apatite", {}));
  Add(MakeStandard(1234, "Big", {}));
  Add(MakeStandard(10001, "Bigger", {}));
  Add(MakeStandard(999, "zz", {}));
  Add(MakeStandard(-3, "Negative", {}));
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  EXPECT_EQ(StandardGetRow(ctx, 4), 2);
  EXPECT_EQ(StandardGetRow(ctx, 3), 0);
  EXPECT_EQ(StandardGetNumber(ctx), 3);
  EXPECT_EQ(StandardGetString(ctx, 1), "  12 Albite");

  ListModel list;
  list.addItem("stale", 99);
  ASSERT_TRUE(StandardLoadList(ctx, list));
  std::vector<std::string> texts;
  std::vector<int> data;
  for (const ListEntry& e : list.entries()) {
    texts.push_back(e.Text);
    data.push_back(e.ItemData);
  }
  // Sorted by number whatever the names, five-digit numbers after four-digit ones; numbers
  // of 0 or less are not listed.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"   1 Quartz", "   2 apatite", "   4 Zircon", "  12 Albite",
                                      " 999 zz", "1234 Big", "10001 Bigger"}));
  EXPECT_EQ(data, (std::vector<int>{1, 2, 4, 12, 999, 1234, 10001}));

  list.setSelected(0, true);
  list.setSelected(4, true);
  StandardSelectList(12, list);
  EXPECT_EQ(list.selectedCount(), 1);
  EXPECT_TRUE(list.entry(3).Selected);
  EXPECT_EQ(list.currentIndex(), 3);
  StandardSelectList(77, list);
  EXPECT_EQ(list.selectedCount(), 0);
  EXPECT_EQ(list.currentIndex(), 3);

  // Number -3 is stored but not listed: the commands that list every standard say so.
  EXPECT_FALSE(StandardIndexComplete(ctx, "StanFormListNames", true));
  EXPECT_EQ(ui.boxLines().back(), "StanFormListNames: 1 standard of " + ctx.db.DatabasePath +
                                      " has a number below 1 and is not in the standard list");
  EXPECT_TRUE(StandardIndexComplete(ctx, "StandardWriteDATFile", false));

  InitStandardIndex(ctx);
  EXPECT_EQ(ctx.db.StandardIndex.Count, 0);
  EXPECT_EQ(ctx.db.StandardIndex.Rows.size(), 0u);
  EXPECT_EQ(StandardGetRow(ctx, 4), 0);
  ctx.db.StandardsInRun.Count = 2;
  ctx.db.StandardsInRun.Rows[2].Name = "x";
  InitStandard(ctx);
  EXPECT_EQ(ctx.db.StandardsInRun.Count, 0);
  EXPECT_EQ(ctx.db.StandardsInRun.Rows[2].Name, "");
}

TEST_F(StandardStore, OperationsWithoutAnOpenDatabaseUseStandardMdbInTheProgramFolder) {
  NewDatabase("STANDARD.MDB");
  ctx.db.DatabasePath.clear();
  Add(kAlbite);
  EXPECT_EQ(ctx.db.DatabasePath, ctx.app.ProgramPath + "STANDARD.MDB");
}

// A replacement that fails after the old rows were deleted and some new ones written
// leaves the old standard whole.
TEST_F(StandardStore, ReplacementFailingPartWayLeavesTheOldRowsIntact) {
  const std::string path = NewDatabase();
  Add(kAlbite);
  RawDb(path).exec(
      "CREATE TRIGGER fail_midway BEFORE INSERT ON Element WHEN NEW.Symbol = 'cu' "
      "BEGIN SELECT RAISE(ABORT, 'forced failure in the third element row'); END");
  ui.answers.push_back(Answer::Yes);
  EXPECT_FALSE(StandardReplaceRecord(
      ctx,
      MakeStandard(12, "New", {{"fe", 1, 1, 1}, {"ni", 1, 1, 1}, {"cu", 1, 1, 1}, {"zn", 1, 1, 1}}),
      asker.question()));
  ASSERT_EQ(ui.boxes.size(), 1u) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(ui.boxes[0].title, "StandardReplaceRecord");
  EXPECT_NE(ui.boxes[0].text.find("forced failure in the third element row"), std::string::npos);
  EXPECT_FALSE(ctx.db.Transactions.TransactionPending);
  ExpectSameStoredFields(Get(12), kAlbite);
  RawDb db(path);
  EXPECT_EQ(db.count("Standard"), 1);
  EXPECT_EQ(db.count("Element"), 4);
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

// Holding the exclusive lock: while another connection has it, writing fails with SQLite's
// text under the procedure's name and nothing changes; while an operation writes, no other
// program can read the file.
TEST_F(StandardStore, ExclusiveLockKeepsOtherProgramsOut) {
  const std::string path = NewDatabase();
  Add(kAlbite);
  {
    RawDb other(path);
    other.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");
    ui.boxes.clear();
    EXPECT_FALSE(StandardAddRecord(ctx, MakeStandard(5, "Zircon", {{"si", 15, 1, 2}})));
    ASSERT_GE(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "StandardAddRecord");
    EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
    EXPECT_NE(ui.boxes[0].text.find("database is locked"), std::string::npos) << ui.boxes[0].text;
    EXPECT_NE(ui.boxes[0].text.find(path), std::string::npos) << ui.boxes[0].text;
    Sample s;
    EXPECT_FALSE(StandardGetMDBStandard(ctx, 12, s));
    other.exec("ROLLBACK");
  }
  EXPECT_FALSE(ctx.db.Transactions.TransactionPending);
  EXPECT_EQ(RawDb(path).count("Standard"), 1);
  {
    Database writer(path, OpenMode::ReadWrite);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(reader, "SELECT count(*) FROM Standard", nullptr, nullptr, nullptr),
              SQLITE_BUSY);
    sqlite3_close(reader);
  }
  Add(MakeStandard(5, "Zircon", {{"si", 15, 1, 2}}));
}

// A write-protected database file: run as an unprivileged user in a child process, since
// permissions do not bind the superuser.
TEST_F(StandardStore, ReadOnlyFileRefusesWritesWithAClearFault) {
  const std::string path = NewDatabase();
  Add(kAlbite);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const bool added = StandardAddRecord(ctx, MakeStandard(5, "Zircon", {{"si", 15, 1, 2}}));
        ui.answers.push_back(Answer::Yes);
        const bool deleted = StandardDeleteRecord(ctx, 12, asker.question());
        const bool readable = Get(12).Name == "Albite";
        const bool clear = !ui.boxes.empty() && ui.boxes[0].title == "StandardAddRecord" &&
                           ui.boxes[0].text == "Database " + path + " is read-only";
        _exit(!added && !deleted && readable && clear ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  RawDb db(path);
  EXPECT_EQ(db.count("Standard"), 1);
  EXPECT_EQ(db.count("Element"), 4);
}

}  // namespace
}  // namespace korvant::test
