// korvant-cli's modal analysis commands as a user runs them: groups, phases and a run, on a
// copy of the program folder with its example group.
#include <gtest/gtest.h>

#include "forms/MainFixture.h"
#include "support/CliRunner.h"

namespace korvant::test {
namespace {

const std::string& kBanner = kCliBanner;

class CliModal : public ::testing::Test {
 protected:
  CliRun run(const std::string& arguments) {
    return RunKorvantCliIn(scratch, p.dir.path(), arguments);
  }
  MainProgram p;
  TempDir scratch;
};

TEST_F(CliModal, GroupsListsTheExampleGroup) {
  const CliRun r = run("modal-groups");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, kBanner +
                       "\nModal Group  1 Gabbro (example)\nMinimum Total =  95\n"
                       "Normalize Concentrations = Yes\nWeight Concentrations = Yes\n"
                       "\nPhase  1 Plagioclase\n  Minimum Vector =  4\n  End Member = Feldspar\n"
                       "     550 Albite\n     551 Anorthite\n"
                       "\nPhase  2 Clinopyroxene\n  Minimum Vector =  4\n  End Member = Pyroxene\n"
                       "     452 Diopside\n     453 Hedenbergite\n"
                       "\nPhase  3 Orthopyroxene\n  Minimum Vector =  4\n  End Member = Pyroxene\n"
                       "     450 Enstatite\n     451 Ferrosilite\n"
                       "\nPhase  4 Olivine\n  Minimum Vector =  4\n  End Member = Olivine\n"
                       "     400 Forsterite\n     401 Fayalite\n");
}

// A group made on the command line and run: standard output is the log, which for a file
// of valid points is the output file itself.
TEST_F(CliModal, NewGroupPhasesAndARunPrintWhatTheLogReceives) {
  CliRun r = run("modal-group new 'Iron ores' --minimum-total 90 --no-normalize");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("Modal Group  2 Iron ores\nMinimum Total =  90\n"
                       "Normalize Concentrations = No\nWeight Concentrations = Yes\n"),
            std::string::npos)
      << r.out;
  r = run("modal-phase 'iron ores' Magnetite --standards 601 --minimum-vector 10");
  ASSERT_EQ(r.exit, 0) << r.err;
  r = run("modal-phase 2 Spinels --standards 601,602 --end-member none");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          "Phase  1 Magnetite\n  Minimum Vector =  10\n  End Member = \n     601 Magnetite\n"),
      std::string::npos)
      << r.out;

  WriteFileBytes(scratch.file("ore.dat"), "FeO, Cr2O3\n93.1 0\n32.1 67.9\n");
  r = run("modal 'Iron ores' --input ore.dat --output '" + scratch.file("ore.out") + "'");
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string file = Unix(ReadFileBytes(scratch.file("ore.out")));
  EXPECT_EQ(r.out, kBanner + file);
  // Chromite analysed as FeO and Cr2O3 is an exact mixture of the second phase; magnetite
  // analysed as FeO lacks the oxygen of its ferric iron and is not matched.
  EXPECT_NE(file.find("       1   39.21  ------   93.10   93.10     .00\n"
                      "       2     .00 Spinels  100.00   32.10   67.90\n"),
            std::string::npos)
      << file;
  EXPECT_NE(r.err.find("ModalStartModal: Output data saved to " + scratch.file("ore.out")),
            std::string::npos);

  r = run("modal-group delete 'Iron ores'");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("Modal group  2 deleted"), std::string::npos);
  EXPECT_EQ(run("modal-groups").out.find("Iron ores"), std::string::npos);
}

TEST_F(CliModal, RefusalsAndUsageErrors) {
  struct Case {
    std::string args;
    int exit;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"modal-phase 1 X", 2, "modal-phase needs --standards N,N,..."},
      {"modal-phase 1 X --standards 1,a", 2, "modal-phase needs --standards N,N,..."},
      {"modal-phase 1 X --standards 1,2,1", 2,
       "--standards names standard 1 more than once: give each standard once"},
      {"modal-phase 1 X --standards 400 --end-member spinel", 2, "--end-member takes"},
      {"modal-group rename X", 2, "modal-group takes new NAME or delete GROUP"},
      {"modal 1 --colour red", 2, "unknown argument --colour"},
      {"modal Basalt", 1, "korvant-cli: Modal group Basalt was not found in "},
      {"modal-group new ' gabbro (EXAMPLE)'", 1,
       "StandardModalCheckGroupName: Group name already exists. Try again with another name."},
      {"modal 1 --input missing.dat", 1,
       "ModalSaveForm: Input data file missing.dat was not found"},
  };
  for (const Case& c : cases) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.exit, c.exit) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
  }
}

}  // namespace
}  // namespace korvant::test
