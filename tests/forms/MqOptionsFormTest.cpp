// The MQ options window without the window: loading, the checks of OK in their order, the
// refresh after new operating conditions, and the binaries of every pair of elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "MainFixture.h"
#include "forms/FormCond.h"
#include "forms/FormMqOptions.h"
#include "mq/MqInput.h"

namespace korvant::test {
namespace {

namespace fs = std::filesystem;

std::size_t CountLines(const std::string& path, const std::string& end = "\r\n") {
  const std::string bytes = ReadFileBytes(path);
  std::size_t n = 0;
  for (std::size_t at = bytes.find(end); at != std::string::npos; at = bytes.find(end, at + 1)) ++n;
  return n;
}

class MqOptionsFormTest : public ::testing::Test {
 protected:
  MainProgram p;
  FormMqOptions form;
  void SetUp() override {
    p.start(std::nullopt);
    ASSERT_TRUE(MqOptionsLoad(p.ctx, form));
  }
};

TEST_F(MqOptionsFormTest, LoadShowsTheDefaultsAndTheConditions) {
  EXPECT_EQ(form.LabelTakeoff, "40");
  EXPECT_EQ(form.LabelKiloVolts, "15");
  EXPECT_FALSE(form.UseMassZedDiffMin);
  EXPECT_FALSE(form.UseMassZedDiffMax);
  const std::array<std::string, kMqBoxCount> defaults{"3",   ".1",  "2.7",   "10000", "14", "K",
                                                      "2.7", "100", "10000", "5",     "7.5"};
  EXPECT_EQ(form.Boxes, defaults);
  EXPECT_EQ(MqOptionsText(form)[1],
            "Operating Conditions (change from Analytical menu): Take-off 40 degrees, 15 KeV");
  EXPECT_EQ(MqOptionsText(form)[2], "[ ] Use Minimum Mass - Electron Zbar Difference");
  EXPECT_EQ(MqOptionsText(form).back(), "Minimum Secondary Energy (KeV): 7.5");
}

TEST_F(MqOptionsFormTest, EachBoxIsCheckedInOrderWithItsMessage) {
  struct Case {
    MqBox box;
    const char* refused;
    const char* accepted;
    const char* message;
  };
  const Case cases[] = {
      {kMqBoxMinimumDifference, "50", "49.9",
       "Mass-Zed minimum difference is out of range. Must be above 0 and below 50."},
      {kMqBoxMaximumDifference, "0", ".01",
       "Mass-Zed maximum difference is out of range. Must be above 0 and below 50."},
      {kMqBoxFilmDensity, ".1", "100",
       "Film density is out of range. Must be above 0.1 and at most 100."},
      {kMqBoxFilmThickness, "1000001", ".002",
       "Film thickness is out of range. Must be above 0.001 and at most 1000000."},
      {kMqBoxSubstrateAtomicNumber, "2.4", "2.6",
       "Substrate atomic number is out of range. Must be above 2 and at most 100."},
      {kMqBoxSubstrateXrayLine, "k", "M", "Substrate x-ray line is invalid"},
      {kMqBoxSubstrateDensity, "abc", "7.9",
       "Substrate density is out of range. Must be above 0.1 and at most 100."},
      {kMqBoxSubstrateThickness, ".001", "1000000",
       "Substrate thickness is out of range. Must be above 0.001 and at most 1000000."},
      {kMqBoxTrajectories, ".4", "10000000",
       "Number of trajectories is out of range. Must be above 0 and at most 10000000."},
      {kMqBoxHistogramRange, "1000.5", "1000",
       "Histogram range is out of range. Must be above 0.001 and at most 1000."},
      {kMqBoxSecondaryEnergy, "15.1", "15",
       "Secondary energy is out of range. Must be above 0 and at most 15."},
  };
  // Each box in turn: refused, then accepted and kept while the next box is tried.
  FormMqOptions typed = form;
  typed.UseMassZedDiffMin = true;
  for (const Case& c : cases) {
    p.ui.boxes.clear();
    typed.Boxes[c.box] = c.refused;
    EXPECT_FALSE(MqOptionsSave(p.ctx, typed)) << c.message;
    EXPECT_EQ(p.ui.boxLines(),
              std::vector<std::string>{std::string("MqOptionsSave: ") + c.message});
    // The check boxes are taken first.
    EXPECT_TRUE(p.ctx.mq.Options.UseMassZedDiffMin);
    typed.Boxes[c.box] = c.accepted;
    EXPECT_TRUE(MqOptionsSave(p.ctx, typed)) << testing::PrintToString(p.ui.boxLines());
  }
  const MqOptions& o = p.ctx.mq.Options;
  EXPECT_EQ(o.SubstrateAtomicNumber, 3);  // 2.6 rounded
  EXPECT_EQ(o.SubstrateXrayLine, "M");
  EXPECT_EQ(o.NumberOfTrajectories, 10000000);
  EXPECT_EQ(o.SecondaryEnergy, 15.0f);

  // The values before the refused one are stored, those after it are not.
  typed = form;
  typed.Boxes[kMqBoxFilmDensity] = "3.5";
  typed.Boxes[kMqBoxSubstrateXrayLine] = "X";
  typed.Boxes[kMqBoxHistogramRange] = "7";
  EXPECT_FALSE(MqOptionsSave(p.ctx, typed));
  EXPECT_EQ(o.FilmDensity, 3.5f);
  EXPECT_EQ(o.HistogramRange, 1000.0f);
}

TEST_F(MqOptionsFormTest, NewConditionsReloadTheWindowWhenTheConditionsDialogCloses) {
  form.Boxes[kMqBoxSecondaryEnergy] = "6";
  form.Boxes[kMqBoxFilmDensity] = "4.5";  // typed, not yet saved: the refresh keeps it
  int closed = 0;
  ModalDialogs dialogs;
  dialogs.Conditions = [&](FormCond& cond) {
    cond.KiloVolts = "20";
    return CondSave(p.ctx, cond);
  };
  dialogs.ConditionsClosed = [&] {
    ++closed;
    MqOptionsConditionsClosed(p.ctx, form);
  };
  ASSERT_TRUE(MenuAnalyticalOperatingConditions(p.ctx, dialogs));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(form.LabelKiloVolts, "20");
  EXPECT_EQ(form.Boxes[kMqBoxSecondaryEnergy], "10");
  EXPECT_EQ(form.Boxes[kMqBoxFilmDensity], "4.5");
  EXPECT_TRUE(p.ui.boxes.empty()) << testing::PrintToString(p.ui.boxLines());

  // Cancelled, the hook runs all the same; the secondary energy typed at 20 kV stays.
  form.Boxes[kMqBoxSecondaryEnergy] = "12";
  dialogs.Conditions = [](FormCond&) { return false; };
  EXPECT_FALSE(MenuAnalyticalOperatingConditions(p.ctx, dialogs));
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(form.Boxes[kMqBoxSecondaryEnergy], "12");
}

TEST_F(MqOptionsFormTest, AllBinariesWithZbarsFilesAndBatchLines) {
  ASSERT_TRUE(MqOptionsCreateBinaries(p.ctx, form, p.form.Display))
      << testing::PrintToString(p.ui.boxLines());

  const auto log = p.takeLogLines();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1], "Number of binaries to be calculated =  4950");
  int skipped = 0;
  for (const std::string& line : log)
    if (line.rfind("Skipping binary ", 0) == 0) ++skipped;
  const std::string mq = p.home() + "MQData/";
  const std::size_t batch = CountLines(mq + "15-BINARY.BAT");
  EXPECT_EQ(static_cast<int>(batch) + skipped, 4950);
  EXPECT_EQ(CountLines(mq + "15-BINARY.sh", "\n"), batch + 2);
  std::size_t inputFiles = 0;
  for (const auto& entry : fs::directory_iterator(mq))
    if (entry.path().extension() == ".INP") ++inputFiles;
  EXPECT_EQ(inputFiles, batch);
  // One Zbar line per binary written, after the header.
  EXPECT_EQ(CountLines(p.home() + "MASZBAR.DAT", "\n"), batch + 1);

