#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app/AppFixture.h"
#include "app/Config.h"
#include "core/PrivateProfile.h"

namespace korvant {
namespace {

using test::ProgramFolder;

// Every ranged key: its default, both range ends (accepted), a value just outside each end
// (warned and replaced by the default, or ending the program).
struct RangedKey {
  const char* section;
  const char* key;
  double defaultValue;
  const char* low;
  const char* high;
  const char* belowLow;
  const char* aboveHigh;
  const char* message;
  bool endsProgram;
  std::function<double(const AppState&)> get;
  const char* extraLines = "";  // keys this one needs beside it in its section
};

const RangedKey kRangedKeys[] = {
    {"General", "KiloVolts", 15, "1", "100", "0.99", "100.01", "Default kilovolts out of range in ",
     false, [](const AppState& a) { return a.Conditions.KiloVolts; }},
    {"General", "Takeoff", 40, "1", "90", "0.9", "90.5", "Default TakeOff out of range in ", false,
     [](const AppState& a) { return a.Conditions.Takeoff; }},
    {"General", "BeamCurrent", 30, "0.1", "1000", "0.09", "1000.1",
     "Default Beam Current out of range in ", false,
     [](const AppState& a) { return a.Conditions.BeamCurrent; }},
    {"General", "BeamSize", 2, "0", "500", "-0.1", "500.5", "Default Beam Size out of range in ",
     false, [](const AppState& a) { return a.Conditions.BeamSize; }},
    {"General", "Magnification", 400, "10", "10000", "9.9", "10001",
     "Default Magnification out of range in ", false,
     [](const AppState& a) { return a.Magnification; }},
    {"General", "OxideOrElemental", 2, "1", "2", "0", "3",
     "Default OxideOrElemental Mode out of range in ", false,
     [](const AppState& a) { return a.OxideOrElemental; }},
    {"General", "PeakCenterMethod", 1, "0", "2", "-1", "3",
     "Default Peak Center Method out of range in ", false,
     [](const AppState& a) { return a.PeakCenterMethod; }},
    {"Software", "LogWindowFontSize", 10, "6", "32", "5", "33",
     "Default LogWindowFontSize out of range in ", false,
     [](const AppState& a) { return a.LogWindowFont.Size; }},
    {"Software", "LogWindowInterval", 0.5, "0.1", "10", "0.09", "10.01",
     "Log Window Timer Interval out of range in ", true,
     [](const AppState& a) { return a.LogWindowInterval; }},
    {"Software", "MACTypeFlag", 1, "1", "5", "0", "6", "MAC Type Flag out of range in ", false,
     [](const AppState& a) { return a.MACTypeFlag; }},
    {"Software", "LogWindowBufferSize", 512000, "1000", "10000000", "999", "10000001",
     "Log Window Buffer Size out of range in ", false,
     [](const AppState& a) { return a.LogWindowBufferSize; }},
    {"Plot", "MinimumKLMDisplay", 0.5, "0.01", "10", "0.0099", "10.1",
     "Default Minimum KLM Display is out of range in ", false,
     [](const AppState& a) { return a.MinimumKLMDisplay; }},
    {"Plot", "GraphType", 1, "0", "3", "-1", "4", "Default Graph Type is out of range in ", false,
     [](const AppState& a) { return a.GraphType; }},
    {"Hardware", "InterfaceType", 0, "0", "8", "-1", "9", "Interface Type out of range in ", true,
     [](const AppState& a) { return a.InterfaceType; }},
    {"Hardware", "NumberOfFixedSpecs", 0, "0", "9", "-1", "10",
     "Number Of Fixed Spectrometers out of range in ", true,
     [](const AppState& a) { return a.NumberOfFixedSpecs; }},
    {"Hardware", "NumberOfTunableSpecs", 0, "0", "6", "-1", "7",
     "Number Of Tunable Spectrometers out of range in ", true,
     [](const AppState& a) { return a.NumberOfTunableSpecs; }},
    {"Hardware", "NumberOfStageMotors", 0, "0", "4", "-1", "5",
     "Number Of Stage Motors out of range in ", true,
     [](const AppState& a) { return a.NumberOfStageMotors; }},
    {"Hardware", "ColumnConditionMethod", 0, "0", "1", "-1", "2",
     "Column Condition Method out of range in ", true,
     [](const AppState& a) { return a.Conditions.ColumnConditionMethod; },
     "ColumnConditionPresent=1\n"},
};

std::string iniWith(const RangedKey& k, const std::string& value) {
  std::string text = std::string("[") + k.section + "]\n" + k.extraLines;
  if (!value.empty()) text += std::string(k.key) + "=" + value + "\n";
  return text;
}

TEST(InitINI, EveryRangedKeyDefaultBoundsAndOutOfRangeValues) {
  for (const RangedKey& k : kRangedKeys) {
    SCOPED_TRACE(k.key);
    {
      ProgramFolder p;  // key missing: the default, silently
      ASSERT_TRUE(p.startWithIni(iniWith(k, "")));
      EXPECT_FLOAT_EQ(k.get(p.ctx.app), k.defaultValue);
      EXPECT_TRUE(p.ui.boxes.empty());
    }
    for (const char* value : {k.low, k.high}) {
      ProgramFolder p;
      ASSERT_TRUE(p.startWithIni(iniWith(k, value)));
      EXPECT_FLOAT_EQ(k.get(p.ctx.app), std::stof(value)) << value;
      EXPECT_TRUE(p.ui.boxes.empty()) << value;
    }
    for (const char* value : {k.belowLow, k.aboveHigh}) {
      ProgramFolder p;
      EXPECT_EQ(p.startWithIni(iniWith(k, value)), !k.endsProgram) << value;
      ASSERT_EQ(p.ui.boxes.size(), 1u) << value;
      EXPECT_EQ(p.ui.boxes[0].kind, BoxKind::Warning);
      EXPECT_EQ(p.ui.boxLines()[0], std::string("InitINI: ") + k.message + p.iniPath());
      if (!k.endsProgram) {
        EXPECT_FLOAT_EQ(k.get(p.ctx.app), k.defaultValue) << value;
      }
    }
  }
}

TEST(InitINI, TextAndFlagDefaultsWhenKeysAreMissing) {
  ProgramFolder p;
  ASSERT_TRUE(p.startWithIni("[General]\n"));
  const AppState& a = p.ctx.app;
  EXPECT_EQ(a.UserName, "User Name");
  EXPECT_EQ(a.Title, "File Title");
  EXPECT_EQ(a.Description, "File Description");
  EXPECT_EQ(a.FileViewer, "xdg-open");
  EXPECT_EQ(a.CustomLabels[1], "Department");
  EXPECT_EQ(a.CustomLabels[2], "Account #");
  EXPECT_EQ(a.CustomLabels[3], "Group");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(a.CustomTexts[i], "");
  EXPECT_EQ(a.SMTPServerAddress, "");
  EXPECT_EQ(a.LogWindowFont.Name, "Courier New");
  EXPECT_TRUE(a.LogWindowFont.Bold);
  EXPECT_FALSE(a.DebugModeDefault);
  EXPECT_FALSE(a.ExtendedFormat);
  EXPECT_FALSE(a.StatusAlwaysOnTop);
  EXPECT_FALSE(a.UseMultiplePeakCalibrationOffset);
  EXPECT_FALSE(a.ColumnConditionPresent);
  EXPECT_EQ(a.UserDataDirectory, p.dir.file("UserData"));
  EXPECT_TRUE(p.ui.boxes.empty());
}

TEST(InitINI, ProfileRulesForFlagsIntegersAndTexts) {
  ProgramFolder p;
  const std::string longName(300, 'n');
  ASSERT_TRUE(
      p.startWithIni("; comment line\n"
                     "[general]\r\n"
                     "KILOVOLTS = 12kV\r\n"
                     "DebugMode=2\n"
                     "UserName=\"Jane Doe\"\n"
                     "UserName=second one is not read\n"
                     "Title=" +
                     longName +
                     "\n"
                     "Magnification=1e3\n"
                     "[Software]\n"
                     "LogWindowFontBold=0\n"
                     "ExtendedFormat=-1\n"
                     "LogWindowFontSize=12pt\n"
                     "StatusAlwaysOnTop=abc\n"));
  const AppState& a = p.ctx.app;
  EXPECT_FLOAT_EQ(a.Conditions.KiloVolts, 12.0f);
  EXPECT_TRUE(a.DebugModeDefault);
  EXPECT_EQ(a.UserName, "Jane Doe");
  EXPECT_EQ(a.Title, std::string(254, 'n'));
  EXPECT_FLOAT_EQ(a.Magnification, 1000.0f);
  EXPECT_FALSE(a.LogWindowFont.Bold);
  EXPECT_TRUE(a.ExtendedFormat);
  EXPECT_EQ(a.LogWindowFont.Size, 12);
  EXPECT_FALSE(a.StatusAlwaysOnTop);
  EXPECT_TRUE(p.ui.boxes.empty());
}

TEST(InitINI, LettersInKiloVoltsReadAsZeroWarnAndGiveFifteen) {
  ProgramFolder p;
  ASSERT_TRUE(p.startWithIni("[General]\nKiloVolts=fifteen\n"));
  EXPECT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"InitINI: Default kilovolts out of range in " + p.iniPath()});
  EXPECT_FLOAT_EQ(p.ctx.app.Conditions.KiloVolts, 15.0f);
}

