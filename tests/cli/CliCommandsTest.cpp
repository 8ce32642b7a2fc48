// korvant-cli as a user runs it: the commands on a copy of the program folder, their exit
// status, standard output (the log text) and standard error (boxes and questions).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "forms/MainFixture.h"
#include "support/CliRunner.h"

namespace korvant::test {
namespace {

const std::string kBanner =
    "Welcome to KORVANT, Quellmark Linux (64 bit, Enterprise Edition) v. 6.09\n\n"
    "Press the F1 key in any window for context sensitive help\n\n";

std::string Unix(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  return text;
}

class Cli : public ::testing::Test {
 protected:
  // korvant-cli on the copied program folder, run in the scratch folder; arguments are passed
  // to the shell as given.
  CliRun run(const std::string& arguments) {
    return RunKorvantCliIn(scratch, p.dir.path(), arguments);
  }
  std::string golden(const std::string& name) {
    return Unix(ReadFileBytes(std::string(KORVANT_TEST_DATA) + "/golden/" + name));
  }

  MainProgram p;  // only its program folder
  TempDir scratch;
};

TEST_F(Cli, HelpDocumentsEveryCommandAndOption) {
  const CliRun help = run("--help");
  EXPECT_EQ(help.exit, 0);
  for (const char* word : {"names",         "list NUMBER",   "list --all",
                           "calc FORMULA",  "--weight",      "--elem",
                           "new ",          "modify NUMBER", "duplicate NUMBER",
                           "delete NUMBER", "export FILE",   "import FILE",
                           "new-db FILE",   "selections",    "--json",
                           "--name",        "--description", "--number",
                           "--oxide",       "--elemental",   "--home",
                           "--db",          "--answer",      "--kv",
                           "--takeoff",     "--method",      "--preset",
                           "--abs",         "--stp",         "--bks",
                           "--mip",         "--phi",         "--bsc",
                           "--flu",         "--mac",         "--electron-fractions",
                           "--debug",       "--extended",    "--charge-balance",
                           "--ranges",      "--zbars",       "--continuum",
                           "--version",     "Exit status"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(Cli, UsageErrorsExitWithTwo) {
  for (const char* bad :
       {"frobnicate", "list", "list 26 --all", "list 0", "names --json", "calc",
        "calc fe2sio4 --elem fe::50", "calc --elem fe:ka", "--method x list 26", "modify",
        "modify 26 --number 3", "delete", "export", "--kv", "list 26 --oxide"}) {
    const CliRun r = run(bad);
    EXPECT_EQ(r.exit, 2) << bad;
    EXPECT_NE(r.err.find("Usage: korvant-cli"), std::string::npos) << bad;
    EXPECT_EQ(r.out, "") << bad;
  }
}

TEST_F(Cli, SelectionsRefusedByTheDialogsAreUsageErrors) {
  struct Case {
    const char* args;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"--abs 3 list 26", "--abs 3 is not available with the other selections"},
           {"--method 4 list 26", "--method 4 is not available with the other selections"},
           {"--preset 11 list 26", "--preset takes 0 to 10"},
           {"--method -1 list 26", "--method takes 0 to 3"},
           {"--preset 0 --phi 3 --abs 2 list 26", "--phi 3 is not available"},
           {"--mac 6 list 26", "--mac takes 1 to 5"},
           {"--kv 60 list 26", "CondSave: 60 kilovolts is out of range!"},
           {"--takeoff 90.5 list 26", "CondSave: 90.5 takeOff is out of range!"}}) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.exit, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    // The refusal is the last word: no usage text buries it.
    EXPECT_EQ(r.err.find("Usage: korvant-cli"), std::string::npos) << c.args;
  }
  // Accepted: individual corrections after --preset 0, the edge values of the conditions.
  const CliRun ok = run("--preset 0 --abs 1 --stp 1 --bks 1 --kv 50 --takeoff 90 selections");
  EXPECT_EQ(ok.exit, 0) << ok.err;
  EXPECT_NE(ok.out.find("Absorption of Philibert (FRAME)"), std::string::npos);
}

TEST_F(Cli, ListingMatchesTheGoldenTextOfTheDesktopLog) {
  const CliRun alloy =
      run("new --name 'Cu-Au alloy' --description 'Au 60.05, Cu 39.93 wt%' "
          "--elem au::60.05 --elem cu::39.93");
  ASSERT_EQ(alloy.exit, 0) << alloy.err;
  const CliRun glass =
      run("new --oxide --name 'Basalt glass' --description 'Ten elements, iron as FeO' "
          "--elem si::25.29 ti::1.35 al::7.14 fe::9.64:1:1 mn::0.15 mg::2.16 ca::5.09 na::2.34 "
          "k::1.49 o::44.35");
  ASSERT_EQ(glass.exit, 0) << glass.err;
  EXPECT_NE(glass.out.find("St    2 Basalt glass"), std::string::npos);

  const CliRun listed = run("list 303 202 2 1");
  EXPECT_EQ(listed.exit, 0) << listed.err;
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.out, kBanner + golden("listing-default.txt"));
  EXPECT_EQ(run("--extended --charge-balance list 1 2 202 303").out,
            kBanner + golden("listing-extended.txt"));
  EXPECT_EQ(run("--preset 9 list 1 2 202 303").out, kBanner + golden("listing-pap.txt"));
  std::string debug = run("--debug list 1 202").out;
  debug = std::regex_replace(debug, std::regex(p.home()), "<HOME>/");
  EXPECT_EQ(debug, kBanner + golden("listing-debug.txt"));
}

TEST_F(Cli, NamesAndAFailedListing) {
  const CliRun names = run("names");
  EXPECT_EQ(names.exit, 0);
  EXPECT_EQ(names.out.substr(0, kBanner.size() + 21), kBanner + "\n   4 Beryllium\n   5 ");
  EXPECT_NE(names.out.find("\n 303 Chalcopyrite\n"), std::string::npos);

  const CliRun missing = run("list 26 9999");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.err, "korvant-cli: Standard number  9999 is not in the standard list of " +
                             p.defaultDb() + "\n");
  EXPECT_EQ(missing.out, kBanner);

