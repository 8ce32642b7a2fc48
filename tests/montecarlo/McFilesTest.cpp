// Input files in the layout the program writes, the result file read back at the positions
// the extraction reads, reproducibility by seed, batch runs with resume, job lists and the
// command line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "montecarlo/McFixture.h"
#include "montecarlo/McOutput.h"
#include "mq/MqExtract.h"
#include "support/ScriptedUi.h"

namespace korvant::test {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program's own example: Hematite at 15 kV, take-off 40, written as the program writes it.
const std::string kHematite =
    "u\r\n1\r\n2,2.7\r\n10000\r\n26,.699400,K\r\n8,.300600,K\r\n1,2.7\r\n100\r\n14,1,K\r\n"
    "50\r\n90\r\n5021\r\n15\r\n1\r\n.1\r\n0\r\n10000\r\n5\r\n7.5\r\n";

TEST(McInput, ReadsTheWrittenLayout) {
  McInputFile in;
  std::string error;
  ASSERT_TRUE(McParseInput(kHematite, "15-Hematite.INP", in, error)) << error;
  ASSERT_EQ(in.Film.size(), 2u);
  EXPECT_EQ(in.Film[0].Z, 26);
  EXPECT_DOUBLE_EQ(in.Film[0].MassFraction, 0.6994);
  EXPECT_EQ(in.Film[1].Z, 8);
  EXPECT_EQ(in.Film[1].Family, 'K');
  EXPECT_DOUBLE_EQ(in.FilmDensity, 2.7);
  EXPECT_DOUBLE_EQ(in.FilmThickness, 10000);
  ASSERT_EQ(in.Substrate.size(), 1u);
  EXPECT_EQ(in.Substrate[0].Z, 14);
  EXPECT_DOUBLE_EQ(in.SubstrateThickness, 100);
  EXPECT_DOUBLE_EQ(in.TakeOff(), 40);
  EXPECT_DOUBLE_EQ(in.Tilt(), 0);
  EXPECT_EQ(in.Seed, 5021u);
  EXPECT_DOUBLE_EQ(in.BeamEnergy, 15);
  EXPECT_EQ(in.Trajectories, 10000);
  EXPECT_DOUBLE_EQ(in.HistogramRange, 5);
  EXPECT_DOUBLE_EQ(in.MinimumEnergy, 7.5);
  // LF line ends and blanks read the same.
  std::string lf = kHematite;
  for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.replace(p, 2, "\n");
  McInputFile same;
  ASSERT_TRUE(McParseInput(lf, "lf", same, error)) << error;
  EXPECT_EQ(same.Film[1].MassFraction, in.Film[1].MassFraction);
}

TEST(McInput, RefusesFaultyFilesWithTheirLine) {
  struct Case {
    std::string from, to, message;
  };
  const Case cases[] = {
      {"26,.699400,K", "26,abc,K", "line 5: \"abc\" is not a number"},
      {"26,.699400,K", "126,.699400,K", "line 5: atomic number 126 is out of range (1-99)"},
      {"8,.300600,K", "8,.300600,N", "line 6: line \"N\" is not K, L or M"},
      {"2,2.7\r\n", "0,2.7\r\n", "line 3: number of film elements 0 is out of range"},
      {"\r\n15\r\n1\r\n", "\r\n0\r\n1\r\n", "line 13: beam energy 0 is out of range"},
      {"\r\n5\r\n7.5\r\n", "\r\n5\r\n", "line 19: unexpected end of file"},
      {"\r\n5\r\n7.5\r\n", "\r\n5\r\n16\r\n", "line 19: minimum energy 16 is out of range"},
  };
  for (const Case& c : cases) {
    std::string text = kHematite;
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    McInputFile in;
    std::string error;
    EXPECT_FALSE(McParseInput(text, "x.INP", in, error)) << c.to;
    EXPECT_EQ(error, "x.INP, " + c.message);
  }
  McInputFile in;
  std::string error;
  EXPECT_FALSE(McReadInput("/nonexistent/15-X.INP", in, error));
  EXPECT_EQ(error, "File /nonexistent/15-X.INP was not found");
}

TEST(McOutput, ResultFileReadsBackAtTheExtractionPositions) {
  McFixture fx;
  TempDir dir;
  const std::string input = dir.file("20-FeNiFilm.INP");
  // A 0.3 um Fe-Ni film on Si, so that film and substrate both emit.
  WriteFileBytes(input, McInputText({{26, ".6"}, {28, ".4"}}, "20", 3000, "2", ".3", "8.3",
                                    {{14, "1"}}, "2.33"));
  McOptions options;
  options.Jobs = 1;
  const McFileResult r = McRunFile(fx.ctx, dir.file("20-FeNiFilm"), options);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Output, dir.file("20-FeNiFilm.DAT"));
  EXPECT_EQ(r.Trajectories, 3000);

