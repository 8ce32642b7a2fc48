// ASCII exchange file: the block layout byte for byte, export and import through the store,
// and the reader's refusals with their line numbers.
#include <filesystem>

#include "DbFixture.h"
#include "db/StandardExchange.h"
#include "db/StandardStore.h"

namespace korvant::test {
namespace {

class ExchangeFile : public DbTest {
 protected:
  std::string WriteDat(const std::string& name, const std::string& text) {
    const std::string path = home.file(name);
    WriteFileBytes(path, text);
    return path;
  }
};

// A valid two-element block of number n.
std::string Block(int n, const std::string& name = "Std") {
  return " " + std::to_string(n) + " \"" + name +
         "\"\r\n\"desc\"\r\n 0  2\r\n"
         "    \"fe\"     \"o\" \r\n       2       1\r\n       3       0\r\n  69.943  30.057\r\n";
}

TEST_F(ExchangeFile, WritesTheSevenLineBlockByteForByte) {
  NewDatabase();
  Add(MakeStandard(12, "Hematite \"Elba\"", {{"fe", 69.943f, 2, 3}, {"o", 30.057f, 1, 0}},
                   "Fe2O3 \"specular\", 0.5 mm grains", -1));
  Add(MakeStandard(3, "Chip", {{"si", 90, 1, 2}, {"ga", 0.5f, 2, 3}, {"as", 12.3456f, 9, 0}}));
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  const std::string path = home.file("out.dat");
  ASSERT_TRUE(RunExchange(1, path)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(ReadFileBytes(path),
            " 12 \"Hematite 'Elba'\"\r\n"
            "\"Fe2O3 'specular', 0.5 mm grains\"\r\n"
            "-1  2\r\n"
            "   \"fe\"     \"o\" \r\n"
            "       2       1\r\n"
            "       3       0\r\n"
            "  69.943  30.057\r\n"
            " 3 \"Chip\"\r\n"
            "\"\"\r\n"
            " 0  3\r\n"
            "   \"si\"    \"ga\"    \"as\" \r\n"
            "       1       2       9\r\n"
            "       2       3       0\r\n"
            "  90.000    .500  12.346\r\n");
  EXPECT_EQ(ui.statusTexts, (std::vector<std::string>{"Exporting Standard  12 ( 1 of  2)",
                                                      "Exporting Standard  3 ( 2 of  2)"}));
  EXPECT_EQ(ctx.db.Exchange.ImportExportPath, path);
  ASSERT_FALSE(ui.fileRequests.empty());
  EXPECT_EQ(ui.fileRequests.back().title, "Open File To Save ASCII Data To");
  EXPECT_EQ(ui.fileRequests.back().filter, "ASCII Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|");
}

// The export reads every block back as the import does: a standard the import would refuse
// (0.0004 % written as .000, a total of 0; no elements) stops the export, names the
// standard, and leaves no file.
TEST_F(ExchangeFile, AStandardTheImportWouldRefuseStopsTheExport) {
  auto refused = [&](const std::string& name, const Sample& standard, const std::string& why) {
    SCOPED_TRACE(name);
    NewDatabase(name + ".MDB");
    Add(MakeStandard(1, "Iron", {{"fe", 100, 1, 0}}));
    Add(standard);
    ASSERT_TRUE(StandardGetMDBIndex(ctx));
    ui.boxes.clear();
    const std::string path = home.file(name + ".dat");
    EXPECT_FALSE(RunExchange(1, path));
    ASSERT_EQ(ui.boxes.size(), 1u) << ::testing::PrintToString(ui.boxLines());
    EXPECT_EQ(ui.boxes[0].title, "StandardWriteDATSample");
    EXPECT_EQ(ui.boxes[0].text.find("Standard 7 (" + name +
                                    ") cannot be exported: the import would refuse it (" + why),
              0u)
        << ui.boxes[0].text;
    EXPECT_FALSE(std::filesystem::exists(path));
  };
  refused("Trace", MakeStandard(7, "Trace", {{"fe", 0.0004f, 1, 0}}),
          "The total of  0 weight percent is invalid");
  refused("Empty", MakeStandard(7, "Empty", {}), "The element count");
}

TEST_F(ExchangeFile, ExportStopsWhenTheStatusWindowIsCancelled) {
  NewDatabase();
  Add(MakeStandard(1, "A", {{"fe", 100, 1, 0}}));
  Add(MakeStandard(2, "B", {{"ni", 100, 1, 0}}));
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  ui.cancelAfterPumps = 1;
  const std::string path = home.file("cancel.dat");
  EXPECT_FALSE(RunExchange(1, path));
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
  // Neither the chosen file nor the temporary one is left behind.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ExchangeFile, ExportThenImportIntoAnEmptyDatabaseReproducesEveryStandard) {
  NewDatabase("SOURCE.MDB");
  std::vector<Sample> source = {
      MakeStandard(1, std::string(64, 'L'), {{"al", 100, 2, 3}}, std::string(255, 'd')),
      MakeStandard(2, "Quoted, \"and\" commas", {{"si", 46.743f, 1, 2}, {"o", 53.257f, 1, 0}},
                   "a description, with a comma", -1),
      MakeStandard(30, "Twenty", {}),
  };
  // Every element of the test table once: the largest composition it allows.
  int channels = 0;
  for (const ElementEntry& e : ctx.chem.ElementTable) {
    if (e.Symbol.empty()) continue;
    const std::size_t c = static_cast<std::size_t>(++channels);
    Sample& s = source[2];
    s.ElementSymbols[c] = channels % 2 ? e.Symbol : e.DisplaySymbol;
    s.WeightPercents[c] = 2.5f + 0.125f * static_cast<float>(channels);
    s.NumCations[c] = static_cast<int16_t>(channels % 9 + 1);
    s.NumOxygens[c] = static_cast<int16_t>(channels % 10);
    s.ChannelCount = static_cast<int16_t>(channels);
  }
  ASSERT_EQ(channels, 20);
  for (const Sample& s : source) Add(s);
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  const std::string dat = home.file("all.dat");
  ASSERT_TRUE(RunExchange(1, dat));

  NewDatabase("EMPTY.MDB");
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  ASSERT_TRUE(RunExchange(2, dat)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(ui.fileRequests.back().title, "Open File To Read ASCII Data From");
  EXPECT_EQ(ui.statusTexts.back(), "Importing Standard  30 Twenty");
  for (Sample want : source) {
    const Sample got = Get(want.Number);
    if (want.Number == 2) want.Name = "Quoted, 'and' commas";
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.Description, want.Description);
    EXPECT_EQ(got.DisplayAsOxide, want.DisplayAsOxide);
    ASSERT_EQ(got.ChannelCount, want.ChannelCount);
    for (std::size_t c = 1; c <= static_cast<std::size_t>(want.ChannelCount); ++c) {
      EXPECT_EQ(got.ElementSymbols[c], want.ElementSymbols[c]);
      EXPECT_EQ(Bits(got.WeightPercents[c]), Bits(want.WeightPercents[c]));
      EXPECT_EQ(got.NumCations[c], want.NumCations[c]);
      EXPECT_EQ(got.NumOxygens[c], want.NumOxygens[c]);
    }
  }
}

TEST_F(ExchangeFile, ExistingNumbersAskOncePerStandardAndNoKeepsTheStoredOne) {
  const std::string db = NewDatabase();
  Add(MakeStandard(1, "Stored one", {{"cu", 100, 1, 1}}));
  Add(MakeStandard(2, "Stored two", {{"zn", 100, 1, 1}}));
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  const std::string dat = WriteDat("in.dat", Block(1, "New one") + Block(2, "New two") + Block(3));
  ui.answers = {Answer::No, Answer::Yes};
  ASSERT_TRUE(RunExchange(2, dat)) << ::testing::PrintToString(ui.boxLines());
  ASSERT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(ui.questions[0].text,
            "Are you sure that you want to replace/modify standard :\r\n 1 "
            "Stored one\r\n from database :\r\n" +
                db + "?");
  EXPECT_EQ(Get(1).Name, "Stored one");
  EXPECT_EQ(Get(2).Name, "New two");
  EXPECT_EQ(Get(2).ElementSymbols[2], "o");
  EXPECT_EQ(Get(3).Name, "Std");
  EXPECT_EQ(ctx.db.StandardIndex.Count, 3);

  // Cancel stops the import at that standard.
  ui.questions.clear();
  ui.answers = {Answer::Cancel};
  EXPECT_FALSE(RunExchange(2, WriteDat("c.dat", Block(1, "Again") + Block(9))));
  EXPECT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ctx.db.StandardIndex.Count, 3);
  Sample s;
  EXPECT_FALSE(StandardGetMDBStandard(ctx, 9, s));
}

// The import is one transaction: a Cancel of a question or of the status window after some
// standards went in stores none of them, and the box says nothing was imported.
TEST_F(ExchangeFile, ACancelPartWayStoresNothing) {
  const std::string db = NewDatabase();
  Add(MakeStandard(5, "Stored five", {{"cu", 100, 1, 1}}));
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  const std::string dat =
      WriteDat("part.dat", Block(1) + Block(2) + Block(5, "New five") + Block(6));
  ui.answers = {Answer::Cancel};
  EXPECT_FALSE(RunExchange(2, dat));
  EXPECT_EQ(ui.questions.size(), 1u);
  EXPECT_TRUE(ui.hasBox("StandardReadDATFile", "Nothing was imported from " + dat +
                                                   ": the database " + db +
                                                   " is as it was before the import."))
      << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(RawDb(db).count("Standard"), 1);
  EXPECT_EQ(RawDb(db).count("Element"), 1);

  ui.boxes.clear();
  ui.pumps = 0;
  ui.cancelAfterPumps = 3;  // the status window's Cancel while standard 5 is imported
  EXPECT_FALSE(RunExchange(2, dat));
  EXPECT_EQ(RawDb(db).count("Standard"), 1);
  EXPECT_EQ(Get(5).Name, "Stored five");

  ui.cancelAfterPumps = -1;
  ui.answers = {Answer::Yes};
  ASSERT_TRUE(RunExchange(2, dat)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(RawDb(db).count("Standard"), 4);
  EXPECT_EQ(Get(5).Name, "New five");
  EXPECT_EQ(ctx.db.StandardIndex.Count, 4);
}

// A name or description longer than its field is stored cut, and one box says which.
TEST_F(ExchangeFile, TextsCutToTheirFieldsAreNamedByStandard) {
  NewDatabase();
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  std::string long7 = Block(7, std::string(70, 'n'));
  long7.replace(long7.find("desc"), 4, std::string(300, 'd'));
  const std::string dat = WriteDat("long.dat", Block(6) + long7);
  ASSERT_TRUE(RunExchange(2, dat)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_TRUE(
      ui.hasBox("StandardReadDATFile", "Some texts in " + dat +
                                           " are longer than the database keeps:\r\n"
                                           "Standard 7: the name is cut to 64 characters\r\n"
                                           "Standard 7: the description is cut to 255 characters"))
      << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(Get(7).Name, std::string(64, 'n'));
  EXPECT_EQ(Get(7).Description.size(), 255u);
}

TEST_F(ExchangeFile, TwoBlocksOfTheSameNewNumberAddTheFirstAndAskToReplaceItWithTheSecond) {
  NewDatabase();
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  ui.answers = {Answer::Yes};
  ASSERT_TRUE(RunExchange(2, WriteDat("twice.dat", Block(8, "First") + Block(8, "Second"))));
  EXPECT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(Get(8).Name, "Second");
}

// The whole file is checked before anything is stored: one bad block anywhere stores
// nothing, and the one box names every bad block with its line.
TEST_F(ExchangeFile, AnyBadBlockStoresNothingAndEveryRefusalNamesItsLine) {
  const std::string title = "StandardReadDATSample";
  // A block of number 2 with the given element lines (symbols, cations, oxygens, weights).
  auto block = [](const std::string& head, const std::string& symbols, const std::string& cat,
                  const std::string& oxd, const std::string& weights) {
    return " 2 \"Bad\"\r\n\"desc\"\r\n" + head + "\r\n" + symbols + "\r\n" + cat + "\r\n" + oxd +
           "\r\n" + weights + "\r\n";
  };
  struct Case {
    std::string name;
    std::string text;
    std::vector<std::string> refusals;  // with PATH for the file's path
  } cases[] = {
      // One value too few: the next block's number must not become a weight.
      {"short.dat",
       " 1 \"New\"\r\n\"desc\"\r\n 0  2\r\n    \"fe\"     \"o\" \r\n       2       1\r\n"
       "       3       0\r\n  69.943\r\n" +
           Block(3),
       {"1 value where 2 belong in PATH on line  7"}},
      {"count0.dat",
       block(" 0  0", "", "", "", "") + Block(3),
       {"The element count \"0\" is invalid (1 to 40) in PATH on line  3"}},
      {"countneg.dat",
       Block(3) + block(" 0  -2", "", "", "", ""),
       {"The element count \"-2\" is invalid (1 to 40) in PATH on line  10"}},
      {"41.dat",
       " 5 \"Big\"\r\n\"\"\r\n 0  41\r\n",
       {"The element count \"41\" is invalid (1 to 40) in PATH on line  3"}},
      {"weights.dat",
       block(" 0  4", "\"fe\" \"si\" \"o\" \"mg\"", "1 1 1 1", "0 0 0 0", "-1 nan inf 1e20"),
       {"Weight percent \"-1\" is invalid (0 to  100) (element 1) in PATH on line  7",
        "Weight percent \"nan\" is invalid (0 to  100) (element 2) in PATH on line  7",
        "Weight percent \"inf\" is invalid (0 to  100) (element 3) in PATH on line  7",
        "Weight percent \"1e20\" is invalid (0 to  100) (element 4) in PATH on line  7"}},
      {"total.dat",
       block(" 0  3", "\"fe\" \"si\" \"o\"", "1 1 1", "0 2 0", "90 90 90"),
       {"The total of  270 weight percent is invalid (more than 0, at most  200) in PATH on "
        "line  7"}},
      {"zero.dat",
       block(" 0  1", "\"fe\"", "1", "0", "0"),
       {"The total of  0 weight percent is invalid (more than 0, at most  200) in PATH on line  "
        "7"}},
      {"counts.dat",
       block(" 0  3", "\"fe\" \"ox\" \"FE\"", "0 1 10", "10 0 -1", "30 30 30"),
       {"Cations \"0\" are invalid (1 to 9) (element 1) in PATH on line  5",
        "Oxygens \"10\" are invalid (0 to 9) (element 1) in PATH on line  6",
        "Invalid Element \"ox\" (element 2) in PATH on line  4",
        "Element FE is entered twice in PATH on line  4",
        "Cations \"10\" are invalid (1 to 9) (element 3) in PATH on line  5",
        "Oxygens \"-1\" are invalid (0 to 9) (element 3) in PATH on line  6"}},
      {"flag.dat",
       " 6 \"A\"\r\n\"\"\r\n 1  1\r\n\"fe\"\r\n1\r\n0\r\n100\r\n",
       {"DisplayAsOxideFlag flag is invalid in PATH on line  3"}},
      {"number.dat",
       Block(1) + " 0 \"A\"\r\n\"\"\r\n 0  1\r\n\"fe\"\r\n1\r\n0\r\n100\r\n",
       {"Standard number \"0\" is invalid (1 to 32767) in PATH on line  8"}},
      {"text.dat",
       " 7 \"Tab\there\"\r\n\"bell\a\"\r\n 0  1\r\n\"fe\"\r\n1\r\n0\r\n100\r\n" + Block(8, " "),
       {"The standard name contains a control character (line break, tab or other) in PATH on "
        "line  1",
        "The description contains a control character (line break, tab or other) in PATH on "
        "line  2",
        "The standard name is blank in PATH on line  8"}},
      {"end.dat",
       Block(1) + " 2 \"Cut\"\r\n\"desc\"\r\n 0  2\r\n    \"fe\"     \"o\" \r\n",
       {"The block ends early (7 lines per standard) in PATH on line  12"}},
  };
  for (const Case& c : cases) {
    const std::string db = NewDatabase("db-" + c.name + ".MDB");
    Add(MakeStandard(1, "Stored", {{"cu", 100, 1, 1}}));
    ASSERT_TRUE(StandardGetMDBIndex(ctx));
    const std::string before = ReadFileBytes(db);
    ui.boxes.clear();
    const std::string path = WriteDat(c.name, c.text);
    EXPECT_FALSE(RunExchange(2, path)) << c.name;
    std::string want;
    for (std::string r : c.refusals) want += r.replace(r.find("PATH"), 4, path) + "\r\n";
    want += "Nothing was imported from " + path + ".";
    ASSERT_EQ(ui.boxes.size(), 1u) << c.name << ::testing::PrintToString(ui.boxLines());
    EXPECT_EQ(ui.boxes[0].title, title);
    EXPECT_EQ(ui.boxes[0].text, want) << c.name;
    EXPECT_TRUE(ui.questions.empty()) << c.name;
    EXPECT_EQ(ReadFileBytes(db), before) << c.name;
    EXPECT_EQ(Get(1).Name, "Stored") << c.name;
  }
}

// Files from other programs: a byte-order mark is skipped and Windows-1252 text stored as
// UTF-8; UTF-8 text is kept as it is.
TEST_F(ExchangeFile, Windows1252AndByteOrderMarkAreReadAsUtf8) {
  NewDatabase();
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  const std::string dat = WriteDat("cp.dat", "\xEF\xBB\xBF" + Block(1, "Almandin \xE9 \x80 \x9F") +
                                                 Block(2, "Gr\xC3\xBCn \xE2\x82\xAC"));
  ASSERT_TRUE(RunExchange(2, dat)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(Get(1).Name, "Almandin \xC3\xA9 \xE2\x82\xAC \xC5\xB8");
  EXPECT_EQ(Get(2).Name, "Gr\xC3\xBCn \xE2\x82\xAC");
  EXPECT_EQ(DecodeExchangeText("a\x81z\xC3"), "a\xC2\x81z\xC3\x83");
  EXPECT_TRUE(HasControlCharacter("a\xC2\x81z"));
  EXPECT_FALSE(HasControlCharacter("Gr\xC3\xBCn \xE2\x82\xAC"));
}

// Names and descriptions with a line break are refused wherever they are stored, so every
// exported file reads back.
TEST_F(ExchangeFile, ControlCharactersAreRefusedBeforeTheyAreStored) {
  NewDatabase();
  Add(MakeStandard(1, "Good", {{"fe", 100, 1, 0}}));
  ui.boxes.clear();
  EXPECT_FALSE(StandardAddRecord(ctx, MakeStandard(2, "Two\r\nlines", {{"fe", 100, 1, 0}})));
  EXPECT_FALSE(StandardReplaceRecord(ctx, MakeStandard(1, "Good", {{"fe", 100, 1, 0}}, "tab\there"),
                                     asker.question()));
  EXPECT_EQ(ui.boxLines(),
            (std::vector<std::string>{
                "StandardAddRecord: The name of standard number  2 contains a line break, tab "
                "or other control character. Please enter it as one line of printable text.",
                "StandardReplaceRecord: The description of standard number  1 contains a line "
                "break, tab or other control character. Please enter it as one line of "
                "printable text."}));
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(Get(1).Description, "");
  Sample s;
  EXPECT_FALSE(StandardGetMDBStandard(ctx, 2, s));
}

// The first two checks test the default operating conditions, not values from the file.
TEST_F(ExchangeFile, DefaultConditionsOutsideTheStandardRangesRefuseTheBlock) {
  NewDatabase();
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  const std::string path = WriteDat("c.dat", Block(1));
  ctx.matrix.Conditions.Takeoff = 14.9f;
  EXPECT_FALSE(RunExchange(2, path));
  ctx.matrix.Conditions.Takeoff = 40;
  ctx.matrix.Conditions.KiloVolts = 101;
  EXPECT_FALSE(RunExchange(2, path));
  const std::string nothing = "\r\nNothing was imported from " + path + ".";
  EXPECT_EQ(
      ui.boxLines(),
      (std::vector<std::string>{
          "StandardReadDATSample: TakeOff is invalid in " + path + " on line  3" + nothing,
          "StandardReadDATSample: KiloVolts is invalid in " + path + " on line  3" + nothing}));
}

// Truncated blocks, a text where a number belongs or binary garbage refuse the import with a
// box naming the file and line; nothing crashes and nothing of the file is stored.
TEST_F(ExchangeFile, DamagedFilesStopTheImportWithoutLosingEarlierStandards) {
  const std::string good = Block(1);
  std::string garbage = good;
  for (int i = 0; i < 300; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
  const std::string cases[] = {
      good + " 2 \"Cut\"\r\n\"desc\"\r\n 0  2\r\n    \"fe\"     \"o\" \r\n       2",
      good + " 2 \"Cut\"\r\n\"desc\"\r\n 0  two\r\n",
      garbage,
      good + std::string("\0\0\0\x7f\x80", 5),
  };
  int i = 0;
  for (const std::string& text : cases) {
    NewDatabase("damaged" + std::to_string(i) + ".MDB");
    ASSERT_TRUE(StandardGetMDBIndex(ctx));
    ui.boxes.clear();
    const std::string path = WriteDat("damaged" + std::to_string(i++) + ".dat", text);
    EXPECT_FALSE(RunExchange(2, path)) << path;
    ASSERT_FALSE(ui.boxes.empty()) << path;
    EXPECT_EQ(ui.boxes[0].title, "StandardReadDATSample") << path;
    EXPECT_NE(ui.boxes[0].text.find(path), std::string::npos) << ui.boxes[0].text;
    EXPECT_NE(ui.boxes[0].text.find("line"), std::string::npos) << ui.boxes[0].text;
    Sample s;
    EXPECT_FALSE(StandardGetMDBStandard(ctx, 1, s)) << path;
  }
}

// A quoted field without its closing quote ends at the line end.
TEST_F(ExchangeFile, MissingClosingQuoteEndsTheTextAtTheLineEnd) {
  NewDatabase();
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  ASSERT_TRUE(RunExchange(
      2,
      WriteDat(
          "q.dat",
          Block(1) + " 2 \"No closing quote\r\n\"desc\"\r\n 0  1\r\n\"fe\"\r\n1\r\n1\r\n100\r\n")));
  EXPECT_EQ(Get(2).Name, "No closing quote");
  EXPECT_EQ(Get(2).Description, "desc");
  EXPECT_EQ(Get(2).WeightPercents[1], 100.0f);
}

TEST_F(ExchangeFile, DebugModeLogsEachBlock) {
  NewDatabase();
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  ctx.app.DebugMode = true;
  const std::string dat = WriteDat("d.dat", Block(1));
  ASSERT_TRUE(RunExchange(2, dat));
  // The blocks, then the line that says what the import stored.
  EXPECT_EQ(ctx.app.LogBuffer,
            " 1 Std  2\r\n      fe       o\r\n       2       1\r\n       3       0\r\n  69.943  "
            "30.057\r\nImported from " +
                dat + " into " + ctx.db.DatabasePath +
                ": 1 added, 0 replaced, 0 kept as stored\r\n");
}

}  // namespace
}  // namespace korvant::test
