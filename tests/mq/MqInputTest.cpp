// MQ input files: the file of a listed standard line by line, the batch files and their
// shell scripts over one run and the next, the Zbar-difference filters, the secondary
// energy that follows the operating voltage, and the pure-element run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "forms/MainFixture.h"
#include "mq/MqInput.h"

namespace korvant::test {
namespace {

namespace fs = std::filesystem;

// The lines of a file written with CR LF line ends; a line end that is not CR LF fails.
std::vector<std::string> CrLfLines(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << path << " does not end in CR LF";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(lines.back().find('\n'), std::string::npos) << "bare line feed in " << path;
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> ShellLines(const std::string& path) {
  std::vector<std::string> lines;
  const std::string bytes = ReadFileBytes(path);
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    lines.push_back(bytes.substr(start, end - start));
    start = end == std::string::npos ? bytes.size() : end + 1;
  }
  return lines;
}

class MqInputTest : public ::testing::Test {
 protected:
  MainProgram p;
  std::string mq() const { return p.home() + "MQData/"; }

  void listHematite() {
    ASSERT_TRUE(StanFormCalculate(p.ctx, p.form, 1)) << testing::PrintToString(p.ui.boxLines());
  }
  void startWithHematite() {
    p.startWithNewDb();
    p.add(StandardOf(p.ctx, 1, "Hematite", {{"fe", 69.94f}, {"o", 30.06f}}));
  }
};

TEST_F(MqInputTest, ListingHematiteWritesItsInputFileLineByLine) {
  startWithHematite();
  listHematite();
  const auto lines = CrLfLines(mq() + "15-Hematite.INP");
  const std::vector<std::string> expected{
      "u",  "1",    "2,2.7", "10000", "26,.699400,K", "8,.300600,K", "1,2.7", "100", "14,1,K", "50",
      "90", "5021", "15",    "1",     ".1",           "0",           "10000", "5",   "7.5"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(CrLfLines(mq() + "15-STANDARD.BAT"),
            std::vector<std::string>{"call ..\\mcarlo \"15-Hematite\""});
  const auto script = ShellLines(mq() + "15-STANDARD.sh");
  ASSERT_EQ(script.size(), 3u);
  EXPECT_EQ(script[0], "#!/bin/sh");
  EXPECT_EQ(script[2], "../mcarlo \"15-Hematite\"");
  EXPECT_NE(fs::status(mq() + "15-STANDARD.sh").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  EXPECT_TRUE(p.ui.boxes.empty()) << testing::PrintToString(p.ui.boxLines());
}

TEST_F(MqInputTest, ListingTwiceOverwritesAndAppendsANewRunStartsTheBatchFileAgain) {
  startWithHematite();
  listHematite();
  // A file of an earlier version of the composition is replaced, not appended to.
  WriteFileBytes(mq() + "15-Hematite.INP", std::string(5000, 'x'));
  listHematite();
  EXPECT_EQ(CrLfLines(mq() + "15-Hematite.INP").size(), 19u);
  const std::string call = "call ..\\mcarlo \"15-Hematite\"";
  EXPECT_EQ(CrLfLines(mq() + "15-STANDARD.BAT"), (std::vector<std::string>{call, call}));
  EXPECT_EQ(ShellLines(mq() + "15-STANDARD.sh").size(), 4u);

  // The next run of the program (a fresh Context on the same folder) starts it again.
  ScriptedUi ui;
  Context next(ui);
  next.app.ProgramPath = p.home();
  next.matrix.Conditions = p.ctx.matrix.Conditions;
  const Sample hematite = p.form.Display.WorkingCopy;
  ASSERT_TRUE(MqOptionsSendCompToFile(next, 0.0f, 0.0f, MqBatchPath(next, MqBatch::Standard, 15.0f),
                                      hematite));
  EXPECT_EQ(CrLfLines(mq() + "15-STANDARD.BAT"), std::vector<std::string>{call});
  EXPECT_EQ(ShellLines(mq() + "15-STANDARD.sh").size(), 3u);
}

// Links left at the names of the input, batch and script files are replaced by the files,
// never written through: what they point at stays as it was and gains no execute bit.
TEST_F(MqInputTest, LinksAtTheOutputNamesAreReplacedNotFollowed) {
  startWithHematite();
  TempDir elsewhere;
  fs::create_directories(mq());
  for (const char* name : {"15-Hematite.INP", "15-STANDARD.BAT", "15-STANDARD.sh"}) {
    const std::string victim = elsewhere.file(name);
    WriteFileBytes(victim, "keep\n");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(victim, mq() + name);
  }
  listHematite();
  for (const char* name : {"15-Hematite.INP", "15-STANDARD.BAT", "15-STANDARD.sh"}) {
    EXPECT_EQ(ReadFileBytes(elsewhere.file(name)), "keep\n") << name;
    EXPECT_EQ(fs::status(elsewhere.file(name)).permissions(),
              fs::perms::owner_read | fs::perms::owner_write)
        << name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mq() + name))) << name;
  }
  EXPECT_EQ(CrLfLines(mq() + "15-Hematite.INP").size(), 19u);
  EXPECT_NE(fs::status(mq() + "15-STANDARD.sh").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  // No temporary file is left beside them.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(mq())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3);
}

TEST_F(MqInputTest, ZbarDifferenceFiltersNeedTheZbars) {
  startWithHematite();
  listHematite();
  const Sample s = p.form.Display.WorkingCopy;
  fs::remove_all(mq());
  const std::string batch = MqBatchPath(p.ctx, MqBatch::Standard, 15.0f);
  MqOptions& o = p.ctx.mq.Options;
  struct Case {
    bool useMin, useMax;
    float min, max, massZbar, electronZbar;
    bool written;
  };
  // Mass and electron Zbars 20 and 19.6 differ by 2 %.
  const Case cases[] = {
      {true, false, 3.0f, 0.1f, 20.0f, 19.6f, false},  // below the minimum
      {true, false, 1.0f, 0.1f, 20.0f, 19.6f, true},
      {false, true, 3.0f, 0.1f, 20.0f, 19.6f, false},  // above the maximum
      {false, true, 3.0f, 5.0f, 20.0f, 19.6f, true},
      {true, true, 3.0f, 0.1f, 0.0f, 0.0f, true},  // no Zbars: the filters are off
      {false, false, 3.0f, 0.1f, 20.0f, 19.6f, true},
  };
  for (const Case& c : cases) {
    fs::remove(mq() + "15-Hematite.INP");
    o.UseMassZedDiffMin = c.useMin;
    o.UseMassZedDiffMax = c.useMax;
    o.MassZedDiffMin = c.min;
    o.MassZedDiffMax = c.max;
    const auto before = fs::exists(batch) ? CrLfLines(batch).size() : 0u;
    ASSERT_TRUE(MqOptionsSendCompToFile(p.ctx, c.massZbar, c.electronZbar, batch, s));
    EXPECT_EQ(fs::exists(mq() + "15-Hematite.INP"), c.written) << c.min << " " << c.max;
    const auto after = fs::exists(batch) ? CrLfLines(batch).size() : 0u;
    EXPECT_EQ(after - before, c.written ? 1u : 0u);
  }
}

TEST_F(MqInputTest, SecondaryEnergyFollowsTheOperatingVoltage) {
  p.start(std::nullopt);
  MqOptions& o = p.ctx.mq.Options;
  MqOptionsInit(p.ctx);
  EXPECT_EQ(o.SecondaryEnergy, 7.5f);
  o.SecondaryEnergy = 5.0f;  // typed in the window
  MqOptionsInit(p.ctx);
  EXPECT_EQ(o.SecondaryEnergy, 5.0f);
  p.ctx.matrix.Conditions.KiloVolts = 20.0f;
  Sample s = StandardOf(p.ctx, 1, "Hematite", {{"fe", 69.94f}, {"o", 30.06f}});
  s.KiloVolts = 20.0f;
  s.TakeOff = 40.0f;
  s.AtomicNumbers[1] = 26;
  s.AtomicNumbers[2] = 8;
  ASSERT_TRUE(
      MqOptionsSendCompToFile(p.ctx, 0.0f, 0.0f, MqBatchPath(p.ctx, MqBatch::Standard, 20.0f), s));
  const auto lines = CrLfLines(mq() + "20-Hematite.INP");
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[12], "20");
  EXPECT_EQ(lines[18], "10");
  // Defaults fill only what is 0 or empty; what was set stays.
  o = MqOptions{};
  o.FilmDensity = 5.0f;
  o.SubstrateXrayLine = "L";
  MqOptionsInit(o, 15.0f);
  EXPECT_EQ(o.FilmDensity, 5.0f);
  EXPECT_EQ(o.SubstrateXrayLine, "L");
  EXPECT_EQ(o.SubstrateDensity, 2.7f);
  EXPECT_EQ(o.NumberOfTrajectories, 10000);
  EXPECT_EQ(o.MassZedDiffMax, 0.1f);
}

TEST_F(MqInputTest, FileNamesAreMadeSafeAndFractionalKilovoltsKeepTheirName) {
  p.start(std::nullopt);
  Sample s = StandardOf(p.ctx, 1, " Fe/O: 1<2 ", {{"fe", 69.94f}, {"o", 30.06f}});
  s.KiloVolts = 7.5f;
  s.TakeOff = 52.5f;
  EXPECT_EQ(MqInputFileName(p.ctx, s), "7.5-Fe_O; 1-2.INP");
  s.Name = "Fe$(id)";
  const std::string batch = MqBatchPath(p.ctx, MqBatch::Standard, 7.5f);
  EXPECT_EQ(batch, mq() + "7.5-STANDARD.BAT");
  ASSERT_TRUE(MqOptionsSendCompToFile(p.ctx, 0.0f, 0.0f, batch, s));
  // The whole name without .INP, not cut at the point of the kilovolts; in the script the
  // characters the shell would expand inside double quotes are escaped.
  EXPECT_EQ(CrLfLines(batch), std::vector<std::string>{"call ..\\mcarlo \"7.5-Fe$(id)\""});
  EXPECT_EQ(ShellLines(mq() + "7.5-STANDARD.sh")[2], "../mcarlo \"7.5-Fe\\$(id)\"");
  const auto lines = CrLfLines(mq() + "7.5-Fe$(id).INP");
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[9], "37.5");  // 90 - take-off
  EXPECT_EQ(lines[12], "7.5");  // kilovolts
  EXPECT_EQ(lines[18], "7.5");  // the secondary energy of 15 kV is untouched by the sample
  // A blank name keeps the kilovolts part.
  s.Name = "   ";
  EXPECT_EQ(MqInputFileName(p.ctx, s), "7.5-.INP");
}