  // Oxygen and iron, one atom each: the first channel holds 15.999 / 71.846 of the mass.
  const std::string feo = ReadFileBytes(mq + "15-O-Fe.INP");
  EXPECT_NE(feo.find("\r\n8,.2226"), std::string::npos) << feo;
  EXPECT_NE(feo.find("\r\n26,.7773"), std::string::npos) << feo;
  EXPECT_EQ(p.ui.statusTexts.front(), "Calculating binary     1 of  4950...");
  EXPECT_EQ(p.ui.statusTexts.back(), "Calculating binary  4950 of  4950...");
  EXPECT_FALSE(p.ui.statusVisible);
  ASSERT_FALSE(p.ui.boxes.empty());
  EXPECT_EQ(p.ui.boxes.back().title, "StanFormCalculateBinary");
  EXPECT_EQ(p.ui.boxes.back().text,
            "Binary (1:1 atom) composition files created and saved to " + p.home() +
                "MQData folder. \r\nBatch file saved to " + mq +
                "15-BINARY.BAT. Run this batch file to calculate all binary composition "
                "calculations (this will take a while depending on the number of trajectories "
                "specified).");
}

TEST_F(MqOptionsFormTest, CancelStopsTheBinariesAndARefusedOptionStartsNone) {
  // At 5 kV iron Ka cannot be excited: H-Fe, binary 25, is skipped.
  p.ctx.matrix.Conditions.KiloVolts = 5.0f;
  ASSERT_TRUE(MqOptionsLoad(p.ctx, form));
  p.ui.cancelAfterPumps = 40;
  EXPECT_FALSE(MqOptionsCreateBinaries(p.ctx, form, p.form.Display));
  EXPECT_FALSE(p.ui.statusVisible);
  EXPECT_EQ(p.ui.statusTexts.size(), 40u);
  const auto log = p.takeLogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Skipping binary    25(h-fe)..."), log.end());
  const std::string mq = p.home() + "MQData/";
  EXPECT_FALSE(fs::exists(mq + "5-H-Fe.INP"));
  EXPECT_TRUE(fs::exists(mq + "5-H-Si.INP"));
  const std::size_t lines = CountLines(mq + "5-BINARY.BAT");
  EXPECT_GT(lines, 0u);
  EXPECT_LT(lines, 39u);

  p.ui.statusTexts.clear();
  form.Boxes[kMqBoxFilmDensity] = "0";
  EXPECT_FALSE(MqOptionsCreateBinaries(p.ctx, form, p.form.Display));
  EXPECT_FALSE(MqOptionsCreateElements(p.ctx, form));
  EXPECT_TRUE(p.ui.statusTexts.empty());
  EXPECT_EQ(p.ui.boxes.back().text,
            "Film density is out of range. Must be above 0.1 and at most 100.");
}

// A benchmark (ctest label benchmark): the time of the 4950 binaries (the target is 3 s),
// printed, and the batch file written for every binary not skipped.
class MqOptionsBenchmark : public MqOptionsFormTest {};

TEST_F(MqOptionsBenchmark, AllBinaries) {
  const auto begin = std::chrono::steady_clock::now();
  const std::clock_t cpu = std::clock();
  ASSERT_TRUE(MqOptionsCreateBinaries(p.ctx, form, p.form.Display))
      << testing::PrintToString(p.ui.boxLines());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const double cpuSeconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
  std::printf("[ figures  ] 4950 binaries (Zbars, input files, batch lines): %.2f s, %.2f s CPU\n",
              seconds, cpuSeconds);
  int skipped = 0;
  for (const std::string& line : p.takeLogLines())
    if (line.rfind("Skipping binary ", 0) == 0) ++skipped;
  EXPECT_EQ(static_cast<int>(CountLines(p.home() + "MQData/15-BINARY.BAT")) + skipped, 4950);
}

}  // namespace
}  // namespace korvant::test
