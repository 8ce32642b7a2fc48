// Database file: creation and schema, the open-time checks, the database file dialog and
// the process-wide transaction.
#include <cmath>
#include <filesystem>

#include "DbFixture.h"
#include "app/FileDialogs.h"
#include "core/Failure.h"
#include "core/Sqlite.h"
#include "db/FileInfo.h"
#include "db/StandardDatabase.h"
#include "db/StandardStore.h"
#include "db/Transaction.h"
#include "forms/FormMain.h"

namespace korvant::test {
namespace {

using DatabaseFile = DbTest;

// "name type" of every field of a table, in order.
std::string Fields(RawDb& db, const std::string& table) {
  std::string out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db.handle(), ("PRAGMA table_info(\"" + table + "\")").c_str(), -1, &st,
                     nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + " " +
           reinterpret_cast<const char*>(sqlite3_column_text(st, 2)) + "; ";
  sqlite3_finalize(st);
  return out;
}

TEST_F(DatabaseFile, NewDatabaseHasTheTablesFieldsIndexesAndOneFileRow) {
  ctx.app.CustomTexts[1] = std::string(70, 'x');  // cut to 64 in the File row
  ctx.app.CustomTexts[3] = "Group 7";
  const std::string path = NewDatabase("NEW.MDB");
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  const FileRequest& rq = ui.fileRequests[0];
  EXPECT_TRUE(rq.save);
  EXPECT_TRUE(rq.overwritePrompt);
  EXPECT_EQ(rq.title, "Open New Standard Database File");
  EXPECT_EQ(rq.filter, "Standard Databases, SQLite (*.MDB)|*.MDB|All Files (*.*)|*.*|");
  EXPECT_EQ(rq.defaultName, "standard.mdb");
  EXPECT_EQ(rq.defaultExtension, "MDB");
  EXPECT_EQ(rq.startFolder, ctx.app.ProgramPath);
  EXPECT_EQ(ctx.db.DatabaseCaption, "Standard Database [" + path + "]");
  EXPECT_EQ(ctx.app.UserDataDirectory, home.path());
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());

  RawDb db(path);
  EXPECT_EQ(db.scalar("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                      "WHERE type = 'table' ORDER BY rowid)"),
            "Standard,Element,Groups,Phase,ModalStd,File,FileDates");
  EXPECT_EQ(Fields(db, "Standard"),
            "Numbers SMALLINT; Names VARCHAR(64); Descriptions VARCHAR(255); "
            "DisplayAsOxideFlags SMALLINT; ");
  EXPECT_EQ(
      Fields(db, "Element"),
      "Number SMALLINT; Symbol VARCHAR(2); Percent FLOAT; NumCat SMALLINT; NumOxd SMALLINT; ");
  EXPECT_EQ(Fields(db, "Groups"),
            "GroupNumbers SMALLINT; GroupNames VARCHAR(64); NumberofPhases SMALLINT; "
            "MinimumTotals FLOAT; DoEndMembers SMALLINT; NormalizeFlags SMALLINT; "
            "WeightFlags SMALLINT; ");
  EXPECT_EQ(Fields(db, "Phase"),
            "PhaseToRow SMALLINT; PhaseOrder SMALLINT; PhaseNames VARCHAR(64); "
            "NumberofStandards SMALLINT; MinimumVectors FLOAT; EndMemberNumbers SMALLINT; ");
  EXPECT_EQ(Fields(db, "ModalStd"),
            "StdToRow SMALLINT; PhaseOrder SMALLINT; StdOrder SMALLINT; Numbers SMALLINT; ");
  EXPECT_EQ(Fields(db, "File"),
            "Type VARCHAR(8); Version FLOAT; Title VARCHAR(64); User VARCHAR(64); "
            "Description VARCHAR(255); Custom1 VARCHAR(64); Custom2 VARCHAR(64); "
            "Custom3 VARCHAR(64); ");
  EXPECT_EQ(db.scalar("SELECT group_concat(name || ':' || tbl_name, ',') FROM (SELECT name, "
                      "tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY name)"),
            "Element Numbers:Element,Group Numbers:Groups,Standard Numbers:Standard");
  EXPECT_EQ(db.scalar("SELECT \"unique\" FROM pragma_index_list('Standard')"), "1");
  EXPECT_EQ(db.scalar("SELECT \"unique\" FROM pragma_index_list('Element')"), "0");
  EXPECT_EQ(db.scalar("SELECT \"unique\" FROM pragma_index_list('Groups')"), "0");