TEST(InitINI, EmptyIntegerReadsZero) {
  ProgramFolder p;
  ASSERT_TRUE(p.startWithIni("[General]\nOxideOrElemental=\n[Plot]\nGraphType=\n"));
  EXPECT_EQ(p.ctx.app.GraphType, 0);  // 0 is in range: no message
  EXPECT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"InitINI: Default OxideOrElemental Mode out of range in " +
                                     p.iniPath()});
  EXPECT_EQ(p.ctx.app.OxideOrElemental, 2);
}

TEST(InitINI, PresentButEmptyTextKeyLeavesTheSetting) {
  ProgramFolder p;
  const std::string ini =
      "[General]\nUserName=\nFileViewer=\nKiloVolts=\n[Software]\nLogWindowFontName=\n";
  // First start: the settings are still empty; an empty number reads as the unset 0,
  // which is out of range for kilovolts.
  ASSERT_TRUE(p.startWithIni(ini));
  EXPECT_EQ(p.ctx.app.UserName, "");
  EXPECT_EQ(p.ctx.app.FileViewer, "");
  EXPECT_EQ(p.ctx.app.LogWindowFont.Name, "");
  EXPECT_FLOAT_EQ(p.ctx.app.Conditions.KiloVolts, 15.0f);
  EXPECT_EQ(p.ui.boxes.size(), 1u);
  // Read again (File Close): the values set meanwhile stay.
  p.ctx.app.UserName = "Kept";
  p.ctx.app.FileViewer = "viewer";
  p.ctx.app.Conditions.KiloVolts = 20.0f;
  ASSERT_TRUE(InitINI(p.ctx));
  EXPECT_EQ(p.ctx.app.UserName, "Kept");
  EXPECT_EQ(p.ctx.app.FileViewer, "viewer");
  EXPECT_FLOAT_EQ(p.ctx.app.Conditions.KiloVolts, 20.0f);
  EXPECT_EQ(p.ui.boxes.size(), 1u);
}

