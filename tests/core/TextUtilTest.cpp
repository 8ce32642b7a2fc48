#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Report.h"
#include "core/Sample.h"
#include "core/TextUtil.h"
#include "support/ScriptedUi.h"

namespace korvant {
namespace {

TEST(PositionOfText, FirstMatchIgnoringCaseAndBlanksWithinTheCount) {
  Array1<std::string, 7> lines;
  const char* names[] = {"ka", "kb", "la", "lb", "ma", "mb", ""};
  for (std::size_t i = 1; i <= 7; ++i) lines[i] = names[i - 1];
  EXPECT_EQ(PositionOfText(6, " KB ", lines), 2);
  EXPECT_EQ(PositionOfText(6, "Mb", lines), 6);
  EXPECT_EQ(PositionOfText(5, "mb", lines), 0);  // beyond the count
  EXPECT_EQ(PositionOfText(6, "kc", lines), 0);
  EXPECT_EQ(PositionOfText(7, "  ", lines), 7);  // a blank text matches a blank entry

  const std::vector<std::string> duplicates = {"Fe ", "fe", " FE"};
  EXPECT_EQ(PositionOfText(3, "fe", duplicates), 1);
  // A count of 0 or less returns 0 without looking at the list (here: an empty one).
  EXPECT_EQ(PositionOfText(0, "fe", std::span<const std::string>()), 0);
  EXPECT_EQ(PositionOfText(-3, "fe", std::span<const std::string>()), 0);
  // A count beyond the list is a fault for the caller's boundary, never a wild read.
  EXPECT_THROW(PositionOfText(4, "xx", duplicates), std::out_of_range);
  EXPECT_THROW(PositionOfText(8, "xx", lines), std::out_of_range);
}

TEST(PositionOfValue, FirstPositionHoldingTheValue) {
  Array1<int16_t, 5> numbers;
  const int16_t values[] = {14, 26, 8, 26, -1};
  for (std::size_t i = 1; i <= 5; ++i) numbers[i] = values[i - 1];
  EXPECT_EQ(PositionOfValue(5, 26, numbers), 2);
  EXPECT_EQ(PositionOfValue(5, -1, numbers), 5);
  EXPECT_EQ(PositionOfValue(4, -1, numbers), 0);
  EXPECT_EQ(PositionOfValue(0, 14, numbers), 0);
  EXPECT_THROW(PositionOfValue(6, 14, numbers), std::out_of_range);
}

TEST(ChannelOfElementLine, ChannelBySymbolAndLineWithinTheChannelCount) {
  Sample s;
  const char* symbols[] = {"si", "Fe ", "fe", "o"};
  const char* lines[] = {"ka", "la", "KA", "ka"};
  for (std::size_t i = 1; i <= 4; ++i) {
    s.ElementSymbols[i] = symbols[i - 1];
    s.XrayLines[i] = lines[i - 1];
  }
  s.ChannelCount = 3;
  EXPECT_EQ(ChannelOfElementLine("FE", " ka", s), 3);
  EXPECT_EQ(ChannelOfElementLine("fe", "la", s), 2);
  EXPECT_EQ(ChannelOfElementLine("Si", "Ka", s), 1);
  EXPECT_EQ(ChannelOfElementLine("o", "ka", s), 0);  // channel 4 lies beyond ChannelCount
  EXPECT_EQ(ChannelOfElementLine("fe", "kb", s), 0);
}

TEST(TextEqualNoCase, TrimmedAndUpperCased) {
  EXPECT_TRUE(TextEqualNoCase(" fe ", "FE"));
  EXPECT_TRUE(TextEqualNoCase("", "   "));
  EXPECT_FALSE(TextEqualNoCase("fe", "f e"));
  EXPECT_FALSE(TextEqualNoCase("fe", "fe2"));
}

TEST(FileNames, SplittingAcceptsBothSeparators) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
    const char* folderNoSeparator;
  };
  const std::vector<Case> cases = {
      {"C:\\Quellmark\\STANDARD.MDB", "STANDARD.MDB", "C:\\Quellmark\\", "C:\\Quellmark"},
      {"/home/lab/data/modal.dat", "modal.dat", "/home/lab/data/", "/home/lab/data"},
      {"mixed\\dir/file.txt", "file.txt", "mixed\\dir/", "mixed\\dir"},
      {"file.dat", "file.dat", "", ""},
      {"folder/", "", "folder/", "folder"},
      {"/x", "x", "/", ""},
      {"", "", "", ""},
      {"   ", "   ", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(FolderWithSeparator(c.path), c.folder) << c.path;
    EXPECT_EQ(FolderWithoutSeparator(c.path), c.folderNoSeparator) << c.path;
  }
}

TEST(FileNames, NoExtensionCutsAtTheFirstPointUnlessItLeads) {
  EXPECT_EQ(FileNameWithoutExtension("my.data.dat"), "my");
  EXPECT_EQ(FileNameWithoutExtension(".hidden"), ".hidden");
  EXPECT_EQ(FileNameWithoutExtension("plain"), "plain");
  EXPECT_EQ(FileNameWithoutExtension("STANDARD.MDB"), "STANDARD");
  EXPECT_EQ(FileNameWithoutExtension(""), "");
}

TEST(ReplaceSameLength, SameLengthReplacementsInPlace) {
  test::ScriptedUi ui;
  UiBoxReport out{ui};
  std::string text = "a-b-c";
  ASSERT_TRUE(ReplaceSameLength(out, text, "-", "+"));
  EXPECT_EQ(text, "a+b+c");
  text = "aaa";  // non-overlapping, left to right
  ASSERT_TRUE(ReplaceSameLength(out, text, "aa", "bb"));
  EXPECT_EQ(text, "bba");
  text = "abab";  // a replacement is not searched again
  ASSERT_TRUE(ReplaceSameLength(out, text, "ab", "ba"));
  EXPECT_EQ(text, "baba");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(ReplaceSameLength, DifferentLengthIsRefusedAndTheTextKept) {
  test::ScriptedUi ui;
  UiBoxReport out{ui};
  std::string text = "a/b";
  EXPECT_FALSE(ReplaceSameLength(out, text, "/", "__"));
  EXPECT_EQ(text, "a/b");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, BoxKind::Warning);
  EXPECT_EQ(ui.boxLines()[0], "MiscReplaceString: Strings are different length");
  // A blank text or find == replacement: nothing happens, no refusal.
  std::string blank = "  ";
  EXPECT_TRUE(ReplaceSameLength(out, blank, "/", "__"));
  EXPECT_EQ(blank, "  ");
  EXPECT_TRUE(ReplaceSameLength(out, text, "", ""));
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST(MakeFileNameSafe, ReplacesEveryUnsafeCharacter) {
  test::ScriptedUi ui;
  UiBoxReport out{ui};
  std::string text = "a\\b/c\"d:e&f*g|h>i<j?k";
  ASSERT_TRUE(MakeFileNameSafe(out, text));
  EXPECT_EQ(text, "a_b_c'd;e+f-g-h-i-j!k");
  std::string name = "15-Fe2O3 (Hematite)";
  ASSERT_TRUE(MakeFileNameSafe(out, name));
  EXPECT_EQ(name, "15-Fe2O3 (Hematite)");
  EXPECT_TRUE(ui.boxes.empty());

  std::string blank = " ";
  EXPECT_FALSE(MakeFileNameSafe(out, blank));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(ui.boxLines()[0], "MiscModifyStringToFilenameError: String is blank");
}

TEST(TakeFirstToken, TokensFromTheFront) {
  test::ScriptedUi ui;
  UiBoxReport out{ui};
  std::string line = "\"Word\"";
  std::string token;
  ASSERT_TRUE(TakeFirstToken(out, line, token));
  EXPECT_EQ(token, "word");
  EXPECT_EQ(line, "");

  line = "  SiO2  \"Al2O3\" FeO ";
  ASSERT_TRUE(TakeFirstToken(out, line, token));
  EXPECT_EQ(token, "sio2");
  EXPECT_EQ(line, "  \"Al2O3\" FeO");  // the rest from the blank on
  ASSERT_TRUE(TakeFirstToken(out, line, token));
  EXPECT_EQ(token, "al2o3");
  ASSERT_TRUE(TakeFirstToken(out, line, token));
  EXPECT_EQ(token, "feo");
  EXPECT_EQ(line, "");
  EXPECT_TRUE(ui.boxes.empty());

  EXPECT_FALSE(TakeFirstToken(out, line, token));
  EXPECT_EQ(ui.boxLines(), std::vector<std::string>{"MiscParseStringToString: Empty string"});
}

TEST(CountColumnLabels, CountsTheLabelsOfTheFirstLine) {
  test::TempDir dir;
  test::ScriptedUi ui;
  const std::string path = dir.file("MODAL.DAT");
  test::WriteFileBytes(path, "SiO2, Al2O3,\tFeO  \"Mg O\" CaO\r\n40.1,0.2,9.8,49.9,0.1\r\n");
  EXPECT_EQ(CountColumnLabels(ui, path), 5);
  test::WriteFileBytes(path, "\"SiO2\"\n");
  EXPECT_EQ(CountColumnLabels(ui, path), 1);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(CountColumnLabels, RefusalsAndFaults) {
  test::TempDir dir;
  test::ScriptedUi ui;
  const std::string path = dir.file("MODAL.DAT");
  test::WriteFileBytes(path, "   \r\n1,2\r\n");
  EXPECT_EQ(CountColumnLabels(ui, path), std::nullopt);
  test::WriteFileBytes(path, " , ,,\t\r\n1,2\r\n");
  EXPECT_EQ(CountColumnLabels(ui, path), std::nullopt);
  test::WriteFileBytes(path, "");
  EXPECT_EQ(CountColumnLabels(ui, path), std::nullopt);
  EXPECT_EQ(CountColumnLabels(ui, dir.file("missing.dat")), std::nullopt);
  const std::vector<std::string> expected = {
      "MiscGetNumberofColumns: No column label line in " + path,
      "MiscGetNumberofColumns: No data columns found in " + path,
      "MiscGetNumberofColumns: Input past end of file in " + path + ", line 1",
      "MiscGetNumberofColumns: Unable to open file " + dir.file("missing.dat")};
  EXPECT_EQ(ui.boxLines(), expected);
  EXPECT_EQ(ui.boxes[0].kind, BoxKind::Warning);
  EXPECT_EQ(ui.boxes[1].kind, BoxKind::Warning);
  EXPECT_EQ(ui.boxes[2].kind, BoxKind::Error);
}

TEST(ChangeToFolderOf, TheFolderOfThePathBecomesCurrent) {
  const auto before = std::filesystem::current_path();
  test::TempDir dir;
  test::ScriptedUi ui;
  std::filesystem::create_directory(dir.file("sub"));
  const auto canonical = std::filesystem::canonical(dir.path());

  ASSERT_TRUE(ChangeToFolderOf(ui, dir.file("KORVANT")));
  EXPECT_EQ(std::filesystem::current_path(), canonical);
  ASSERT_TRUE(ChangeToFolderOf(ui, dir.path() + "\\sub\\KORVANT"));  // backslash separators
  EXPECT_EQ(std::filesystem::current_path(), canonical / "sub");
  ASSERT_TRUE(ChangeToFolderOf(ui, "KORVANT"));  // no folder part: stays
  EXPECT_EQ(std::filesystem::current_path(), canonical / "sub");
  EXPECT_TRUE(ui.boxes.empty());

  EXPECT_FALSE(ChangeToFolderOf(ui, dir.file("missing/KORVANT")));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(ui.boxes[0].title, "MiscChangePath");
  std::filesystem::current_path(before);
}

TEST(RelativeDifferenceIsSmall, RelativeToTheFirstValue) {
  struct Case {
    float a, b, tolerance;
    bool small;
  };
  const std::vector<Case> cases = {{0, 0, 0.0f, true},       {0, 0, -1.0f, true},
                                   {0, 1, 0.5f, false},      {0, 1, 1.0f, false},
                                   {0, 1, 1.5f, true},       {100, 101, 0.02f, true},
                                   {100, 102, 0.02f, false}, {-100, -101, 0.02f, true},
                                   {100, -100, 2.5f, true},  {100, 0, 1.0f, false}};
  for (const auto& c : cases)
    EXPECT_EQ(RelativeDifferenceIsSmall(c.a, c.b, c.tolerance), c.small)
        << c.a << " " << c.b << " " << c.tolerance;
}

// The checked number conversion: whole text, finite, float range; never throws.
TEST(TextUtil, ParseNumberAndParseFloat) {
  const std::string huge = "1" + std::string(50, '0');
  struct Case {
    std::string text;
    NumberForm form;
    std::optional<double> number;  // ParseNumber
    bool isFloat;                  // ParseFloat accepts it
  } cases[] = {
      {"40", NumberForm::Decimal, 40.0, true},
      {"+.5", NumberForm::Decimal, 0.5, true},
      {"-2.25", NumberForm::Decimal, -2.25, true},
      {"1e3", NumberForm::Decimal, std::nullopt, false},
      {"1e3", NumberForm::General, 1000.0, true},
      {huge, NumberForm::Decimal, 1e50, false},  // a double, beyond the float range
      {"1e400", NumberForm::General, std::nullopt, false},
      {std::string(400, '9'), NumberForm::Decimal, std::nullopt, false},
      {"inf", NumberForm::General, std::nullopt, false},
      {"-nan", NumberForm::General, std::nullopt, false},
      {"", NumberForm::General, std::nullopt, false},
      {"+", NumberForm::General, std::nullopt, false},
      {" 1", NumberForm::General, std::nullopt, false},
      {"1 ", NumberForm::General, std::nullopt, false},
      {"1.2.3", NumberForm::Decimal, std::nullopt, false},
      {"3.4e38", NumberForm::General, 3.4e38, true},
      {"3.5e38", NumberForm::General, 3.5e38, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseNumber(c.text, c.form), c.number) << c.text;
    EXPECT_EQ(ParseFloat(c.text, c.form).has_value(), c.isFloat) << c.text;
  }
  EXPECT_EQ(ParseFloat("55.6", NumberForm::Decimal), 55.6f);
}

}  // namespace
}  // namespace korvant