  const CliRun nodb = run("--db '" + p.home() + "NONE.MDB' names");
  EXPECT_EQ(nodb.exit, 1);
  EXPECT_NE(nodb.err.find("korvant-cli: No standard database is open"), std::string::npos);
}

TEST_F(Cli, CalcListsACompositionAsAStandardWithoutStoringIt) {
  const CliRun fayalite = run("calc Fe2SiO4 --oxide --name Fayalite");
  ASSERT_EQ(fayalite.exit, 0) << fayalite.err;
  EXPECT_NE(fayalite.out.find("St    0 Fayalite\n"), std::string::npos);
  EXPECT_NE(fayalite.out.find("Oxide and Elemental Composition"), std::string::npos);
  // The element table's default oxide of iron is Fe2O3.
  EXPECT_NE(fayalite.out.find("ELEM:    Fe2O3    SiO2       O\n"), std::string::npos);

  // An element list gives the same listing as the same composition stored in the database.
  const CliRun stored = run("list 303");
  const CliRun calc = run("calc --name Chalcopyrite --elem Cu::34.621 Fe::30.431 S::34.948");
  ASSERT_EQ(calc.exit, 0) << calc.err;
  auto fromElem = [](const std::string& out) { return out.substr(out.find("\nELEM:")); };
  EXPECT_EQ(fromElem(calc.out), fromElem(stored.out));
  EXPECT_EQ(run("names").out.find("   0 "), std::string::npos);

  const CliRun bad = run("calc --elem xx::10");
  EXPECT_EQ(bad.exit, 1);
  EXPECT_EQ(bad.err, "calc: Element xx is not a valid element symbol\n");
}

TEST_F(Cli, JsonHasEveryAnalysedChannelInFullPrecision) {
  const CliRun json = run("list 26 303 --json");
  ASSERT_EQ(json.exit, 0) << json.err;
  EXPECT_EQ(json.out.find("Welcome"), std::string::npos);  // no log text
  EXPECT_EQ(json.out.front(), '{');
  EXPECT_NE(json.out.find("\"number\": 26, \"name\": \"Iron\""), std::string::npos);
  EXPECT_NE(
      json.out.find("{\"symbol\": \"Fe\", \"line\": \"ka\", \"weight\": 100, \"kratio\": 1, "
                    "\"absorption\": 1, \"fluorescence\": 1, \"atomicNumber\": 1, \"zaf\": 1, "
                    "\"stoppingPower\": 1, \"backscatter\": 1}"),
      std::string::npos)
      << json.out;
  // Chalcopyrite: three channels, each k-ratio with nine significant digits that round to
  // the four decimals of the listing.
  const std::regex channel(
      "\"symbol\": \"(Cu|Fe|S)\", \"line\": \"ka\", \"weight\": [0-9.]+, "
      "\"kratio\": (0\\.[0-9]+)");
  std::vector<std::string> kratios;
  for (auto it = std::sregex_iterator(json.out.begin(), json.out.end(), channel);
       it != std::sregex_iterator(); ++it)
    kratios.push_back((*it)[2]);
  ASSERT_EQ(kratios.size(), 3u);
  const std::string listing = run("list 303").out;
  const std::size_t kfac = listing.find("KFAC: ");
  ASSERT_NE(kfac, std::string::npos);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_GE(kratios[i].size(), 8u);
    char rounded[16];
    std::snprintf(rounded, sizeof rounded, "%8.4f", std::stod(kratios[i]));
    std::string column(rounded);
    column.erase(column.find("0."), 1);
    column.insert(0, " ");
    EXPECT_EQ(listing.substr(kfac + 6 + 8 * i, 8), column);
  }
}