  EXPECT_EQ(db.count("File"), 1);
  EXPECT_EQ(db.count("Standard"), 0);
  EXPECT_EQ(db.scalar("SELECT Type || '|' || Title || '|' || User || '|' || Description || '|' "
                      "|| Custom2 || '|' || Custom3 FROM File"),
            "STANDARD|Default Standard Database|Analyst|Standard Composition (Quellmark)||Group 7");
  EXPECT_EQ(db.scalar("SELECT length(Custom1) FROM File"), "64");
  EXPECT_EQ(db.scalar("SELECT typeof(Version) FROM File"), "real");
  const float version = std::stof(db.scalar("SELECT printf('%.17g', Version) FROM File"));
  EXPECT_EQ(Bits(version), Bits(6.09f));
  EXPECT_FALSE(db.scalar("SELECT DateCreated FROM FileDates").empty());
}

TEST_F(DatabaseFile, SchemaRefusesValuesOutsideTheFieldTypes) {
  RawDb db(NewDatabase());
  for (const char* sql :
       {"INSERT INTO Standard (Numbers) VALUES (32768)",
        "INSERT INTO Element (Symbol) VALUES ('abc')",
        "INSERT INTO Standard (Numbers, Names) VALUES (1, printf('%.65c', 'x'))"}) {
    char* err = nullptr;
    EXPECT_NE(sqlite3_exec(db.handle(), sql, nullptr, nullptr, &err), SQLITE_OK) << sql;
    sqlite3_free(err);
  }
  db.exec("INSERT INTO Standard (Numbers, Names) VALUES (1, '')");  // empty text accepted
  EXPECT_EQ(db.count("Standard"), 1);
}

// A database file of another kind, version or format is refused with its message and the
// open database stays the current one.
TEST_F(DatabaseFile, OpenRefusesWrongFilesAndKeepsTheCurrentDatabase) {
  const std::string current = NewDatabase("CURRENT.MDB");
  Add(MakeStandard(3, "Quartz", {{"si", 46.7f, 1, 2}, {"o", 53.3f, 1, 0}}));
  ASSERT_TRUE(StandardGetMDBIndex(ctx));

  struct Case {
    std::string name;
    std::string sql;  // applied to a copy of a new database ("" = not a database at all)
    std::string message;
  };
  const std::string tmpl = home.file("TEMPLATE.MDB");
  std::filesystem::copy_file(current, tmpl);
  const auto pathOf = [&](const std::string& n) { return home.file(n); };
  std::vector<Case> cases = {
      {"TAG.MDB", "UPDATE File SET Type = 'XRAY'",
       "File " + pathOf("TAG.MDB") + " is not a STANDARD database"},
      {"NEWER.MDB", "UPDATE File SET Version = 6.10",
       "The database file version number (v.  6.1) is newer than the program version number "
       "(v.  6.09). Please upgrade the program files to v.  6.1 or higher and try again."},
      {"OLD.MDB", "UPDATE File SET Version = 3.9",
       "The database file version number (v.  3.9) indicates that " + pathOf("OLD.MDB") +
           " is a 16 bit database. Please convert the database file to the new 32 bit database "
           "format by using the appropriate Import feature."},
      {"NOFILE.MDB", "DROP TABLE File",
       "File " + pathOf("NOFILE.MDB") + " is not a STANDARD database"},
      {"NOROW.MDB", "DELETE FROM File",
       "File " + pathOf("NOROW.MDB") + " is not a STANDARD database"},
      {"TEXT.MDB", "", "File " + pathOf("TEXT.MDB") + " is not a database file"},
  };
  for (const Case& c : cases) {
    if (c.sql.empty()) {
      WriteFileBytes(pathOf(c.name), std::string("Standard list\r\n\x01\x02\xff garbage", 27));
    } else {
      std::filesystem::copy_file(tmpl, pathOf(c.name));
      RawDb(pathOf(c.name)).exec(c.sql);
    }
    ui.boxes.clear();
    ui.files.push_back(pathOf(c.name));
    ListModel list;
    EXPECT_FALSE(MainOpenDatabase(ctx, list)) << c.name;
    ASSERT_EQ(ui.boxes.size(), 1u) << c.name << ::testing::PrintToString(ui.boxLines());
    EXPECT_EQ(ui.boxes[0].kind, BoxKind::Warning) << c.name;
    EXPECT_EQ(ui.boxes[0].title, "FileInfoGetVersion") << c.name;
    EXPECT_EQ(ui.boxes[0].text, c.message) << c.name;
    EXPECT_EQ(ctx.db.DatabasePath, current) << c.name;
    EXPECT_EQ(ctx.db.StandardIndex.Count, 1) << c.name;
  }

  // Versions 4.0 to 6.09 open unchanged; opening never rewrites the version.
  std::filesystem::copy_file(tmpl, pathOf("V4.MDB"));
  RawDb(pathOf("V4.MDB")).exec("UPDATE File SET Version = 4.0");
  ui.boxes.clear();
  ui.files.push_back(pathOf("V4.MDB"));
  ListModel list;
  EXPECT_TRUE(MainOpenDatabase(ctx, list)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(ctx.db.DatabasePath, pathOf("V4.MDB"));
  EXPECT_EQ(ctx.db.DatabaseCaption, "Standard Database [" + pathOf("V4.MDB") + "]");
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.entry(0).Text, "   3 Quartz");
  EXPECT_EQ(RawDb(pathOf("V4.MDB")).scalar("SELECT Version FROM File"), "4.0");
  EXPECT_EQ(ui.fileRequests.back().title, "Open Old Standard Database File");
  EXPECT_TRUE(ui.fileRequests.back().mustExist);
}

// A file whose tables lack a column the commands read, or declare it with another type, is
// refused at the open with a box naming the file and each fault; the current database stays.
TEST_F(DatabaseFile, OpenRefusesAFileWhoseTablesLackColumnsOrTypes) {
  const std::string current = NewDatabase("CURRENT.MDB");
  Add(MakeStandard(3, "Quartz", {{"si", 46.7f, 1, 2}, {"o", 53.3f, 1, 0}}));
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  const std::string tmpl = home.file("TEMPLATE.MDB");
  std::filesystem::copy_file(current, tmpl);
  const struct {
    const char* name;
    const char* sql;
    const char* fault;
  } cases[] = {
      {"NAMES.MDB",
       "ALTER TABLE Standard RENAME COLUMN Names TO Nom; "
       "ALTER TABLE Element RENAME COLUMN Percent TO Pct",
       "the column Standard.Names is missing; the column Element.Percent is missing"},
      {"TYPE.MDB",
       "CREATE TABLE E2 (Number SMALLINT, Symbol VARCHAR(2), Percent TEXT, NumCat SMALLINT, "
       "NumOxd SMALLINT); DROP TABLE Element; ALTER TABLE E2 RENAME TO Element",
       "the column Element.Percent is declared as TEXT where number belongs"},
      {"NOELEMENT.MDB", "DROP TABLE Element", "the table Element is missing"},
      {"PHASE.MDB", "ALTER TABLE Phase DROP COLUMN EndMemberNumbers",
       "the column Phase.EndMemberNumbers is missing"},
  };
  for (const auto& c : cases) {
    const std::string path = home.file(c.name);
    std::filesystem::copy_file(tmpl, path);
    RawDb(path).exec(c.sql);
    ui.boxes.clear();
    ui.files.push_back(path);
    ListModel list;
    EXPECT_FALSE(MainOpenDatabase(ctx, list)) << c.name;
    ASSERT_EQ(ui.boxes.size(), 1u) << c.name << ::testing::PrintToString(ui.boxLines());
    EXPECT_EQ(ui.boxes[0].title, "StandardOpenMDBFile");
    EXPECT_EQ(ui.boxes[0].text, "The standard database " + path + " cannot be used: " + c.fault +
                                    ". Open another standard database, or make a new one and "
                                    "import the standards from an exchange file.");
    EXPECT_EQ(ctx.db.DatabasePath, current) << c.name;
  }
  // The modal tables of an older file may be missing altogether.
  const std::string old = home.file("NOMODAL.MDB");
  std::filesystem::copy_file(tmpl, old);
  RawDb(old).exec("DROP TABLE ModalStd; DROP TABLE Phase; DROP TABLE Groups");
  ui.files.push_back(old);
  ListModel list;
  EXPECT_TRUE(MainOpenDatabase(ctx, list)) << ::testing::PrintToString(ui.boxLines());
}

// A value no 32-bit float holds (written by another program) is refused when it is read,
// naming the field and the file, instead of turning into infinity.
TEST(SingleFields, ValuesBeyondTheFloatRangeAreRefusedWhenRead) {
  TempDir dir;
  const std::string path = dir.file("RANGE.MDB");
  Database db(path, OpenMode::Create);
  db.exec("CREATE TABLE t (XrayIntensity FLOAT)");
  db.exec("INSERT INTO t VALUES (1e39), (-1e39), (9e999), (3.4e38), (-2.5)");
  Statement st = db.prepare("SELECT XrayIntensity FROM t ORDER BY rowid");
  const bool refused[] = {true, true, true, false, false};
  for (bool refuse : refused) {
    ASSERT_TRUE(st.step());
    if (!refuse) {
      EXPECT_TRUE(std::isfinite(st.columnSingle(0)));
      continue;
    }
    try {
      st.columnSingle(0);
      ADD_FAILURE() << "read";
    } catch (const Fault& e) {
      EXPECT_NE(std::string(e.what()).find("out of range for the single-precision field "
                                           "XrayIntensity (database " +
                                           path + ")"),
                std::string::npos)
          << e.what();
    }
  }
}

// A process that stopped during a commit leaves the file half written and its journal
// beside it. The next open, although it only reads, plays the journal back: the standard is
// listed with its old composition and descriptions.
TEST_F(DatabaseFile, OpenRecoversFromACommitThatStoppedHalfway) {
  const std::string path = NewDatabase("CRASH.MDB");
  Add(MakeStandard(1, "Fayalite", {{"fe", 54.8f, 1, 1}, {"si", 13.8f, 1, 2}, {"o", 31.4f, 1, 0}}));
  RawDb(path).exec(
      "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
      "INSERT INTO Standard SELECT i, 'S' || i, printf('%.200c', 'd'), 0 FROM n");
  const std::string crash = home.file("COPY.MDB");
  {
    // A transaction larger than the page cache writes into the file before its commit; a copy
    // of file and journal taken then is what a crash at that moment leaves behind.
    RawDb writer(path);
    writer.exec("PRAGMA cache_size = 10");
    writer.exec("BEGIN");
    writer.exec("UPDATE Standard SET Descriptions = printf('%.200c', 'x')");
    writer.exec("UPDATE Element SET Percent = 99");
    ASSERT_GT(std::filesystem::file_size(path + "-journal"), 0u);
    std::filesystem::copy_file(path, crash);
    std::filesystem::copy_file(path + "-journal", crash + "-journal");
    writer.exec("ROLLBACK");
  }
  ui.files.push_back(crash);
  ListModel list;
  ASSERT_TRUE(MainOpenDatabase(ctx, list)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(list.count(), 400);
  EXPECT_FALSE(std::filesystem::exists(crash + "-journal"));
  const Sample fayalite = Get(1);
  ASSERT_EQ(fayalite.ChannelCount, 3);
  EXPECT_EQ(fayalite.WeightPercents[1], 54.8f);
  EXPECT_EQ(fayalite.WeightPercents[3], 31.4f);
  EXPECT_EQ(RawDb(crash).scalar("SELECT count(*) FROM Standard WHERE Descriptions LIKE 'x%'"), "0");
}

// A file switched to write-ahead logging by another tool is refused with that reason, not
// with SQLite's "disk I/O error" of the read-only connection.
TEST_F(DatabaseFile, WriteAheadLogFileIsRefusedWithItsReason) {
  const std::string path = NewDatabase("WAL.MDB");
  RawDb(path).exec("PRAGMA journal_mode = WAL");
  ui.boxes.clear();
  ui.files.push_back(path);
  ListModel list;
  EXPECT_FALSE(MainOpenDatabase(ctx, list));
  ASSERT_EQ(ui.boxes.size(), 1u) << ::testing::PrintToString(ui.boxLines());
  EXPECT_NE(ui.boxes[0].text.find("is in write-ahead-log (WAL) journal mode"), std::string::npos)
      << ui.boxes[0].text;
}

// A write refused before its transaction began (here: another program holds the file's
// lock) reports that cause alone, without a rollback warning about a transaction that never
// was.
TEST_F(DatabaseFile, RefusedWriteReportsOnlyItsCause) {
  const std::string path = NewDatabase("LOCKED.MDB");
  RawDb other(path);
  other.exec("PRAGMA locking_mode = EXCLUSIVE");
  other.exec("BEGIN EXCLUSIVE");
  ui.boxes.clear();
  EXPECT_FALSE(StandardAddRecord(ctx, MakeStandard(1, "Iron", {{"fe", 100, 1, 0}})));
  ASSERT_EQ(ui.boxes.size(), 1u) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(ui.boxes[0].title, "StandardAddRecord");
  EXPECT_NE(ui.boxes[0].text.find("locked"), std::string::npos) << ui.boxes[0].text;
  EXPECT_FALSE(ctx.db.Transactions.TransactionPending);
  other.exec("COMMIT");
}

TEST_F(DatabaseFile, LoadDataRefusesBlankAndMissingFiles) {
  EXPECT_FALSE(FileInfoGetVersion(ctx, "", "STANDARD").has_value());
  EXPECT_TRUE(ui.hasBox("FileInfoGetVersion", "Database file name is blank"));
  std::string missing = home.file("GONE.MDB");
  EXPECT_FALSE(FileInfoLoadData(ctx, kStandardDatabaseKind, missing));
  EXPECT_TRUE(
      ui.hasBox("FileInfoLoadData", "The selected database file " + missing + " was not found"));
  // A blank path means STANDARD.MDB in the program folder.
  std::string blank;
  EXPECT_FALSE(FileInfoLoadData(ctx, kStandardDatabaseKind, blank));
  EXPECT_EQ(blank, ctx.app.ProgramPath + "STANDARD.MDB");
}

TEST_F(DatabaseFile, DatabaseFileDialogChecks) {
  struct Case {
    int mode;
    std::optional<std::string> chosen;
    bool ok;
    std::string box;  // "" = no box
  } cases[] = {
      {3, std::nullopt, false, ""},  // cancel is silent
      {3, home.file("x.dat"), false,
       "IOGetMDBFileName: Missing or wrong .MDB extension on database file name"},
      {4, home.file("noext"), false,
       "IOGetMDBFileName: Missing or wrong .MDB extension on database file name"},
      {3, home.file("USER.MDB"), false,
       "MiscCheckName: Filename " + home.file("USER.MDB") +
           " is a reserved filename, please select another filename"},
      {3, home.file("STANDARD.MDB"), true, ""},
      {4, home.file("lower.mdb"), true, ""},
  };
  for (const Case& c : cases) {
    ui.boxes.clear();
    ui.files.push_back(c.chosen);
    std::string path = "standard.mdb";
    EXPECT_EQ(IOGetMDBFileName(ctx, c.mode, path), c.ok) << path;
    if (c.box.empty())
      EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
    else
      EXPECT_EQ(ui.boxLines(), std::vector<std::string>{c.box});
  }
  // Mode 3 leaves an existing file of the chosen name (the dialog has asked): New replaces it
  // only once the new database is complete.
  const std::string existing = home.file("OLD.MDB");
  WriteFileBytes(existing, "old");
  ui.files.push_back(existing);
  std::string path;
  EXPECT_TRUE(IOGetMDBFileName(ctx, 3, path));
  EXPECT_EQ(path, existing);
  EXPECT_EQ(ReadFileBytes(existing), "old");
  ASSERT_TRUE(StandardOpenNewFile(ctx, existing)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(RawDb(existing).count("Standard"), 0);
  EXPECT_EQ(RawDb(existing).count("File"), 1);
  for (const auto& entry : std::filesystem::directory_iterator(home.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  EXPECT_EQ(ui.fileRequests.back().defaultName, "*.mdb");
}

TEST_F(DatabaseFile, TransactionsWarnWhenTheyDoNotPairUp) {
  const std::string path = NewDatabase();
  const std::string tail =
      "However it is strongly suggested that this warning (including the procedure and "
      "database names above) be reported to Velmora technical support immediately (if not "
      "sooner).";
  // Commit and rollback without a begin warn and go on.
  EXPECT_TRUE(TransactionCommit(ctx, "Proc", path));
  EXPECT_TRUE(TransactionRollback(ctx, "Proc", path));
  EXPECT_EQ(
      ui.boxLines(),
      (std::vector<std::string>{
          "TransactionCommit: A COMMIT transaction process was attempted by procedure Proc "
          "on database " +
              path +
              " when no current transaction is pending. This is not a "
              "good thing generally and may indicate that some database transactions are not "
              "protected. The program will skip the COMMIT transaction and continue. \r\n\r\n" +
              tail,
          "TransactionRollback: A ROLLBACK transaction process was attempted by procedure "
          "Proc on database " +
              path +
              " when no current transaction is pending. This is "
              "generally not a serious problem and the ROLLBACK process will simply be "
              "ignored.\r\n\r\nHowever it is suggested that this warning (including the "
              "procedure and database names above) be reported to Velmora technical support."}));

  // A begin while another is pending warns, commits the first and begins again.
  ui.boxes.clear();
  {
    Database db(path, OpenMode::ReadWrite);
    ASSERT_TRUE(TransactionBegin(ctx, db, "First", path));
    db.exec("INSERT INTO Standard (Numbers, Names) VALUES (1, 'one')");
    ASSERT_TRUE(TransactionBegin(ctx, db, "Second", path));
    db.exec("INSERT INTO Standard (Numbers, Names) VALUES (2, 'two')");
    ASSERT_TRUE(TransactionRollback(ctx, "Second", path));
  }
  EXPECT_EQ(ui.boxLines(),
            std::vector<std::string>{
                "TransactionBegin: A BEGIN transaction process was attempted by procedure Second "
                "on database " +
                path +
                " before the current transaction was committed. This is "
                "not a good thing generally and may indicate that an uncomitted transaction is "
                "pending. The program will attempt to commit the current transaction and continue "
                "with the new BEGIN transaction. \r\n\r\n" +
                tail});
  EXPECT_EQ(RawDb(path).scalar("SELECT group_concat(Names) FROM Standard"), "one");
  EXPECT_FALSE(ctx.db.Transactions.TransactionPending);
}

TEST_F(DatabaseFile, UnloadOffersToCommitAPendingTransaction) {
  const std::string path = NewDatabase();
  EXPECT_TRUE(MainUnloadTransactions(ctx, "FormMAIN"));  // nothing pending: no question
  EXPECT_TRUE(ui.questions.empty());
  for (Answer answer : {Answer::No, Answer::Yes}) {
    Database db(path, OpenMode::ReadWrite);
    ASSERT_TRUE(TransactionBegin(ctx, db, "Proc", path));
    db.exec("INSERT INTO Standard (Numbers, Names) VALUES (7, 'seven')");
    ui.answers.push_back(answer);
    EXPECT_TRUE(MainUnloadTransactions(ctx, "FormMAIN"));
    if (answer == Answer::No) TransactionRollback(ctx, "Proc", path);
    EXPECT_FALSE(ctx.db.Transactions.TransactionPending);
  }
  ASSERT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(ui.questions[0].title, "TransactionUnload");
  EXPECT_EQ(ui.questions[0].text,
            "The program is attempting to terminate the application, from procedure FormMAIN. "
            "However there are apparently some pending transactions that have not been saved. "
            "\r\n\r\nWould you like to try and save the pending transactions (recommended)? "
            "Otherwise, click No to just terminate the application without saving the pending "
            "transactions. In any case it is strongly suggested that this warning (including the "
            "procedure name above) be reported to Velmora technical support.");
  EXPECT_EQ(RawDb(path).count("Standard"), 1);  // only the committed (Yes) row
}

}  // namespace
}  // namespace korvant::test
