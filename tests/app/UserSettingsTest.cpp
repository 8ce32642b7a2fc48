#include <gtest/gtest.h>

#include <filesystem>

#include "app/UserSettings.h"
#include "support/CliRunner.h"
#include "support/ScriptedUi.h"

namespace korvant {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Every kind of setting away from its default.
UserSettings Changed() {
  UserSettings s;
  s.Options.CorrectionMethod = 2;
  s.Options.EmpiricalAlphaFlag = 2;
  s.Options.MACTypeFlag = 5;
  s.Options.ZafSelection = 0;
  s.Options.AbsorptionOption = 13;
  s.Options.StoppingPowerOption = 5;
  s.Options.BackscatterOption = 7;
  s.Options.MeanIonizationOption = 8;
  s.Options.PhiEquationOption = 4;
  s.Options.BackscatterCoefficientOption = 3;
  s.Options.FluorescenceOption = 3;
  s.Options.UseElectronFractions = true;
  s.Conditions.KiloVolts = 20.5f;
  s.Conditions.Takeoff = 52.5f;
  s.Conditions.BeamCurrent = 0.25f;
  s.Conditions.BeamSize = 0.0f;
  s.Conditions.ForceBeamSize = true;
  s.EmpiricalMacs[1] = {5, 1, 26, 1234.5f, "  B ka in Fe, \"measured\", 1998 "};
  s.EmpiricalMacs[2] = {8, 1, 14, 0.0123f, ""};
  s.DebugMode = true;
  s.ExtendedFormat = true;
  s.CalculateRanges = true;
  s.CalculateAlternativeZbars = true;
  s.CalculateContinuumAbsorption = true;
  s.CalculateChargeBalance = true;
  s.Font = {"DejaVu Sans Mono", 13, false, true, true, true};
  s.WindowGeometry = "AdnQywADAAAAAAB4AAAAZAAAA+MAAAKj";
  s.RecentDatabases = {"/data/b.MDB", "/data/with blank/a.MDB"};
  return s;
}

TEST(UserSettings, EverySettingSurvivesTheFile) {
  TempDir dir;
  const std::string path = dir.file("sub/korvant.ini");  // the folder is created
  const UserSettings saved = Changed();
  ASSERT_TRUE(SaveUserSettings(path, saved));
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  const auto loaded = LoadUserSettings(path, UserSettings{});
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Options, saved.Options);
  EXPECT_EQ(loaded->Conditions, saved.Conditions);
  EXPECT_EQ(loaded->EmpiricalMacs[1], saved.EmpiricalMacs[1]);
  EXPECT_EQ(loaded->EmpiricalMacs, saved.EmpiricalMacs);
  EXPECT_EQ(*loaded, saved);

  // Saving again over the file gives the same file.
  const std::string first = ReadFileBytes(path);
  ASSERT_TRUE(SaveUserSettings(path, *loaded));
  EXPECT_EQ(ReadFileBytes(path), first);
}

TEST(UserSettings, AMissingFileGivesNothingAndBadValuesKeepTheBase) {
  TempDir dir;
  EXPECT_FALSE(LoadUserSettings(dir.file("none.ini"), UserSettings{}));

  const UserSettings base = Changed();
  WriteFileBytes(dir.file("k.ini"),
                 "[Corrections]\n"
                 "CorrectionMethod=7\n"       // beyond the list
                 "AbsorptionOption=abc\n"     // not a number
                 "StoppingPowerOption=2.5\n"  // not an integer
                 "MeanIonizationOption=3\n"   // valid: taken
                 "[Conditions]\n"
                 "KiloVolts=150\n"  // beyond 1..100
                 "Takeoff=35\n"     // valid: taken
                 "[EmpiricalMacs]\n"
                 "Count=2\n"
                 "Mac1=5,1,26,99\n"
                 "Mac2=5,9,26,99\n"  // no line 9: the whole list is refused
                 "[LogFont]\n"
                 "Size=40\n"
                 "[Output]\n"
                 "ExtendedFormat=0\n");
  const auto loaded = LoadUserSettings(dir.file("k.ini"), base);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Options.CorrectionMethod, base.Options.CorrectionMethod);
  EXPECT_EQ(loaded->Options.AbsorptionOption, base.Options.AbsorptionOption);
  EXPECT_EQ(loaded->Options.StoppingPowerOption, base.Options.StoppingPowerOption);
  EXPECT_EQ(loaded->Options.MeanIonizationOption, 3);
  EXPECT_EQ(loaded->Conditions.KiloVolts, base.Conditions.KiloVolts);
  EXPECT_EQ(loaded->Conditions.Takeoff, 35.0f);
  EXPECT_EQ(loaded->EmpiricalMacs, base.EmpiricalMacs);
  EXPECT_EQ(loaded->Font.Size, base.Font.Size);
  EXPECT_FALSE(loaded->ExtendedFormat);
  EXPECT_EQ(loaded->RecentDatabases, base.RecentDatabases);  // no section: kept
}

TEST(UserSettings, RecentDatabasesAreNewestFirstWithoutRepeatsAndAtMostFive) {
  std::vector<std::string> recent;
  for (const char* p : {"a", "b", "c", "d", "e", "f"}) AddRecentDatabase(recent, p);
  EXPECT_EQ(recent, (std::vector<std::string>{"f", "e", "d", "c", "b"}));
  AddRecentDatabase(recent, "c");
  EXPECT_EQ(recent, (std::vector<std::string>{"c", "f", "e", "d", "b"}));
  AddRecentDatabase(recent, "");
  EXPECT_EQ(recent.size(), 5u);
}

TEST(UserSettings, TheFileLivesInTheUserConfigurationFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg-home", 1);
  EXPECT_EQ(UserSettingsPath(), "/tmp/cfg-home/korvant/korvant.ini");
  // A relative value is not a base folder (XDG base directory rules): the home's .config.
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  if (!home.empty()) {
    EXPECT_EQ(UserSettingsPath(), home + "/.config/korvant/korvant.ini");
  }
  if (old)
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// korvant-cli lists from QUELLMRK.INI alone unless --user-settings asks for the desktop's.
TEST(UserSettings, TheCommandLineReadsThemOnlyWhenAsked) {
  TempDir config, scratch;
  std::filesystem::create_directories(config.file("korvant"));
  WriteFileBytes(config.file("korvant/korvant.ini"), "[Conditions]\nKiloVolts=20\n");
  const test::ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
  auto list = [&](const std::string& options) {
    const test::CliRun run = test::RunKorvantCli(scratch, options + " list 26");
    EXPECT_EQ(run.exit, 0) << run.err;
    return run.out;
  };
  EXPECT_NE(list("").find("KiloVolts =  15"), std::string::npos);
  EXPECT_NE(list("--user-settings").find("KiloVolts =  20"), std::string::npos);
  // The command line's own options still apply over them.
  EXPECT_NE(list("--user-settings --kv 25").find("KiloVolts =  25"), std::string::npos);
}

}  // namespace
}  // namespace korvant