TEST_F(Cli, NewModifyDuplicateAndDeleteOnTheDefaultDatabase) {
  const CliRun created = run("new --name Nickel --elem ni::100");
  ASSERT_EQ(created.exit, 0) << created.err;
  EXPECT_NE(created.out.find("St    1 Nickel\n"), std::string::npos);

  // Modify without --answer: the replace question takes its default (No); nothing changes,
  // which is not a failure.
  const CliRun kept = run("modify 1 --name Nickel-2");
  EXPECT_EQ(kept.exit, 0);
  EXPECT_NE(kept.err.find("StandardReplaceRecord: Are you sure that you want to replace/modify "
                          "standard :\r\n 1 Nickel\r\n from database :\r\n" +
                          p.defaultDb() + "? [No]"),
            std::string::npos)
      << kept.err;
  EXPECT_NE(kept.out.find("St    1 Nickel\n"), std::string::npos);

  const CliRun renamed = run("--answer yes modify 1 --name Nickel-2 --elem ni::99 --elem co::1");
  ASSERT_EQ(renamed.exit, 0) << renamed.err;
  EXPECT_NE(renamed.out.find("St    1 Nickel-2\n"), std::string::npos);
  EXPECT_NE(renamed.out.find("ELWT:   99.000   1.000\n"), std::string::npos);

  const CliRun refused = run("--answer yes modify 1 --elem xx::5");
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.err.find("GetCmpSetCmpSave: Element xx is not a valid element symbol"),
            std::string::npos);

  const CliRun copy = run("duplicate 1 --name 'Nickel copy'");
  ASSERT_EQ(copy.exit, 0) << copy.err;
  EXPECT_NE(copy.out.find("St    2 Nickel copy\n"), std::string::npos);

  // STANDARD.MDB: the general warning, then the standard's own question.
  const CliRun notDeleted = run("delete 1");
  EXPECT_EQ(notDeleted.exit, 1);
  EXPECT_NE(notDeleted.err.find("StanFormDeleteSingleStandards: Warning- The user should be "
                                "aware"),
            std::string::npos);
  const CliRun deleted = run("--answer yes delete 1 2");
  EXPECT_EQ(deleted.exit, 0) << deleted.err;
  EXPECT_EQ(std::regex_search(deleted.err, std::regex("StanFormDeleteSelectedStandards: ")), true);
  EXPECT_EQ(std::count(deleted.err.begin(), deleted.err.end(), '?'), 2);
  const std::string names = run("names").out;
  EXPECT_EQ(names.find("\n   1 "), std::string::npos);
  EXPECT_EQ(names.find("\n   2 "), std::string::npos);
  EXPECT_NE(names.find("\n  28 Nickel\n"), std::string::npos);
}