  // Read back by the program's extraction.
  MqOutputRecord rec;
  ASSERT_TRUE(MqOptionsExtractDataFile(fx.ctx, r.Output, rec))
      << testing::PrintToString(fx.ui.boxLines());
  EXPECT_EQ(rec.FilmCount, 2);
  EXPECT_EQ(rec.SubstrateCount, 1);
  EXPECT_EQ(rec.AtomicNumbers, (std::vector<int>{26, 28}));
  EXPECT_NEAR(rec.AtomicWeights[0], fx.ctx.chem.ElementTable[26].AtomicWeight, 1e-3);
  EXPECT_NEAR(rec.MassFractions[1], 0.4, 1e-6);
  EXPECT_NEAR(rec.Bse, r.Backscatter, 1e-5);
  ASSERT_EQ(rec.Generated.size(), 3u);

  // The same run in memory gives the numbers of the file (5 significant figures).
  const auto run = fx.run(ReadText(input), 3000, 5021);
  for (int row = 0; row < 3; ++row) {
    EXPECT_GT(run.generated(row), 0.0) << row;
    EXPECT_NEAR(rec.Generated[row], run.generated(row), 1e-5 * run.generated(row)) << row;
    EXPECT_NEAR(rec.Second[row], run.emitted(row), 1e-5 * run.emitted(row)) << row;
    EXPECT_LT(rec.Second[row], rec.Generated[row]) << row;
  }
  EXPECT_NEAR(rec.Bse, run.eta(), 1e-5);

  // The depth file: a heading and one line per bin over the histogram range (2 um).
  const std::string csv = ReadText(r.DepthOutput);
  std::istringstream lines(csv);
  std::string line, last;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("\"Depth from (um)\",\"Depth to (um)\",\"Mass depth (mg/cm2)\",\"Fe Ka phi "
                       "generated\"",
                       0),
            0u)
      << line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    last = line;
  }
  EXPECT_EQ(count, 100);
  EXPECT_EQ(last.rfind("1.98000,2.00000,", 0), 0u) << last;
}

// The whole chain: the engine runs a binary and its pure elements, and the extraction reads
// the three result files and writes its two files with the engine's numbers.
TEST(McOutput, TheExtractionReadsTheEngineOutputs) {
  McFixture fx;
  TempDir dir;
  const std::vector<std::pair<std::string, std::vector<McElement>>> inputs = {
      {"15-Fe-Ni", {{26, ".5"}, {28, ".5"}}}, {"15-Fe", {{26, "1"}}}, {"15-Ni", {{28, "1"}}}};
  McOptions options;
  options.Jobs = 1;
  options.Trajectories = 2000;
  MqOutputRecord record[3];
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    WriteFileBytes(dir.file(inputs[k].first + ".INP"),
                   McInputText(inputs[k].second, "15", 1000, "2", "10000", "8.5"));
    const McFileResult r = McRunFile(fx.ctx, dir.file(inputs[k].first), options);
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_TRUE(MqOptionsExtractDataFile(fx.ctx, r.Output, record[k]));
  }
  fx.ctx.mq.Options.PureElementFolder = dir.path() + "/";
  ASSERT_TRUE(MqOptionsExtractCompound(fx.ctx, dir.file("15-Fe-Ni.DAT")))
      << testing::PrintToString(fx.ui.boxLines());

  // One heading and one line in each file; fields: name, four symbols, then the numbers.
  auto fieldsOf = [&](const char* file) {
    const std::string text = ReadText(dir.file(file));
    const std::size_t first = text.find("\r\n");
    EXPECT_NE(first, std::string::npos) << file;
    EXPECT_EQ(text.find("\r\n", first + 2), text.size() - 2) << file;
    std::vector<std::string> fields;
    std::istringstream line(text.substr(first + 2, text.size() - first - 4));
    std::string field;
    while (std::getline(line, field, ',')) fields.push_back(field);
    return fields;
  };
  const std::vector<std::string> xray = fieldsOf(kMqExtractXrayFile);
  ASSERT_GE(xray.size(), 17u);
  EXPECT_EQ(xray[0], "\"Fe-Ni\"");
  for (int e = 0; e < 2; ++e) {
    const double pure = record[1 + e].Generated[0], compound = record[0].Generated[e];
    EXPECT_NEAR(std::stod(xray[5 + e]), pure, 1e-4 * pure) << "pure intensity " << e;
    EXPECT_NEAR(std::stod(xray[9 + e]), compound, 1e-4 * compound) << "compound " << e;
    EXPECT_NEAR(std::stod(xray[13 + e]), compound / pure, 1e-4) << "k-ratio " << e;
    EXPECT_NEAR(std::stod(xray[13 + e]), 0.5, 0.05) << "k-ratio " << e;  // Fe and Ni alike
  }
  const std::vector<std::string> bse = fieldsOf(kMqExtractBseFile);
  ASSERT_GE(bse.size(), 6u);
  EXPECT_NEAR(std::stod(bse[5]), record[0].Bse, 1e-4);
}

