// "Run Monte Carlo on this batch": the engine on the batch of a listed standard, its log
// lines, and the second run that finds every output present.
#include <gtest/gtest.h>

#include <filesystem>

#include "forms/FormMqRun.h"
#include "forms/MainFixture.h"
#include "mq/MqInput.h"

namespace korvant::test {
namespace {

TEST(FormMqRun, RunsTheBatchOfAListedStandardAndResumesTheNextTime) {
  MainProgram p;
  p.startWithNewDb();
  p.add(StandardOf(p.ctx, 1, "Hematite", {{"fe", 69.94f}, {"o", 30.06f}}));
  p.ctx.mq.Options.NumberOfTrajectories = 300;  // a quick run
  ASSERT_TRUE(StanFormCalculate(p.ctx, p.form, 1)) << testing::PrintToString(p.ui.boxLines());
  const std::string batch = MqBatchPath(p.ctx, MqBatch::Standard, 15.0f);
  ASSERT_TRUE(std::filesystem::exists(batch)) << batch;
  p.takeLog();

  p.ui.files.push_back(batch);
  EXPECT_TRUE(MqOptionsRunMonteCarlo(p.ctx)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_TRUE(std::filesystem::exists(p.home() + "MQData/15-Hematite.DAT"));
  EXPECT_NE(p.takeLog().find("Monte Carlo batch " + batch + ": 1 run, 0 skipped (output " +
                             "present), 0 failed"),
            std::string::npos);

  p.ui.files.push_back(batch);
  EXPECT_TRUE(MqOptionsRunMonteCarlo(p.ctx));
  EXPECT_NE(p.takeLog().find(": 0 run, 1 skipped (output present), 0 failed"), std::string::npos);

  // Cancel in the middle of an input: the Status window counts its trajectories, the run
  // stops after the blocks under way, and no output is written for it.
  std::filesystem::remove(p.home() + "MQData/15-Hematite.DAT");
  p.ctx.mq.Options.NumberOfTrajectories = 200000;
  ASSERT_TRUE(StanFormCalculate(p.ctx, p.form, 1));
  p.takeLog();
  p.ui.statusTexts.clear();
  p.ui.cancelAfterPumps = p.ui.pumps + 3;
  EXPECT_FALSE(MqOptionsRunMonteCarloBatch(p.ctx, batch));
  ASSERT_FALSE(p.ui.statusTexts.empty());
  EXPECT_EQ(p.ui.statusTexts.front().rfind("Monte Carlo: input file 1 of 1 (15-Hematite.INP): ", 0),
            0u)
      << p.ui.statusTexts.front();
  EXPECT_NE(p.ui.statusTexts.front().find(" of 200000 trajectories"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(p.home() + "MQData/15-Hematite.DAT"));
  EXPECT_NE(p.takeLog().find(": 0 run, 0 skipped (output present), 0 failed, cancelled"),
            std::string::npos);
  p.ui.cancelAfterPumps = -1;

  // Cancelled file dialog: nothing runs.
  p.ui.files.push_back(std::nullopt);
  EXPECT_FALSE(MqOptionsRunMonteCarlo(p.ctx));
  EXPECT_EQ(p.takeLog(), "");
}

}  // namespace
}  // namespace korvant::test
