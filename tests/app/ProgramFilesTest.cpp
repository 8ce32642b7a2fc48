#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppFixture.h"
#include "app/Log.h"
#include "app/LogSinks.h"
#include "app/ProgramFiles.h"
#include "app/Startup.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;
using test::ProgramFolder;
using test::ReadFileBytes;
using test::WriteFileBytes;

TEST(InitFiles, FirstStartCreatesUserDataWithTheExamples) {
  ProgramFolder p;
  const fs::path workingFolder = fs::current_path();
  for (const char* name : kExampleDataFiles) WriteFileBytes(p.dir.file(name), name);
  WriteFileBytes(p.dir.file("JEOLOX.MDB"), "optional example");

  ASSERT_TRUE(InitFiles(p.ctx, p.dir.path()));
  EXPECT_TRUE(p.ui.boxes.empty());
  EXPECT_EQ(p.ctx.app.ProgramPath, p.home());
  EXPECT_EQ(fs::current_path(), workingFolder);  // every path is absolute: nothing moves
  EXPECT_EQ(p.ctx.app.IniFile, p.home() + "QUELLMRK.INI");
  EXPECT_EQ(p.ctx.app.HelpFile, p.home() + "QUELLMRK.HLP");
  EXPECT_EQ(p.ctx.app.UserDataDirectory, p.dir.file("UserData"));
  for (const char* name : kExampleDataFiles)
    EXPECT_EQ(ReadFileBytes(p.dir.file("UserData/") + name), name) << name;
  EXPECT_EQ(ReadFileBytes(p.dir.file("UserData/JEOLOX.MDB")), "optional example");
  EXPECT_FALSE(fs::exists(p.dir.file("UserData/JEOLEL.MDB")));  // absent: not copied

  // Only a newly created folder receives the examples.
  fs::remove(p.dir.file("UserData/MODAL.DAT"));
  ASSERT_TRUE(InitFiles(p.ctx, p.home()));
  EXPECT_EQ(p.ctx.app.ProgramPath, p.home());
  EXPECT_FALSE(fs::exists(p.dir.file("UserData/MODAL.DAT")));
}

// A mistyped program folder is refused first: no per-user folder is made, nothing copied.
TEST(InitFiles, AMissingProgramFolderIsRefusedAndNothingIsMade) {
  ProgramFolder p;
  test::TempDir data;
  test::ScopedEnv xdg("XDG_DATA_HOME", data.path());
  const std::string missing = p.dir.file("nonexistent");
  EXPECT_FALSE(InitFiles(p.ctx, missing));
  ASSERT_EQ(p.ui.boxes.size(), 1u) << ::testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(p.ui.boxes[0].text, "The program folder " + missing +
                                    "/ was not found. Start KORVANT with the folder that holds "
                                    "its program and data files.");
  EXPECT_TRUE(fs::is_empty(data.path()));
  EXPECT_FALSE(fs::exists(missing));
}