TEST(McOutput, SameSeedSameFileWhateverTheThreads) {
  McFixture fx;
  TempDir dir;
  const std::string text = McInputText({{29, ".5"}, {79, ".5", 'L'}}, "20", 2500);
  WriteFileBytes(dir.file("a.INP"), text);
  WriteFileBytes(dir.file("b.INP"), text);
  WriteFileBytes(dir.file("c.INP"), text);
  McOptions one, two, other;
  one.Jobs = 1;
  two.Jobs = 2;
  other.Jobs = 2;
  other.SeedGiven = true;
  other.Seed = 7;
  ASSERT_TRUE(McRunFile(fx.ctx, dir.file("a.INP"), one).Ok);
  ASSERT_TRUE(McRunFile(fx.ctx, dir.file("b.INP"), two).Ok);
  ASSERT_TRUE(McRunFile(fx.ctx, dir.file("c.INP"), other).Ok);
  auto body = [&](const std::string& name) {
    std::string t = ReadText(dir.file(name));
    return t.substr(t.find("\r\n") + 2);  // past the line naming the input file
  };
  const std::string a = body("a.DAT");
  const std::string b = body("b.DAT");
  EXPECT_EQ(a.substr(a.find("\r\n")), b.substr(b.find("\r\n")));
  EXPECT_EQ(ReadText(dir.file("a_DEPTH.CSV")), ReadText(dir.file("b_DEPTH.CSV")));
  EXPECT_NE(ReadText(dir.file("a_DEPTH.CSV")), ReadText(dir.file("c_DEPTH.CSV")));
  EXPECT_NE(a.find("Random seed                             5021"), std::string::npos);
}