TEST_F(Cli, NewDatabaseExportAndImport) {
  const std::string db = p.home() + "EMPTY.MDB", file = p.home() + "ALL.DAT";
  const CliRun made = run("new-db '" + db + "'");
  ASSERT_EQ(made.exit, 0) << made.err;
  ASSERT_TRUE(std::filesystem::exists(db));
  EXPECT_EQ(run("--db '" + db + "' names").out, kBanner + "\n\n");

  const CliRun exported = run("export '" + file + "'");
  ASSERT_EQ(exported.exit, 0) << exported.err;
  const CliRun bad = run("export '" + p.home() + "ALL.TXT'");
  EXPECT_EQ(bad.exit, 1);
  // A relative name is taken from the folder korvant-cli was started in.
  ASSERT_EQ(run("export relative.dat").exit, 0);
  EXPECT_EQ(ReadFileBytes(scratch.file("relative.dat")), ReadFileBytes(file));

  // A small exchange file of two standards into the new database.
  WriteFileBytes(file,
                 " 30 \"Zinc\"\r\n\"metal\"\r\n 0  1 \r\n\"Zn\"\r\n 1 \r\n 0 \r\n 100 \r\n"
                 " 8 \"Magnesia\"\r\n\"\"\r\n-1  2 \r\n\"Mg\" \"O\"\r\n 1  1 \r\n 1  0 \r\n"
                 " 60.3  39.7 \r\n");
  const CliRun imported = run("--db '" + db + "' import '" + file + "'");
  ASSERT_EQ(imported.exit, 0) << imported.err;
  EXPECT_EQ(run("--db '" + db + "' names").out, kBanner + "\n   8 Magnesia\n  30 Zinc\n\n");
}

// An existing file is replaced only after the question, whose default is No; declined, the
// file keeps every byte and the command fails.
TEST_F(Cli, ExistingFileReplacedOnlyWhenTheQuestionIsAnsweredYes) {
  const std::string db = p.home() + "KEEP.MDB", file = p.home() + "KEEP.DAT";
  std::filesystem::copy_file(p.home() + "STANDARD.MDB", db);
  WriteFileBytes(file, "not yet an exchange file\r\n");
  const std::string dbBytes = ReadFileBytes(db);
  for (const std::string answer : {"", "--answer no ", "--answer cancel "}) {
    SCOPED_TRACE(answer);
    const CliRun made = run(answer + "new-db '" + db + "'");
    EXPECT_EQ(made.exit, 1);
    EXPECT_NE(made.err.find(db + " already exists. Do you want to replace it? [No]"),
              std::string::npos)
        << made.err;
    EXPECT_EQ(ReadFileBytes(db), dbBytes);
    const CliRun exported = run(answer + "export '" + file + "'");
    EXPECT_EQ(exported.exit, 1);
    EXPECT_EQ(ReadFileBytes(file), "not yet an exchange file\r\n");
  }
  EXPECT_NE(run("--db '" + db + "' names").out.find("\n  28 Nickel\n"), std::string::npos);

  ASSERT_EQ(run("--answer yes export '" + file + "'").exit, 0);
  EXPECT_NE(ReadFileBytes(file).find("\"Nickel\""), std::string::npos);
  const CliRun made = run("--answer yes new-db '" + db + "'");
  ASSERT_EQ(made.exit, 0) << made.err;
  EXPECT_EQ(run("--db '" + db + "' names").out, kBanner + "\n\n");
}

// A standard that cannot be calculated (Fe Ka has no overvoltage at 5 kV) is reported and
// the listing goes on; the last line names it, the command fails, and the JSON document
// carries the others and the failure with its message.
TEST_F(Cli, ListGoesOnAfterAStandardThatCannotBeCalculated) {
  const CliRun listed = run("--kv 5 list 100 26 102");
  EXPECT_EQ(listed.exit, 1);
  const std::size_t periclase = listed.out.find("St  100 Periclase");
  const std::size_t iron = listed.out.find(
      "Standard  26 Iron could not be calculated: ElementCheckXray: Error: Overvoltage of Fe ka");
  const std::size_t quartz = listed.out.find("St  102 Quartz");
  ASSERT_NE(periclase, std::string::npos) << listed.out;
  ASSERT_NE(iron, std::string::npos) << listed.out << listed.err;
  ASSERT_NE(quartz, std::string::npos) << listed.out;
  // In list order: the standards after the failed one are listed too.
  EXPECT_LT(iron, periclase);
  EXPECT_LT(periclase, quartz);
  EXPECT_NE(listed.out.find("\n 1 of  3 standards could not be calculated: 26 Iron\n"),
            std::string::npos)
      << listed.out;

  const CliRun json = run("--kv 5 list 100 26 102 --json");
  EXPECT_EQ(json.exit, 1);
  EXPECT_NE(json.out.find("\"number\": 100, \"name\": \"Periclase\""), std::string::npos);
  EXPECT_NE(json.out.find("\"number\": 102, \"name\": \"Quartz\""), std::string::npos);
  EXPECT_NE(json.out.find("\"failed\": [\n    {\"number\": 26, \"name\": \"Iron\", "
                          "\"message\": \""),
            std::string::npos)
      << json.out;
  EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
}

}  // namespace
}  // namespace korvant::test