TEST_F(MqInputTest, AFolderThatCannotBeMadeIsAnErrorBox) {
  p.start(std::nullopt);
  WriteFileBytes(p.home() + "MQData", "a file where the folder should be");
  Sample s = StandardOf(p.ctx, 1, "Fe", {{"fe", 100.0f}});
  s.KiloVolts = 15.0f;
  EXPECT_FALSE(
      MqOptionsSendCompToFile(p.ctx, 0.0f, 0.0f, MqBatchPath(p.ctx, MqBatch::Standard, 15.0f), s));
  ASSERT_EQ(p.ui.boxes.size(), 1u);
  EXPECT_EQ(p.ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(p.ui.boxes[0].title, "MqOptionsSendCompToFile");
}

TEST_F(MqInputTest, PureElementsSkipWhatCannotBeExcitedAndBatchTheRest) {
  p.start(std::nullopt);
  p.ctx.matrix.Conditions.KiloVolts = 5.0f;
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_TRUE(MqOptionsCalculateAll(p.ctx)) << testing::PrintToString(p.ui.boxLines());
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  std::printf("[ figures  ] pure-element input files at 5 kV: %.1f ms\n", ms);
  EXPECT_LT(ms, 1000.0);  // ten times the 100 ms target, for a loaded machine

  int skipped = 0;
  for (const std::string& line : p.takeLogLines())
    if (line.rfind("Skipping ", 0) == 0) ++skipped;
  const auto batch = CrLfLines(mq() + "5-ELEMENT.BAT");
  EXPECT_EQ(static_cast<int>(batch.size()) + skipped, 100);
  EXPECT_GT(skipped, 0);
  EXPECT_EQ(batch.front(), "call ..\\mcarlo \"5-H\"");
  int inputFiles = 0;
  for (const auto& entry : fs::directory_iterator(mq()))
    if (entry.path().extension() == ".INP") ++inputFiles;
  EXPECT_EQ(inputFiles, static_cast<int>(batch.size()));
  // Iron Ka needs 7.1 keV: not at 5 kV; its L line is not its default line.
  EXPECT_FALSE(fs::exists(mq() + "5-Fe.INP"));
  EXPECT_TRUE(fs::exists(mq() + "5-Si.INP"));
  const auto si = CrLfLines(mq() + "5-Si.INP");
  ASSERT_EQ(si.size(), 18u);
  EXPECT_EQ(si[2], "1,2.7");
  EXPECT_EQ(si[4], "14,1.00000,K");
  EXPECT_EQ(si[17], "2.5");
  ASSERT_FALSE(p.ui.boxes.empty());
  EXPECT_EQ(p.ui.boxes.back().title, "MqOptionsCalculateAll");
  EXPECT_EQ(p.ui.boxes.back().text,
            "Pure element files created and saved to " + p.home() + "MQData folder. \r\n" +
                "Batch file saved to " + mq() +
                "5-ELEMENT.BAT. Run this batch file to calculate "
                "all pure element calculations (this could take a while depending on the number "
                "of trajectories specified).");
}

}  // namespace
}  // namespace korvant::test