TEST(InitINI, UserDataDirectory) {
  namespace fs = std::filesystem;
  {
    ProgramFolder p;  // a trailing separator is removed
    fs::create_directory(p.dir.file("mydata"));
    ASSERT_TRUE(p.startWithIni("[Software]\nUserDataDirectory=" + p.dir.file("mydata") + "/\n"));
    EXPECT_EQ(p.ctx.app.UserDataDirectory, p.dir.file("mydata"));
  }
  {
    ProgramFolder p;  // a folder that does not exist ends the program
    EXPECT_FALSE(p.startWithIni("[Software]\nUserDataDirectory=" + p.dir.file("none") + "/\n"));
    EXPECT_EQ(p.ui.boxLines(),
              std::vector<std::string>{"InitINI: User Data Directory " + p.dir.file("none") +
                                       " is invalid in " + p.iniPath()});
  }
  {
    ProgramFolder p;  // blanks mean the default
    ASSERT_TRUE(p.startWithIni("[Software]\nUserDataDirectory=   \n"));
    EXPECT_EQ(p.ctx.app.UserDataDirectory, p.dir.file("UserData"));
  }
}

TEST(InitINI, MissingFileEndsTheProgram) {
  ProgramFolder p;
  p.makeUserData();
  ASSERT_TRUE(InitFiles(p.ctx, p.dir.path()));
  EXPECT_FALSE(InitINI(p.ctx));
  EXPECT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"InitINI: Unable to open file " + p.iniPath()});
}

TEST(InitINI, ColumnConditionKeysOnlyWithColumnConditionHardware) {
  const std::string keys =
      "ColumnConditionMethod=1\nColumnConditionString=" + std::string(70, 'c') +
      "\nSX50PreAcquireString=MODE FIX\n";
  {
    ProgramFolder p;
    ASSERT_TRUE(p.startWithIni("[Hardware]\n" + keys));
    EXPECT_EQ(p.ctx.app.Conditions.ColumnConditionMethod, 0);
    EXPECT_EQ(p.ctx.app.Conditions.ColumnConditionString, "");
    EXPECT_EQ(p.ctx.app.Conditions.SX50PreAcquireString, "MODE FIX");
  }
  {
    ProgramFolder p;
    ASSERT_TRUE(p.startWithIni("[Hardware]\nColumnConditionPresent=1\n" + keys));
    EXPECT_EQ(p.ctx.app.Conditions.ColumnConditionMethod, 1);
    EXPECT_EQ(p.ctx.app.Conditions.ColumnConditionString, std::string(64, 'c'));
  }
}