TEST(McBatch, RunsEveryInputOnceAndResumes) {
  McFixture fx;
  TempDir dir;
  WriteFileBytes(dir.file("15-Fe.INP"), McInputText({{26, "1"}}, "15", 500));
  WriteFileBytes(dir.file("15-Cu.INP"), McInputText({{29, "1"}}, "15", 500));
  WriteFileBytes(dir.file("15-Ni.inp"), McInputText({{28, "1"}}, "15", 500));
  // Windows lines, a repeated line (a standard listed twice), a lower-case input and the
  // shell form.
  WriteFileBytes(dir.file("15-ELEMENT.BAT"),
                 "call ..\\mcarlo \"15-Fe\"\r\ncall ..\\mcarlo \"15-Cu\"\r\n"
                 "call ..\\mcarlo \"15-Fe\"\r\n../mcarlo \"15-Ni\"\r\nrem nothing\r\n");
  std::vector<std::string> inputs;
  std::string error;
  ASSERT_TRUE(McBatchInputs(dir.file("15-ELEMENT.BAT"), inputs, error));
  EXPECT_EQ(inputs, (std::vector<std::string>{dir.file("15-Fe.INP"), dir.file("15-Cu.INP"),
                                              dir.file("15-Ni.inp")}));
  // A folder, a device or a file without an mcarlo line runs nothing and says why.
  WriteFileBytes(dir.file("EMPTY.BAT"), "rem nothing\r\n");
  for (const auto& [batch, says] :
       {std::pair<std::string, std::string>{dir.path(), "is a folder"},
        {"/dev/null", "is not a regular file"},
        {dir.file("EMPTY.BAT"), "names no input file (no mcarlo line): nothing was run"}}) {
    std::vector<std::string> none;
    std::string why;
    EXPECT_FALSE(McBatchInputs(batch, none, why)) << batch;
    EXPECT_NE(why.find(batch), std::string::npos) << why;
    EXPECT_NE(why.find(says), std::string::npos) << why;
  }

  std::vector<std::string> seen;
  McOptions options;
  options.Trajectories = 300;
  auto summary =
      McRunBatch(fx.ctx, dir.file("15-ELEMENT.BAT"), options, [&](const McBatchProgress& p) {
        seen.push_back(std::to_string(p.Done) + "/" + std::to_string(p.Total));
      });
  EXPECT_TRUE(summary.Ok);
  EXPECT_EQ(seen, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
  for (const char* out : {"15-Fe.DAT", "15-Cu.DAT", "15-Ni.DAT"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(out))) << out;
  EXPECT_EQ(summary.Files[0].Trajectories, 300);

  // A second run finds every output and skips it; without resume it runs them again.
  std::filesystem::remove(dir.file("15-Cu.DAT"));
  summary = McRunBatch(fx.ctx, dir.file("15-ELEMENT.BAT"), options);
  ASSERT_EQ(summary.Files.size(), 3u);
  EXPECT_TRUE(summary.Files[0].Skipped);
  EXPECT_FALSE(summary.Files[1].Skipped);
  EXPECT_TRUE(summary.Files[2].Skipped);
  EXPECT_TRUE(std::filesystem::exists(dir.file("15-Cu.DAT")));

  // A cancel flag stops before the next input.
  std::atomic<bool> cancel{true};
  options.Resume = false;
  summary = McRunBatch(fx.ctx, dir.file("15-ELEMENT.BAT"), options, {}, &cancel);
  EXPECT_TRUE(summary.Cancelled);
  EXPECT_FALSE(summary.Ok);
  EXPECT_TRUE(summary.Files.empty());

  // A missing input fails alone; the others still run.
  std::filesystem::remove(dir.file("15-Cu.INP"));
  summary = McRunBatch(fx.ctx, dir.file("15-ELEMENT.BAT"), options);
  EXPECT_FALSE(summary.Ok);
  ASSERT_EQ(summary.Files.size(), 3u);
  EXPECT_EQ(summary.Files[1].Error, "File " + dir.file("15-Cu.INP") + " was not found");
  EXPECT_TRUE(summary.Files[2].Ok);
}

TEST(McBatch, JobListAndSlurmScriptNameThePendingInputs) {
  TempDir dir;
  WriteFileBytes(dir.file("20-BINARY.BAT"),
                 "call ..\\mcarlo \"20-Fe-Ni\"\r\n"
                 "call ..\\mcarlo \"20-Cu's\"\r\n");
  WriteFileBytes(dir.file("20-Fe-Ni.DAT"), "done");
  McOptions options;
  options.Trajectories = 1000;
  options.SeedGiven = true;
  options.Seed = 3;
  std::string written, error;
  ASSERT_TRUE(
      McWriteJobList(dir.file("20-BINARY.BAT"), "/opt/k/korvant-mcarlo", options, written, error))
      << error;
  EXPECT_EQ(written, dir.file("20-BINARY.jobs"));
  EXPECT_EQ(ReadText(written), "'/opt/k/korvant-mcarlo' --jobs 1 --trajectories 1000 --seed 3 '" +
                                   dir.file("20-Cu'\\''s.INP") + "'\n");
  ASSERT_TRUE(McWriteSlurmScript(dir.file("20-BINARY.BAT"), "/opt/k/korvant-mcarlo", options,
                                 written, error));
  const std::string script = ReadText(written);
  EXPECT_NE(script.find("#SBATCH --array=0-0\n"), std::string::npos) << script;
  EXPECT_NE(script.find("INPUTS=(\n  '" + dir.file("20-Cu'\\''s.INP") + "'\n)\n"),
            std::string::npos)
      << script;
  EXPECT_NE(script.find("\"${INPUTS[$SLURM_ARRAY_TASK_ID]}\""), std::string::npos);
}

// A batch line names its input without the extension, and a name may hold dots of its own
// (kilovolts 15.5, "No. 1"); a shell script's line is unescaped as the shell does. The
// batch reader and the engine take exactly the file so named.
TEST(McBatch, NamesWithDotsAndShellEscapesAreTakenExactly) {
  McFixture fx;
  TempDir dir;
  for (const char* name : {"15.5-Iron", "7-Kakanui Augite No. 1", "7.5-Fe$(id)", "7-a`b\"c\\d"})
    WriteFileBytes(dir.file(std::string(name) + ".INP"), McInputText({{26, "1"}}, "15", 200));
  WriteFileBytes(dir.file("X.BAT"),
                 "call ..\\mcarlo \"15.5-Iron\"\r\ncall ..\\mcarlo \"7-Kakanui Augite No. 1\"\r\n");
  WriteFileBytes(dir.file("X.sh"),
                 "#!/bin/sh\ncd \"$(dirname \"$0\")\" || exit 1\n../mcarlo \"7.5-Fe\\$(id)\"\n"
                 "../mcarlo \"7-a\\`b\\\"c\\\\d\"\n");
  std::vector<std::string> inputs;
  std::string error;
  ASSERT_TRUE(McBatchInputs(dir.file("X.BAT"), inputs, error)) << error;
  EXPECT_EQ(inputs, (std::vector<std::string>{dir.file("15.5-Iron.INP"),
                                              dir.file("7-Kakanui Augite No. 1.INP")}));
  inputs.clear();
  ASSERT_TRUE(McBatchInputs(dir.file("X.sh"), inputs, error)) << error;
  EXPECT_EQ(inputs, (std::vector<std::string>{dir.file("7.5-Fe$(id).INP"),
                                              dir.file("7-a`b\"c\\d.INP")}));

  // The engine given the name as the batch line gives it (as `sh X.sh` calls it).
  McOptions options;
  options.Trajectories = 100;
  const McFileResult r = McRunFile(fx.ctx, dir.file("15.5-Iron"), options);
  EXPECT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Input, dir.file("15.5-Iron.INP"));
  EXPECT_TRUE(std::filesystem::exists(dir.file("15.5-Iron.DAT")));
}

