// korvant-cli as a user runs it: exit codes, the version line, and the log on stdout.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppFixture.h"
#include "support/CliRunner.h"

namespace korvant {
namespace {

using test::CliRun;
using test::ReadFileBytes;

CliRun runCli(const test::TempDir& scratch, const std::string& arguments) {
  return test::RunKorvantCli(scratch, arguments);
}

const char* kBannerOnTerminal =
    "Welcome to KORVANT, Quellmark Linux (64 bit, Enterprise Edition) v. 6.09\n"
    "\n"
    "Press the F1 key in any window for context sensitive help\n"
    "\n";

TEST(KorvantCli, VersionAndUsageErrors) {
  test::TempDir scratch;
  CliRun version = runCli(scratch, "--home /nonexistent --version");
  EXPECT_EQ(version.exit, 0);
  EXPECT_EQ(version.out, "KORVANT v. 6.09\n");
  for (const char* bad : {"--bogus", "--home", "--answer maybe"}) {
    CliRun run = runCli(scratch, bad);
    EXPECT_EQ(run.exit, 2) << bad;
    EXPECT_NE(run.err.find("Usage: korvant-cli"), std::string::npos) << bad;
  }
}

TEST(KorvantCli, StartUpPrintsTheLogAndFailsWithExitOne) {
  test::TempDir scratch;
  test::ProgramFolder p;
  p.makeUserData();
  const std::string home = "--home '" + p.dir.path() + "'";
  CliRun noIni = runCli(scratch, home);
  EXPECT_EQ(noIni.exit, 1);
  EXPECT_EQ(noIni.out, "");
  EXPECT_EQ(noIni.err, "InitINI: Unable to open file " + p.iniPath() + "\n");

  test::WriteFileBytes(p.iniPath(), "[General]\n");
  CliRun noData = runCli(scratch, home);
  EXPECT_EQ(noData.exit, 1);
  EXPECT_EQ(noData.err, "InitCheckFiles: The " + p.home() + "STANDARD.MDB file was not found\n");

  p.provideDataFiles();
  CliRun started = runCli(scratch, home);
  EXPECT_EQ(started.exit, 0) << started.err;
  EXPECT_EQ(started.out, kBannerOnTerminal);
  EXPECT_EQ(started.err, "");

  // Debug Mode: the disk log keeps the CR LF line ends the terminal shows as "\n".
  test::WriteFileBytes(p.iniPath(), "[General]\nDebugMode=1\n");
  CliRun debug = runCli(scratch, home);
  EXPECT_EQ(debug.exit, 0) << debug.err;
  EXPECT_EQ(debug.out, std::string("\n") + kBannerOnTerminal);
  EXPECT_EQ(ReadFileBytes(p.dir.file("KORVANT.OUT")),
            "\r\nWelcome to KORVANT, Quellmark Linux (64 bit, Enterprise Edition) v. 6.09\r\n"
            "\r\nPress the F1 key in any window for context sensitive help\r\n\r\n");
}

}  // namespace
}  // namespace korvant
