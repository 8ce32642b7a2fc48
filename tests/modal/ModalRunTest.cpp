// The modal run: input rules, phase selection, point lines, the summary, Cancel and the
// set-up refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "ModalFixture.h"
#include "core/Format.h"

namespace korvant::test {
namespace {

const std::string kHeader = "    Line  Vector   Phase     Sum      Si      Fe";

// Phase A: Si 50 Fe 50; phase B: Si 51 Fe 48 Mg 1 (brings Mg into the run as 0 for the
// points). Against the point Si 52 Fe 49 with one standard each (sum of squares): A 5, B 3.
class ModalSelection : public ModalTest {
 protected:
  void SetUp() override {
    ModalTest::SetUp();
    addStandard(1, "A", {{"si", 50.0f}, {"fe", 50.0f}});
    addStandard(2, "B", {{"si", 51.0f}, {"fe", 48.0f}, {"mg", 1.0f}});
  }
};

// The smaller vector of B over its own threshold does not take the point from A, but the
// Vector column shows the smallest vector of the point.
TEST_F(ModalSelection, TheFirstPhaseUnderItsThresholdKeepsThePointTheColumnShowsTheMinimum) {
  const ModalGroup group = makeGroup({{"A", 10.0f, 0, {1}}, {"B", 1.0f, 0, {2}}});
  const auto r = run(group, "Si, Fe\n52, 49\n");
  ASSERT_TRUE(r.ok) << testing::PrintToString(program.ui.boxLines());
  EXPECT_TRUE(Contains(r.file, kHeader)) << testing::PrintToString(r.file);
  EXPECT_TRUE(Contains(r.file, "       1    3.00       A  101.00   52.00   49.00"))
      << testing::PrintToString(r.file);
  EXPECT_TRUE(program.ui.hasBox("ModalStartModal", "Output data saved to " + outputPath()));
  // The log receives exactly what the file does.
  EXPECT_EQ(r.log, std::vector<std::string>(r.file.begin(), r.file.end()));
}

TEST_F(ModalSelection, APointAtTheMinimumTotalIsValidOneBelowGoesToTheLogOnly) {
  const ModalGroup group = makeGroup({{"A", 1000.0f, 0, {1}}});
  const auto r = run(group, "Si, Fe\n50 45\n50 44.99\n");
  ASSERT_TRUE(r.ok);
  const std::string valid = "       1   25.00       A   95.00   50.00   45.00";
  const std::string invalid = "       2  ------  ------   94.99   50.00   44.99";
  EXPECT_TRUE(Contains(r.file, valid));
  EXPECT_FALSE(Contains(r.file, invalid));
  EXPECT_TRUE(Contains(r.log, invalid));
  EXPECT_TRUE(Contains(r.file, "Total Number of Points in File :  2"));
  EXPECT_TRUE(Contains(r.file, "Valid Number of Points in File :  1"));
  EXPECT_TRUE(Contains(r.file, "Match Number of Points in File :  1"));
  EXPECT_TRUE(Contains(r.file, "Percentage of Valid Points :     50.0"));
}

// An element of the standards that the file lacks is 0 for every point and counts against
// the phase: the point equals standard C on Si and Fe, and is 10 % Mg away.
TEST_F(ModalSelection, AnElementOfTheStandardsMissingFromTheFilePenalisesThePhase) {
  addStandard(3, "C", {{"si", 50.0f}, {"fe", 40.0f}, {"mg", 10.0f}});
  const auto r = run(makeGroup({{"C", 1000.0f, 0, {3}}}, 0.0f), "Si, Fe\n50, 40\n");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(Contains(r.file, "       1  100.00       C   90.00   50.00   40.00"))
      << testing::PrintToString(r.file);
}

// Values are separated by blanks, commas or line ends, whatever the lines: a word reads
// as 0 and the last point, cut short, is filled with 0; a label line without commas is
// split on blanks and tabs.
TEST_F(ModalSelection, InputValuesWordsReadAsZeroAndAShortLastPointIsPadded) {
  const auto r = run(makeGroup({{"A", 1e6f, 0, {1}}}, 0.0f), "Si\tFe\n50 x 45\n");
  ASSERT_TRUE(r.ok) << testing::PrintToString(program.ui.boxLines());
  EXPECT_TRUE(Contains(r.file, kHeader));
  EXPECT_TRUE(Contains(r.file, "       1 2500.00       A   50.00   50.00     .00"))
      << testing::PrintToString(r.file);
  EXPECT_TRUE(Contains(r.file, "       2 2525.00       A   45.00   45.00     .00"));
  EXPECT_TRUE(Contains(r.file, "Total Number of Points in File :  2"));
}

// A phase without matches prints zeros; summary cells follow the column layout.
TEST_F(ModalSelection, APhaseWithoutMatchesPrintsZeros) {
  addStandard(4, "Z", {{"si", 1.0f}, {"fe", 99.0f}});
  const ModalGroup group = makeGroup({{"A", 10.0f, 0, {1}}, {"Zeta", 0.5f, 0, {4}}});
  const auto r = run(group, "Si, Fe\n51 50\n49 51\n");
  ASSERT_TRUE(r.ok);
  const std::vector<std::string> expected = {"",
                                             "   Phase  #Match  %Total  %Valid  %Match  AvgVec",
                                             "    Zeta       0      .0      .0      .0     .00",
                                             "             Sum      Si      Fe",
                                             "Average:     .00     .00     .00",
                                             "Std Dev:     .00     .00     .00",
                                             "Minimum:     .00     .00     .00",
                                             "Maximum:     .00     .00     .00"};
  ASSERT_GE(r.file.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(r.file.end() - 8, r.file.end()), expected);
  EXPECT_TRUE(Contains(r.file, "       A       2   100.0   100.0   100.0    1.50"));
  EXPECT_TRUE(Contains(r.file, "Average:  100.50   50.00   50.50"));
  EXPECT_TRUE(Contains(r.file, "Std Dev:     .71    1.41     .71"));
  EXPECT_TRUE(Contains(r.file, "Minimum:  100.00   49.00   50.00"));
  EXPECT_TRUE(Contains(r.file, "Maximum:  101.00   51.00   51.00"));
}

// Counts and sums of a long file: a phase's match count is not a 16-bit number, and the
// spread of its points is not lost in the sums.
TEST_F(ModalSelection, APhaseCountsFortyThousandPoints) {
  std::string text = "Si, Fe\n";
  for (int i = 0; i < 40000; ++i) text += i % 2 ? "50.5 50\n" : "49.5 50\n";
  const auto r = run(makeGroup({{"A", 10.0f, 0, {1}}}), text);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(Contains(r.file, "       A   40000   100.0   100.0   100.0     .25"))
      << testing::PrintToString(std::vector<std::string>(r.file.end() - 8, r.file.end()));
  EXPECT_TRUE(Contains(r.file, "Std Dev:     .50     .50     .00"));
}

TEST_F(ModalSelection, CancelLeavesTheHeaderAndThePointsSoFarInTheLogAndNoOutputFile) {
  std::string text = "Si, Fe\n";
  for (int i = 0; i < 150; ++i) text += "50 50\n";
  program.ui.cancelAfterPumps = 2;  // the second look at the Status window (point 101)
  const auto r = run(makeGroup({{"A", 10.0f, 0, {1}}}), text);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(Contains(r.log, "Modal Group  1 G"));
  EXPECT_TRUE(Contains(r.log, kHeader));
  EXPECT_TRUE(Contains(r.log, "     100     .00       A  100.00   50.00   50.00"));
  EXPECT_FALSE(Contains(r.log, "     101     .00       A  100.00   50.00   50.00"));
  EXPECT_FALSE(Contains(r.log, "Results of Modal Analysis"));
  // An interrupted run writes no output file: only a complete one replaces the file.
  EXPECT_FALSE(std::filesystem::exists(outputPath()));
  EXPECT_FALSE(program.ui.hasBox("ModalStartModal", "Output data saved to " + outputPath()));
  EXPECT_FALSE(program.ui.statusVisible);
  EXPECT_EQ(program.ui.statusTexts.back(), "Performing modal analysis on line  101");
}

TEST_F(ModalSelection, SetUpRefusalsStopTheRunWithTheirMessages) {
  addStandard(5, "A2", {{"si", 40.0f}, {"fe", 60.0f}});
  addStandard(6, "A3", {{"si", 60.0f}, {"fe", 40.0f}});
  struct Case {
    std::string text;
    ModalGroup group;
    std::string title, message;
  };
  const ModalGroup good = makeGroup({{"A", 10.0f, 0, {1}}});
  const std::string path = program.dir.file("in.dat");
  const std::vector<Case> cases = {
      {"\n1 2\n", good, "MiscGetNumberofColumns", "No column label line in " + path},
      {"FeSi\n1 2\n", good, "ModalReadColumnLabels", "No oxygen in oxide formula label FeSi"},
      {"Si, Fe\n1 2\n", makeGroup({}), "ModalRunModal", "No modal phases specified in group G"},
      {"Si, Fe\n1 2\n", makeGroup({{"P", 4.0f, 0, {}}}), "ModalRunModal",
       "No standards specified in phase P"},
      {"Si, Fe\n1 2\n", makeGroup({{"P", 4.0f, 0, {1, 99}}}), "ModalRunModal",
       "Standard number  99 was not found in the database"},
      {"Si, Fe\n1 2\n", makeGroup({{"P", 4.0f, 0, {1, 5, 6}}}), "ModalRunModal",
       "Too many standards defined in modal phase P"},
  };
  for (const Case& c : cases) {
    program.ui.boxes.clear();
    const auto r = run(c.group, c.text);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_TRUE(program.ui.hasBox(c.title, c.message))
        << c.message << "\n"
        << testing::PrintToString(program.ui.boxLines());
    EXPECT_FALSE(Contains(r.file, "Results of Modal Analysis"));
  }
}

// Oxide or elemental: one oxide label switches the whole file to oxide mode (oxygen added,
// element columns keep oxygen count 0); labels of elements only stay elemental.
TEST_F(ModalTest, ColumnLabelsChooseOxideOrElementalMode) {
  struct Case {
    std::string labels;
    int16_t mode;
    std::vector<std::string> symbols;
    std::vector<int16_t> cations, oxygens;
  };
  const std::vector<Case> cases = {
      {"Si, Fe", 2, {"si", "fe"}, {1, 1}, {0, 0}},
      {"\"SiO2\", Fe", 1, {"si", "fe", "o"}, {1, 1, 1}, {2, 0, 0}},
      {"B2O3 Al2O3 wt%, O", 1, {"b", "o"}, {2, 1}, {3, 0}},       // first word only, comma split
      {"B2O3 Al2O3", 1, {"b", "al", "o"}, {2, 2, 1}, {3, 3, 0}},  // no comma: blank split
  };
  for (const Case& c : cases) {
    ModalRunState state;
    ASSERT_TRUE(state.Input.open(input(c.labels + "\n1 2 3\n")));
    state.InputPath = program.dir.file("in.dat");
    ASSERT_TRUE(ModalReadColumnLabels(ctx, state)) << testing::PrintToString(program.ui.boxLines());
    const Sample& s = state.ModalSample;
    EXPECT_EQ(s.OxideOrElemental, c.mode) << c.labels;
    ASSERT_EQ(s.ChannelCount, static_cast<int>(c.symbols.size())) << c.labels;
    for (int i = 1; i <= s.ChannelCount; ++i) {
      EXPECT_EQ(s.ElementSymbols[idx(i)], c.symbols[idx(i) - 1]) << c.labels;
      EXPECT_EQ(s.NumCations[idx(i)], c.cations[idx(i) - 1]) << c.labels;
      EXPECT_EQ(s.NumOxygens[idx(i)], c.oxygens[idx(i) - 1]) << c.labels;
    }
  }
}

// A three-standard phase (normalised and weighted): an exact mixture matches with a vector
// of 0, a point unlike any mixture of the standards matches nothing.
TEST_F(ModalTest, AnExactMixtureOfThreeStandardsMatchesAFarPointDoesNot) {
  addStandard(1, "D1", {{"si", 40.0f}, {"mg", 60.0f}});
  addStandard(2, "D2", {{"si", 30.0f}, {"fe", 70.0f}});
  addStandard(3, "D3", {{"si", 45.0f}, {"ca", 55.0f}});
  const ModalGroup group = makeGroup({{"Mix", 4.0f, 0, {1, 2, 3}}}, 95.0f, true, true);
  // 0.2 D1 + 0.3 D2 + 0.5 D3 and a calcium-rich point.
  const auto r = run(group, "Si, Mg, Fe, Ca\n39.5 12 21 27.5\n10 0 0 90\n");
  ASSERT_TRUE(r.ok) << testing::PrintToString(program.ui.boxLines());
  ASSERT_TRUE(Contains(r.file, "       1     .00     Mix  100.00   39.50   12.00   21.00   27.50"))
      << testing::PrintToString(r.file);
  const auto far = std::find_if(r.file.begin(), r.file.end(), [](const std::string& l) {
    return l.starts_with("       2  ") && l.size() > 24;
  });
  ASSERT_NE(far, r.file.end());
  EXPECT_EQ(far->substr(16, 8), "  ------");
  EXPECT_GT(std::stod(far->substr(8, 8)), 4.0);
}

// End-members of the fitted phase from the point's atomic proportions; a matched phase
// without an end-member type shows four "." cells. Oxide input: oxygen comes from the oxides.
TEST_F(ModalTest, EndMembersOfAnOlivineAndDotsForAPhaseWithoutType) {
  addFormula(1, "mg2sio4");
  addFormula(2, "fe2sio4");
  addFormula(3, "sio2");
  const ModalGroup group =
      makeGroup({{"Olivine", 4.0f, 1, {1, 2}}, {"Quartz", 4.0f, 0, {3}}}, 95.0f, true, true, true);
  // Fo80: MgO 1.6, FeO 0.4, SiO2 1 mole per formula unit.
  const double mgo = 1.6 * 40.3044, feo = 0.4 * 71.8444, sio2 = 60.0843;
  const double sum = (mgo + feo + sio2) / 100.0;
  char point[128];
  std::snprintf(point, sizeof point, "%.3f %.3f %.3f\n100 0 0\n", sio2 / sum, feo / sum, mgo / sum);
  const auto r = run(group, std::string("SiO2, FeO, MgO\n") + point);
  ASSERT_TRUE(r.ok) << testing::PrintToString(program.ui.boxLines());
  EXPECT_TRUE(Contains(r.file,
                       "    Line  Vector   Phase          End  -  Member             "
                       "Sum    SiO2     FeO     MgO"))
      << testing::PrintToString(r.file);
  const auto olivine = std::find_if(r.file.begin(), r.file.end(), [](const std::string& l) {
    return l.starts_with("       1  ") && l.size() > 64;
  });
  ASSERT_NE(olivine, r.file.end());
  EXPECT_EQ(olivine->substr(16, 8 * 6), " Olivine  Fo 80.  Fa 20.       .       .  100.00");
  EXPECT_TRUE(Contains(r.file,
                       "       2     .00  Quartz       .       .       .       .  "
                       "100.00  100.00     .00     .00"));
  EXPECT_TRUE(Contains(r.file,
                       "Average:  Fo 80.  Fa 20.       .       .  100.00   39.19   "
                       "18.75   42.06"))
      << testing::PrintToString(r.file);
}

// The fast cells of the point lines are the pattern engine's, byte for byte, rounding of
// exact binary halves included.
TEST(ModalFormat, FixedCellsEqualThePatternEngine) {
  const std::string_view patterns[] = {kDec0, kDec1, kDec2, kDec3};
  std::vector<double> values = {0.0,       0.5,         1.5,      2.5,   0.125,  0.375,
                                0.005,     0.015,       0.165,    0.045, 99.995, 1e-9,
                                9999999.5, 123456789.0, 100000.0, -0.5,  -2.25};
  uint64_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double u = static_cast<double>(state >> 11) / 9007199254740992.0;
    values.push_back(i % 2 ? u * 200.0 : std::round(u * 1e5) / 1000.0 + (i % 4 ? 0.0005 : 0.0));
  }
  for (const double v : values)
    for (int d = 0; d <= 3; ++d)
      ASSERT_EQ(ModalFormatFixed(v, d), FormatColumn(v, patterns[d])) << v << " " << d;
  EXPECT_EQ(ModalFormatEndMember(1, 1, 89.4f), "  Fo 89.");
  EXPECT_EQ(ModalFormatEndMember(4, 3, 5.0f), " Alm  5.");
}

}  // namespace
}  // namespace korvant::test
