// The MQ commands of korvant-cli: the options window printed back, the input files of a
// listing, the pure elements, the Monte Carlo run of a batch and the extraction of a
// compound's MQ results.
#include <gtest/gtest.h>

#include <filesystem>

#include "forms/MainFixture.h"
#include "support/CliRunner.h"

namespace korvant::test {
namespace {

namespace fs = std::filesystem;

class CliMq : public ::testing::Test {
 protected:
  CliRun run(const std::string& arguments) {
    return RunKorvantCliIn(scratch, p.dir.path(), arguments);
  }
  MainProgram p;  // only its program folder
  TempDir scratch;
};

TEST_F(CliMq, OptionsArePrintedAsTheWindowShowsThemAndLastOneCommand) {
  const CliRun r =
      run("--kv 20 mq-options --film-density 3.5 --use-min-difference "
          "--min-difference 2 --substrate-line L --trajectories 2500.4");
  ASSERT_EQ(r.exit, 0) << r.err;
  for (const char* line :
       {"MQ (Monte-Carlo Input File Options)\n",
        "Operating Conditions (change from Analytical menu): Take-off 40 degrees, 20 KeV\n",
        "[x] Use Minimum Mass - Electron Zbar Difference\nMinimum Percent Difference: 2\n",
        "[ ] Use Maximum Mass - Electron Zbar Difference\n", "Film Density (gm/cm3): 3.5\n",
        "Substrate X-ray Line (K, L, M): L\n", "Number of Trajectories: 2500\n",
        "Minimum Secondary Energy (KeV): 10\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;

  // A new run starts from the defaults again.
  const CliRun again = run("mq-options");
  ASSERT_EQ(again.exit, 0) << again.err;
  EXPECT_NE(again.out.find("Film Density (gm/cm3): 2.7\n"), std::string::npos) << again.out;

  const CliRun refused = run("mq-options --histogram-range 0");
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.err.find("MqOptionsSave: Histogram range is out of range"), std::string::npos)
      << refused.err;
  EXPECT_EQ(run("mq-options --film-density").exit, 2);
  EXPECT_EQ(run("mq-options --colour blue").exit, 2);
  EXPECT_NE(run("--help").out.find("  mq-options [MQ OPTIONS]  MQ (Monte-Carlo) Options"),
            std::string::npos);
}

TEST_F(CliMq, AListingWritesTheInputFileAndPureElementsTheirBatch) {
  const CliRun list = run("calc fe2o3 --name Hematite");
  ASSERT_EQ(list.exit, 0) << list.err;
  const std::string mq = p.home() + "MQData/";
  EXPECT_TRUE(fs::exists(mq + "15-Hematite.INP"));
  EXPECT_EQ(ReadFileBytes(mq + "15-STANDARD.BAT"), "call ..\\mcarlo \"15-Hematite\"\r\n");

  const CliRun pure = run("--kv 10 mq-elements --trajectories 500");
  ASSERT_EQ(pure.exit, 0) << pure.err;
  EXPECT_NE(pure.err.find("MqOptionsCalculateAll: Pure element files created"), std::string::npos);
  const std::string si = ReadFileBytes(mq + "10-Si.INP");
  EXPECT_NE(si.find("\r\n500\r\n5\r\n5\r\n"), std::string::npos) << si;
  EXPECT_NE(pure.out.find("Skipping "), std::string::npos);
}

// "Run Monte Carlo on this batch" from the command line: the engine on the batch a listing
// wrote, then nothing left to run; a missing batch file is an error.
TEST_F(CliMq, RunTakesTheBatchFileAndResumes) {
  ASSERT_EQ(run("calc fe2o3 --name Hematite").exit, 0);
  const std::string batch = p.home() + "MQData/15-STANDARD.BAT";
  const CliRun first = run("mq-run '" + batch + "'");
  ASSERT_EQ(first.exit, 0) << first.err;
  EXPECT_NE(first.out.find("Monte Carlo batch " + batch +
                           ": 1 run, 0 skipped (output present), 0 failed\n"),
            std::string::npos)
      << first.out;
  EXPECT_TRUE(fs::exists(p.home() + "MQData/15-Hematite.DAT"));
  EXPECT_NE(run("mq-run '" + batch + "'").out.find(": 0 run, 1 skipped (output present)"),
            std::string::npos);
  const CliRun missing = run("mq-run '" + scratch.file("none.sh") + "'");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_NE(missing.err.find("MqOptionsRunMonteCarlo: File " + scratch.file("none.sh") +
                             " was not found"),
            std::string::npos)
      << missing.err;
  EXPECT_EQ(run("mq-run").exit, 2);
}

// Each invocation is one step of a session: the batch files grow over invocations, as
// --help says; a composition without a name writes no input file, and --no-mq-files none.
TEST_F(CliMq, BatchFilesGrowOverInvocationsAndOnlyNamedCompositionsWriteFiles) {
  ASSERT_EQ(run("calc fe2o3 --name A1").exit, 0);
  ASSERT_EQ(run("calc fe2o3 --name A2").exit, 0);
  const std::string mq = p.home() + "MQData/";
  EXPECT_EQ(ReadFileBytes(mq + "15-STANDARD.BAT"),
            "call ..\\mcarlo \"15-A1\"\r\ncall ..\\mcarlo \"15-A2\"\r\n");
  EXPECT_EQ(ReadFileBytes(mq + "15-STANDARD.sh"),
            "#!/bin/sh\ncd \"$(dirname \"$0\")\" || exit 1\n../mcarlo \"15-A1\"\n"
            "../mcarlo \"15-A2\"\n");

  const CliRun nameless = run("calc --elem fe:ka:70 --elem o:ka:30 --json");
  ASSERT_EQ(nameless.exit, 0) << nameless.err;
  EXPECT_FALSE(fs::exists(mq + "15-.INP"));
  ASSERT_EQ(run("--no-mq-files calc fe2o3 --name A3").exit, 0);
  EXPECT_FALSE(fs::exists(mq + "15-A3.INP"));
  EXPECT_EQ(ReadFileBytes(mq + "15-STANDARD.BAT").find("A3"), std::string::npos);
}

// A name with dots (and kilovolts that are not whole) names its input file exactly: the
// batch runs it through the engine and the output lands beside it.
TEST_F(CliMq, ABatchLineWithDotsRunsItsInputFile) {
  ASSERT_EQ(run("--kv 15.5 calc fe2o3 --name 'Kakanui Augite No. 1'").exit, 0);
  const std::string mq = p.home() + "MQData/";
  ASSERT_TRUE(fs::exists(mq + "15.5-Kakanui Augite No. 1.INP"));
  const CliRun r = run("mq-run '" + mq + "15.5-STANDARD.BAT'");
  ASSERT_EQ(r.exit, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(": 1 run, 0 skipped (output present), 0 failed"), std::string::npos)
      << r.out;
  EXPECT_TRUE(fs::exists(mq + "15.5-Kakanui Augite No. 1.DAT"));
}

TEST_F(CliMq, ExtractTakesThePureFolderAndTheCompoundFile) {
  EXPECT_EQ(run("mq-extract 15-Fe.DAT").exit, 2);
  const CliRun missing = run("mq-extract --pure-folder '" + scratch.path() + "' '" +
                             scratch.file("15-Fe-Ni.DAT") + "'");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_NE(missing.err.find("MqOptionsExtractDataFile: File " + scratch.file("15-Fe-Ni.DAT") +
                             " was not found"),
            std::string::npos)
      << missing.err;
}

}  // namespace
}  // namespace korvant::test