TEST(InitFiles, AMissingExampleFailsAndLeavesNoHalfFilledFolder) {
  ProgramFolder p;
  for (const char* name : kExampleDataFiles)
    if (std::string(name) != "ORE.DAT") WriteFileBytes(p.dir.file(name), name);
  EXPECT_FALSE(InitFiles(p.ctx, p.dir.path()));
  ASSERT_EQ(p.ui.boxes.size(), 1u);
  EXPECT_EQ(p.ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(p.ui.boxes[0].title, "InitFiles");
  EXPECT_NE(p.ui.boxes[0].text.find("ORE.DAT"), std::string::npos) << p.ui.boxes[0].text;
  EXPECT_FALSE(fs::exists(p.dir.file("UserData")));

  // With the file in place the next start succeeds.
  WriteFileBytes(p.dir.file("ORE.DAT"), "ore");
  EXPECT_TRUE(InitFiles(p.ctx, p.dir.path()));
  EXPECT_EQ(ReadFileBytes(p.dir.file("UserData/ORE.DAT")), "ore");
}

TEST(InitFiles, TheBuiltProgramFolderHoldsEveryExample) {
  for (const char* name : kExampleDataFiles)
    EXPECT_TRUE(fs::is_regular_file(std::string(KORVANT_TEST_HOME) + "/" + name)) << name;
  EXPECT_TRUE(fs::is_regular_file(KORVANT_TEST_HOME "/QUELLMRK.INI"));
}

TEST(InitCheckFiles, TheFirstMissingFileIsReported) {
  for (std::size_t missing = 0; missing < kRequiredFiles.size(); ++missing) {
    ProgramFolder p;
    for (std::size_t i = 0; i < kRequiredFiles.size(); ++i)
      // Every file after the missing one is missing too: only the first is named.
      if (i < missing) WriteFileBytes(p.dir.file(kRequiredFiles[i]), "");
    p.ctx.app.ProgramPath = p.home();
    EXPECT_FALSE(InitCheckFiles(p.ctx));
    EXPECT_EQ(p.ui.boxLines(),
              std::vector<std::string>{"InitCheckFiles: The " + p.home() + kRequiredFiles[missing] +
                                       " file was not found"});
  }
  ProgramFolder p;
  for (const char* name : kRequiredFiles) WriteFileBytes(p.dir.file(name), "");
  p.ctx.app.ProgramPath = p.home();
  EXPECT_TRUE(InitCheckFiles(p.ctx));
  EXPECT_TRUE(p.ui.boxes.empty());
}

TEST(IOGetHelpContextID, LookUpWithFormMainAsDefault) {
  ProgramFolder p;
  p.makeUserData();
  ASSERT_TRUE(InitFiles(p.ctx, p.dir.path()));
  EXPECT_EQ(IOGetHelpContextID(p.ctx, "FormXRAY"), 1);  // no file

  WriteFileBytes(p.ctx.app.HelpContextFile, "[KORVANT]\nFormMAIN=5\nformxray=9\n");
  EXPECT_EQ(IOGetHelpContextID(p.ctx, ""), 5);
  EXPECT_EQ(IOGetHelpContextID(p.ctx, "FormXRAY"), 9);
  EXPECT_EQ(IOGetHelpContextID(p.ctx, "FormMODAL"), 5);

  WriteFileBytes(p.ctx.app.HelpContextFile, "[KORVANT]\nFormMODAL=3\n[Other]\nFormMAIN=8\n");
  EXPECT_EQ(IOGetHelpContextID(p.ctx, ""), 1);
  EXPECT_EQ(IOGetHelpContextID(p.ctx, "FormMODAL"), 3);
  EXPECT_TRUE(p.ui.boxes.empty());
}

const char* kBanner =
    "Welcome to KORVANT, Quellmark Linux (64 bit, Enterprise Edition) v. 6.09\r\n"
    "\r\n"
    "Press the F1 key in any window for context sensitive help\r\n"
    "\r\n";

TEST(InitData, DefaultsConditionsAndTheBannerOncePerRun) {
  ProgramFolder p;
  StringLogSink sink;
  p.ctx.logSink = &sink;
  p.provideDataFiles();
  ASSERT_TRUE(p.startWithIni("[General]\nKiloVolts=20\n"));
  AppState& a = p.ctx.app;
  a.CalculateRanges = a.CalculateAlternativeZbars = a.CalculateContinuumAbsorption = true;
  a.CalculateChargeBalance = true;
  a.ExtendedFormat = true;
  a.Conditions.Takeoff = a.Conditions.BeamCurrent = 0.0f;
  p.ctx.db.DatabasePath = "/some/STANDARD.MDB";
  a.DiskLogPath = "/some/log.out";

  ASSERT_TRUE(InitData(p.ctx)) << testing::PrintToString(p.ui.boxLines());
  IODumpLog(p.ctx);
  EXPECT_EQ(sink.text(), kBanner);
  EXPECT_FALSE(a.CalculateRanges || a.CalculateAlternativeZbars || a.CalculateContinuumAbsorption);
  EXPECT_TRUE(a.CalculateChargeBalance);
  EXPECT_TRUE(a.ExtendedFormat);
  EXPECT_FLOAT_EQ(a.Conditions.Takeoff, 40.0f);
  EXPECT_FLOAT_EQ(a.Conditions.BeamCurrent, 30.0f);
  EXPECT_FLOAT_EQ(a.Conditions.KiloVolts, 20.0f);
  EXPECT_EQ(p.ctx.db.DatabasePath, "");
  EXPECT_EQ(a.DiskLogPath, "");
  EXPECT_FALSE(a.DiskLogOpen);

  // File Close: the configuration and the data are read again, the banner is not repeated.
  ASSERT_TRUE(InitINI(p.ctx));
  ASSERT_TRUE(InitData(p.ctx));
  IODumpLog(p.ctx);
  EXPECT_EQ(sink.text(), kBanner);
}

TEST(InitData, DebugModeOpensTheProgramDiskLogButOffersNoPath) {
  ProgramFolder p;
  StringLogSink sink;
  p.ctx.logSink = &sink;
  p.provideDataFiles();
  WriteFileBytes(p.dir.file("KORVANT.OUT"), "old run\r\n");
  ASSERT_TRUE(p.startWithIni("[General]\nDebugMode=1\n"));
  ASSERT_TRUE(InitData(p.ctx));
  IODumpLog(p.ctx);
  EXPECT_TRUE(p.ctx.app.DebugMode);
  EXPECT_TRUE(p.ctx.app.DiskLogOpen);
  EXPECT_EQ(p.ctx.app.DiskLogPath, "");
  EXPECT_EQ(sink.text(), std::string("\r\n") + kBanner);
  EXPECT_EQ(ReadFileBytes(p.dir.file("KORVANT.OUT")), sink.text());
  IOCloseOUTFile(p.ctx);
}

TEST(InitData, AMissingRequiredFileEndsTheStartWithoutBanner) {
  ProgramFolder p;
  StringLogSink sink;
  p.ctx.logSink = &sink;
  p.provideDataFiles();
  fs::remove(p.dir.file("EMPPHA.DAT"));
  ASSERT_TRUE(p.startWithIni("[General]\n"));
  EXPECT_FALSE(InitData(p.ctx));
  IODumpLog(p.ctx);
  EXPECT_EQ(p.ui.boxLines(), std::vector<std::string>{"InitCheckFiles: The " + p.home() +
                                                      "EMPPHA.DAT file was not found"});
  EXPECT_EQ(sink.text(), "");
  EXPECT_FALSE(p.ctx.app.WelcomeShown);
}

}  // namespace
}  // namespace korvant
