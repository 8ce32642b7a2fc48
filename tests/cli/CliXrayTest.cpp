// The X-ray commands of korvant-cli: the line list, the tables, positions, interferences.
#include <gtest/gtest.h>

#include "forms/MainFixture.h"
#include "support/CliRunner.h"

namespace korvant::test {
namespace {

class CliXray : public ::testing::Test {
 protected:
  CliRun run(const std::string& arguments) {
    return RunKorvantCliIn(scratch, p.dir.path(), arguments);
  }
  MainProgram p;  // only its program folder
  TempDir scratch;
};

TEST_F(CliXray, LineListAndItsJson) {
  const CliRun r = run("xray --from 5.2 --to 5.5 --kv 20 --min-intensity 1 --element pb");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("Pb Ma           \t 5.28114  2.34770  100.000    \tXRL4\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("S  Ka1"), std::string::npos);  // only the highlighted rows

  const CliRun j = run("xray --from 5.2 --to 5.5 --json");
  ASSERT_EQ(j.exit, 0) << j.err;
  EXPECT_EQ(j.out.rfind("{\"threshold\": 0.5, \"rows\": [{\"z\": ", 0), 0u) << j.out;
  EXPECT_NE(j.out.find("{\"z\": 16, \"symbol\": \"S\", \"line\": \"Ka1\", \"order\": 1, "),
            std::string::npos);

  const CliRun bad = run("xray --from 5.2 --to 5.5 --min-intensity 0.001");
  EXPECT_NE(bad.exit, 0);
  EXPECT_NE(bad.err.find("XrayLoadNewRange: Minimum KLM intensity out of range"), std::string::npos)
      << bad.err;
  EXPECT_NE(run("xray --from 5.2").exit, 0);
}

TEST_F(CliXray, TablesAndPositions) {
  const CliRun t = run("xray-table emission");
  ASSERT_EQ(t.exit, 0) << t.err;
  EXPECT_NE(t.out.find("Table of Emission Energies (KeV)\n Element       Ka"), std::string::npos);
  const CliRun m = run("xray-table mac fe");
  ASSERT_EQ(m.exit, 0) << m.err;
  EXPECT_NE(m.out.find("Emitting Element: Fe\n"), std::string::npos);
  EXPECT_NE(run("xray-table yields --angstrom").exit, 0);

  const CliRun pos = run("position fe ka lif");
  ASSERT_EQ(pos.exit, 0) << pos.err;
  EXPECT_NE(pos.out.find("Spectrometer positions of Fe ka"), std::string::npos) << pos.out;
  EXPECT_NE(pos.out.find("On Peak          48116.9  1.93742"), std::string::npos) << pos.out;
  // A line beyond the spectrometer's reach: said on the spectrometer and on every row, the
  // off-peak positions on their own sides of the on-peak one.
  const CliRun far = run("position li ka ldeb");
  ASSERT_EQ(far.exit, 0) << far.err;
  EXPECT_NE(far.out.find("The line is outside the range of this spectrometer (motor limits "),
            std::string::npos)
      << far.out;
  EXPECT_NE(far.out.find("On Peak          157472.  228.334  outside the motor limits\n"),
            std::string::npos)
      << far.out;
  EXPECT_NE(far.out.find("High Off Peak    160997.  233.445  outside the motor limits\n"
                         "Low Off Peak     153947.  223.223  outside the motor limits\n"),
            std::string::npos)
      << far.out;
  // The interference report says it of the channel too.
  const CliRun lif = run("interferences --formula LiF --mode high");
  ASSERT_EQ(lif.exit, 0) << lif.err;
  EXPECT_NE(lif.out.find("For Li ka     LDEB at  233.445 ( 160997.) wt. %:   26.754\n"
                         "  This position (160997.) is outside the range of the spectrometer"),
            std::string::npos)
      << lif.out;

  const CliRun none = run("position fe ka rap");
  EXPECT_NE(none.exit, 0);
  EXPECT_NE(none.err.find("Crystal RAP is on no spectrometer"), std::string::npos) << none.err;
}

TEST_F(CliXray, InterferencesOfATypedComposition) {
  const CliRun r = run("interferences --weight ti30v40cr30");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("On Peak Interferences for : Un    1 ti30v40cr30\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  Interference by Ti Kb1           at  2.51400 =      3.4%\n"),
            std::string::npos)
      << r.out;
  const CliRun j = run("interferences --formula PbS --mode low --json");
  ASSERT_EQ(j.exit, 0) << j.err;
  EXPECT_EQ(
      j.out.rfind("{\"mode\": \"low\", \"channels\": [{\"channel\": 1, \"symbol\": \"Pb\"", 0), 0u)
      << j.out;
  const CliRun iron = run("interferences 26 --mode high");
  ASSERT_EQ(iron.exit, 0) << iron.err;
  EXPECT_NE(iron.out.find("Hi Peak Interferences for : St   26 Iron\n"), std::string::npos)
      << iron.out;
  EXPECT_NE(run("interferences 9999").exit, 0);
  EXPECT_NE(run("interferences --weight fe50 --mode middle").exit, 0);
  EXPECT_NE(run("interferences 5 --weight fe50").exit, 0);
}

}  // namespace
}  // namespace korvant::test
