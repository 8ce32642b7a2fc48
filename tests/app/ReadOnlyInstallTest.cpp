// A program folder the user cannot write (an installation owned by root): what the program
// writes goes to the per-user data folder. These tests run as root in CI, and root writes
// into any folder whatever its mode bits; so the subprocess run drops to the unprivileged
// user "nobody" when the test is root, and the in-process run uses the testing switch that
// makes the read-only decision without relying on the permission check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppFixture.h"
#include "app/Log.h"
#include "app/ProgramFiles.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;
using test::ProgramFolder;
using test::ReadFileBytes;
using test::TempDir;

using test::ScopedEnv;

TEST(ReadOnlyProgramFolder, UserDataAndTheDebugLogGoToThePerUserDataFolder) {
  ProgramFolder p;
  TempDir dataHome;
  const ScopedEnv xdg("XDG_DATA_HOME", dataHome.path());
  p.provideDataFiles();
  for (const char* name : kExampleDataFiles) test::WriteFileBytes(p.dir.file(name), name);
  test::WriteFileBytes(p.iniPath(), "[General]\nDebugMode=1\n");
  p.ctx.app.AssumeReadOnlyProgramFolder = true;

  ASSERT_TRUE(InitFiles(p.ctx, p.dir.path())) << ::testing::PrintToString(p.ui.boxLines());
  const std::string writable = dataHome.path() + "/korvant/";
  EXPECT_EQ(p.ctx.app.WritablePath, writable);
  EXPECT_EQ(p.ctx.app.WritableFolder(), writable);
  EXPECT_EQ(p.ctx.app.ProgramPath, p.home());
  EXPECT_FALSE(fs::exists(p.dir.file("UserData")));
  EXPECT_EQ(ReadFileBytes(writable + "UserData/ORE.DAT"), "ORE.DAT");  // the examples

  // The configuration's default user data folder is the per-user one.
  ASSERT_TRUE(InitINI(p.ctx)) << ::testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(p.ctx.app.UserDataDirectory, writable + "UserData");
  // Debug Mode's disk log.
  IOOpenDebugLog(p.ctx);
  IOWriteLog(p.ctx, "debug line");
  IODumpLog(p.ctx);
  IOCloseOUTFile(p.ctx);
  EXPECT_EQ(ReadFileBytes(writable + "KORVANT.OUT"), "debug line\r\n");
  EXPECT_FALSE(fs::exists(p.dir.file("KORVANT.OUT")));
}

TEST(ReadOnlyProgramFolder, AWritableProgramFolderKeepsEverything) {
  ProgramFolder p;
  TempDir dataHome;
  const ScopedEnv xdg("XDG_DATA_HOME", dataHome.path());
  p.makeUserData();
  ASSERT_TRUE(InitFiles(p.ctx, p.dir.path()));
  EXPECT_EQ(p.ctx.app.WritablePath, p.home());
  EXPECT_TRUE(fs::is_empty(dataHome.path()));
}

// The built program folder copied whole (executables included) and made read-only: the
// command-line program lists a standard from it, and what it writes lands in the per-user
// data folder.
TEST(ReadOnlyProgramFolder, TheCommandLineProgramRunsFromAReadOnlyCopy) {
  TempDir copy, dataHome;
  const fs::path home = fs::path(copy.path()) / "korvant";
  fs::copy(KORVANT_TEST_HOME, home, fs::copy_options::recursive);
  fs::remove_all(home / "UserData");
  // A fresh installation: the files the program makes at its first start are not there yet.
  fs::remove(home / "CHARGES.DAT");
  fs::remove(home / "DETECTORS.DAT");
  std::string prefix;
  if (geteuid() == 0) {
    // Root writes through any mode bits: run as an unprivileged user instead.
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "running as root without setpriv: cannot run as an unprivileged user";
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    ASSERT_EQ(chown(dataHome.path().c_str(), 65534, 65534), 0);
  }
  // Debug Mode from the start: its disk log is a file the program writes unasked.
  const std::string ini = (home / "QUELLMRK.INI").string();
  std::string config = ReadFileBytes(ini);
  const auto at = config.find("DebugMode=0");
  ASSERT_NE(at, std::string::npos);
  config.replace(at, 11, "DebugMode=1");
  test::WriteFileBytes(ini, config);
  std::string out;
  ASSERT_EQ(test::RunCommand("chmod -R a-w '" + home.string() + "'", out), 0);
  struct Writable {  // so that the temporary folder can be removed again
    fs::path folder;
    ~Writable() { std::system(("chmod -R u+w '" + folder.string() + "'").c_str()); }
  } restore{home};

  const std::string command = prefix + "env HOME=/nonexistent XDG_DATA_HOME='" + dataHome.path() +
                              "' '" + (home / "korvant-cli").string() + "' list 26 2>&1";
  const int rc = test::RunCommand(command, out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("St   26 Iron"), std::string::npos) << out;
  EXPECT_EQ(out.find("Permission denied"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(home / "UserData"));
  EXPECT_TRUE(fs::is_regular_file(dataHome.path() + "/korvant/UserData/MODAL.DAT"));
  EXPECT_NE(ReadFileBytes(dataHome.path() + "/korvant/KORVANT.OUT").find("St   26 Iron"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(home / "KORVANT.OUT"));
  EXPECT_TRUE(fs::is_regular_file(dataHome.path() + "/korvant/CHARGES.DAT"));
  EXPECT_TRUE(fs::is_regular_file(dataHome.path() + "/korvant/DETECTORS.DAT"));
}

}  // namespace
}  // namespace korvant