// A job list is run from anywhere: a batch file named relative to the current folder still
// gives absolute input paths.
TEST(McBatch, JobListNamesInputsByAbsolutePaths) {
  TempDir dir;
  WriteFileBytes(dir.file("20-BINARY.BAT"), "call ..\\mcarlo \"20-Fe-Ni\"\r\n");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::string written, error;
  const bool ok = McWriteJobList("20-BINARY.BAT", "/opt/k/korvant-mcarlo", McOptions{}, written,
                                 error);
  std::filesystem::current_path(before);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ReadText(dir.file("20-BINARY.jobs")),
            "'/opt/k/korvant-mcarlo' --jobs 1 '" + dir.file("20-Fe-Ni.INP") + "'\n");
}

TEST(McCommandLine, RunsAFileWithASeedReproducibly) {
  TempDir dir;
  WriteFileBytes(dir.file("15-Fe.INP"), McInputText({{26, "1"}}, "15", 100000));
  const std::string exe = std::string(KORVANT_TEST_HOME) + "/korvant-mcarlo";
  auto run = [&](const std::string& args) {
    const std::string cmd = "'" + exe + "' --quiet " + args + " > '" + dir.file("out.txt") +
                            "' 2> '" + dir.file("err.txt") + "'";
    return std::system(cmd.c_str());
  };
  ASSERT_EQ(run("--trajectories 2000 --seed 11 --jobs 2 '" + dir.file("15-Fe") + "'"), 0)
      << ReadText(dir.file("err.txt"));
  const std::string first = ReadText(dir.file("15-Fe.DAT"));
  EXPECT_NE(ReadText(dir.file("out.txt")).find("15-Fe.DAT: eta "), std::string::npos);
  ASSERT_EQ(run("--trajectories 2000 --seed 11 --jobs 1 '" + dir.file("15-Fe.INP") + "'"), 0);
  EXPECT_EQ(ReadText(dir.file("15-Fe.DAT")), first);
  EXPECT_NE(first.find("Trajectories                            2000"), std::string::npos);
  // Errors: an unknown option, a missing file.
  EXPECT_NE(run("--frobnicate x"), 0);
  EXPECT_NE(run("'" + dir.file("missing.INP") + "'"), 0);
  EXPECT_NE(ReadText(dir.file("err.txt")).find("missing.INP was not found"), std::string::npos);
}

}  // namespace
}  // namespace korvant::test
