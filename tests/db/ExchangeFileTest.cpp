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
  Add(MakeStandard(3, "Chip", {{"si", 100, 1, 2}, {"ga", 0.5f, 2, 3}, {"as", 1234.5678f, 12, 0}}));
  Add(MakeStandard(4, "Empty", {}));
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
            "       1       2      12\r\n"
            "       2       3       0\r\n"
            " 100.000    .5001234.568\r\n"
            " 4 \"Empty\"\r\n"
            "\"\"\r\n"
            " 0  0\r\n"
            "\r\n\r\n\r\n\r\n");
  EXPECT_EQ(ui.statusTexts, (std::vector<std::string>{"Exporting Standard  12 ( 1 of  3)",
                                                      "Exporting Standard  3 ( 2 of  3)",
                                                      "Exporting Standard  4 ( 3 of  3)"}));
  EXPECT_EQ(ctx.db.Exchange.ImportExportPath, path);
  ASSERT_FALSE(ui.fileRequests.empty());
  EXPECT_EQ(ui.fileRequests.back().title, "Open File To Save ASCII Data To");
  EXPECT_EQ(ui.fileRequests.back().filter, "ASCII Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|");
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
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(ExchangeFile, ExportThenImportIntoAnEmptyDatabaseReproducesEveryStandard) {
  NewDatabase("SOURCE.MDB");
  std::vector<Sample> source = {
      MakeStandard(1, std::string(64, 'L'), {{"al", 100, 2, 3}}, std::string(255, 'd')),
      MakeStandard(2, "Quoted, \"and\" commas", {{"si", 46.743f, 1, 2}, {"o", 53.257f, 1, 0}},
                   "a description, with a comma", -1),
      MakeStandard(30, "Forty", {}),
  };
  for (int i = 1; i <= 40; ++i) {
    Sample& s = source[2];
    s.ElementSymbols[static_cast<std::size_t>(i)] = i % 2 ? "Fe" : "ni";
    s.WeightPercents[static_cast<std::size_t>(i)] = 2.5f;
    s.NumCations[static_cast<std::size_t>(i)] = static_cast<int16_t>(i % 3);
    s.ChannelCount = static_cast<int16_t>(i);
  }
  for (const Sample& s : source) Add(s);
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  const std::string dat = home.file("all.dat");
  ASSERT_TRUE(RunExchange(1, dat));

  NewDatabase("EMPTY.MDB");
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  ASSERT_TRUE(RunExchange(2, dat)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(ui.fileRequests.back().title, "Open File To Read ASCII Data From");
  EXPECT_EQ(ui.statusTexts.back(), "Importing Standard  30 Forty");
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

TEST_F(ExchangeFile, TwoBlocksOfTheSameNewNumberAddTheFirstAndAskToReplaceItWithTheSecond) {
  NewDatabase();
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  ui.answers = {Answer::Yes};
  ASSERT_TRUE(RunExchange(2, WriteDat("twice.dat", Block(8, "First") + Block(8, "Second"))));
  EXPECT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(Get(8).Name, "Second");
}

// A refusal names the file and the block's line; what was stored before stays stored.
TEST_F(ExchangeFile, ReaderRefusalsNameTheFileAndLineAndKeepWhatWasStored) {
  std::string fortyOne = " 5 \"Big\"\r\n\"\"\r\n 0  41\r\n";
  const std::string title = "StandardReadDATSample";
  struct Case {
    std::string name;
    std::string text;
    std::string box;  // "title: text" expected, with PATH for the file's path
    int stored;       // standards in the database afterwards
  } cases[] = {
      {"41a.dat", fortyOne, title + ": Too many Elements in PATH on line  3", 0},
      {"41b.dat", Block(1) + fortyOne, title + ": Too many Elements in PATH on line  10", 1},
      {"sym.dat", Block(1) + Block(2).replace(Block(2).find("\"o\""), 3, "\"ox\""),
       title + ": Invalid Element in PATH on line  11", 1},
      {"flag.dat", " 6 \"A\"\r\n\"\"\r\n 1  0\r\n",
       title + ": DisplayAsOxideFlag flag is invalid in PATH on line  3", 0},
      {"zero.dat", Block(1) + " 0 \"A\"\r\n\"\"\r\n 0  0\r\n",
       title + ": Standard  0 is invalid in PATH on line  10", 1},
  };
  for (const Case& c : cases) {
    NewDatabase("db-" + c.name + ".MDB");
    ASSERT_TRUE(StandardGetMDBIndex(ctx));
    ui.boxes.clear();
    const std::string path = WriteDat(c.name, c.text);
    EXPECT_FALSE(RunExchange(2, path)) << c.name;
    std::string want = c.box;
    want.replace(want.find("PATH"), 4, path);
    EXPECT_EQ(ui.boxLines(), std::vector<std::string>{want}) << c.name;
    EXPECT_EQ(ctx.db.StandardIndex.Count, c.stored) << c.name;
    ASSERT_TRUE(StandardGetMDBIndex(ctx));
    EXPECT_EQ(ctx.db.StandardIndex.Count, c.stored) << c.name;
  }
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
  EXPECT_EQ(ui.boxLines(),
            (std::vector<std::string>{
                "StandardReadDATSample: TakeOff is invalid in " + path + " on line  3",
                "StandardReadDATSample: KiloVolts is invalid in " + path + " on line  3"}));
}

// Truncated blocks, a text where a number belongs or binary garbage stop the import with a
// fault box naming the file and line; nothing crashes and earlier standards stay stored.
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
    EXPECT_EQ(Get(1).Name, "Std") << path;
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
  ASSERT_TRUE(RunExchange(2, WriteDat("d.dat", Block(1))));
  EXPECT_EQ(ctx.app.LogBuffer,
            " 1 Std  2\r\n      fe       o\r\n       2       1\r\n       3       0\r\n  69.943  "
            "30.057\r\n");
}

}  // namespace
}  // namespace korvant::test