TEST(InitINI, TheInstalledTemplateGivesTheDefaultsWithoutMessages) {
  ProgramFolder p;
  ASSERT_TRUE(p.startWithIni(test::ReadFileBytes(KORVANT_TEST_HOME "/QUELLMRK.INI")));
  EXPECT_TRUE(p.ui.boxes.empty()) << testing::PrintToString(p.ui.boxLines());
  const AppState& a = p.ctx.app;
  EXPECT_FLOAT_EQ(a.Conditions.KiloVolts, 15.0f);
  EXPECT_FLOAT_EQ(a.LogWindowInterval, 0.5f);
  EXPECT_EQ(a.LogWindowBufferSize, 512000);
  EXPECT_EQ(a.FileViewer, "xdg-open");
  EXPECT_EQ(a.CustomLabels[2], "Account #");
  EXPECT_EQ(a.UserDataDirectory, p.dir.file("UserData"));
}

TEST(PrivateProfile, LeadingNumbers) {
  const std::pair<const char*, double> numbers[] = {
      {"15", 15},     {" 12.5kV", 12.5}, {"abc", 0}, {"-3e2x", -300}, {".5", 0.5}, {"+4", 4},
      {"1.5D2", 150}, {"5.", 5},         {"e5", 0},  {"1e", 1},       {"", 0},     {"-", 0}};
  for (auto [text, value] : numbers) EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << text;
  EXPECT_TRUE(std::isinf(LeadingNumber("1e999")));
  EXPECT_EQ(LeadingNumber("1e-999"), 0.0);

  const std::pair<const char*, int32_t> integers[] = {{"12abc", 12},
                                                      {" -7", -7},
                                                      {"abc", 0},
                                                      {"", 0},
                                                      {"99999999999", 2147483647},
                                                      {"-99999999999", -2147483647 - 1}};
  for (auto [text, value] : integers) EXPECT_EQ(LeadingInteger(text), value) << text;
}

TEST(PrivateProfile, FirstSectionOfANameIsTheOneSearched) {
  auto ini = PrivateProfile::parse(
      "key=outside\n[A]\nk='quoted'\nempty=\n[B]\nk=b\n[a]\nk=second\nonly=here\n");
  EXPECT_EQ(ini.value("a", "K"), "quoted");
  EXPECT_EQ(ini.value("A", "empty"), "");
  EXPECT_EQ(ini.value("A", "only"), std::nullopt);
  EXPECT_EQ(ini.value("", "key"), std::nullopt);
  EXPECT_EQ(ini.getString("B", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.getInt("B", "missing", -1), -1);
  EXPECT_EQ(ini.getInt("A", "empty", 7), 0);
}

TEST(InitParseString, SplitsAtCommasIntoEntriesFromOne) {
  test::ScriptedUi ui;
  Array1<float, 5> reals;
  reals.fill(-1.0f);
  ASSERT_TRUE(InitParseStringToReal(ui, "1.5, 2,abc", 5, reals));
  EXPECT_EQ((std::vector<float>(reals.begin(), reals.end())),
            (std::vector<float>{1.5f, 2.0f, 0.0f, -1.0f, -1.0f}));
  reals.fill(-1.0f);
  ASSERT_TRUE(InitParseStringToReal(ui, "1,2,3", 2, reals));  // stops after count entries
  EXPECT_EQ((std::vector<float>(reals.begin(), reals.end())),
            (std::vector<float>{1.0f, 2.0f, -1.0f, -1.0f, -1.0f}));

  Array1<std::string, 4> texts;
  texts.fill("x");
  ASSERT_TRUE(InitParseStringToString(ui, " a , b,", 4, texts));  // pieces unchanged
  EXPECT_EQ((std::vector<std::string>(texts.begin(), texts.end())),
            (std::vector<std::string>{" a ", " b", "x", "x"}));
  ASSERT_TRUE(InitParseStringToString(ui, "p,,q", 4, texts));
  EXPECT_EQ(texts[2], "");
  EXPECT_EQ(texts[3], "q");
  EXPECT_TRUE(ui.boxes.empty());

  EXPECT_FALSE(InitParseStringToReal(ui, "", 3, reals));
  EXPECT_FALSE(InitParseStringToString(ui, "a,b", 0, texts));
  EXPECT_EQ(ui.boxLines(), (std::vector<std::string>{"InitParseStringToReal: Empty string",
                                                     "InitParseStringToString: Array count is "
                                                     "less than one"}));
  // More pieces wanted than the array holds: a fault under the procedure's name.
  EXPECT_FALSE(InitParseStringToReal(ui, "1,2,3,4,5,6", 6, reals));
  EXPECT_EQ(ui.boxes.back().kind, BoxKind::Error);
  EXPECT_EQ(ui.boxes.back().title, "InitParseStringToReal");
}

}  // namespace
}  // namespace korvant
