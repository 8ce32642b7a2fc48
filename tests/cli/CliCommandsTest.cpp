// korvant-cli as a user runs it: the commands on a copy of the program folder, their exit
// status, standard output (the log text) and standard error (boxes and questions).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>

#include "core/Sqlite.h"
#include "forms/MainFixture.h"
#include "support/CliRunner.h"

namespace korvant::test {
namespace {

const std::string& kBanner = kCliBanner;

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
                           "--version",     "Exit status",   "--stoichiometric-oxygen"})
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

TEST_F(Cli, JsonCarriesTheRangeContinuumAndZbarTablesAsNumbers) {
  // Read back by a real JSON parser; pure iron at 15 kV: Kanaya-Okayama 7.81 um at density 1
  // and one eighth of it at 8, every Zbar definition 26, every continuum reference excited.
  WriteFileBytes(scratch.path() + "/check.py", R"(
import json, sys
d = json.load(open(sys.argv[1]))["standards"][0]
r = d["ranges"]
assert r["kiloVolts"] == 15 and len(r["radiusMicrons"]) == 8, r
assert abs(r["radiusMicrons"][0] - 7.81) < 0.005, r["radiusMicrons"]
assert abs(r["radiusMicrons"][7] * 8 - r["radiusMicrons"][0]) < 1e-5
first = r["transmission"][0]
assert first["density"] == 1 and first["symbols"] == ["Fe"] and first["lines"] == ["ka"]
assert first["microns"][:3] == [1, 2, 3] and len(first["rows"]) == len(first["microns"])
assert all(0.01 <= row[0] <= 1 for row in first["rows"]), first
z = d["zbarTable"]
assert z["channels"][0]["symbol"] == "Fe" and z["channels"][0]["percentDifference"] == 0
names = [x["name"] for x in z["definitions"]]
assert names[0] == "Mass/Electron fraction Zbar % difference" and len(names) == 14, names
assert all(abs(x["value"] - 26) < 1e-4 for x in z["definitions"][1:]), z
c = d["continuum"]
assert [x["symbol"] for x in c["characteristic"]] == ["Fe", "Ti", "K", "Al", "Na"]
assert all(x["excited"] and x["gstd"] > 0 for x in c["continuum"]), c
print("ok")
)");
  const CliRun tables = run("--ranges --zbars --continuum list 26 --json > t.json && python3 check.py t.json");
  EXPECT_EQ(tables.exit, 0) << tables.err;
  EXPECT_EQ(tables.out, "ok\n") << tables.err;
  // At 6 kV the Fe reference edge (7.11 keV) is not excited: its absorption terms are null.
  const CliRun low = run("--kv 6 --continuum list 102 --json");
  EXPECT_NE(low.out.find("{\"symbol\": \"Fe\", \"wavelength\": 1.937"), std::string::npos);
  EXPECT_NE(low.out.find("\"excited\": false, \"gstd\": null, \"gsmp\": null, \"absc\": null}"),
            std::string::npos)
      << low.out;
  // Without the options the tables are absent.
  EXPECT_EQ(run("list 26 --json").out.find("\"ranges\""), std::string::npos);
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

// Past the thousand standards of older versions: an import stores every standard, and
// names, list --all and export each show or write all of them.
TEST_F(Cli, TwelveHundredStandardsAreImportedListedAndExportedWhole) {
  const std::string db = p.home() + "MANY.MDB", file = p.home() + "MANY.DAT";
  ASSERT_EQ(run("new-db '" + db + "'").exit, 0);
  std::string blocks;
  for (int n = 1; n <= 1200; ++n)
    blocks += std::to_string(n) + " \"Iron " + std::to_string(n) +
              "\"\r\n\"\"\r\n0 1\r\n\"fe\"\r\n1\r\n0\r\n100\r\n";
  WriteFileBytes(file, blocks);
  const CliRun imported = run("--db '" + db + "' import '" + file + "'");
  ASSERT_EQ(imported.exit, 0) << imported.err;

  const CliRun names = run("--db '" + db + "' names");
  ASSERT_EQ(names.exit, 0) << names.err;
  EXPECT_NE(names.out.find("\n   1 Iron 1\n"), std::string::npos);
  EXPECT_NE(names.out.find("\n1200 Iron 1200\n"), std::string::npos);
  EXPECT_EQ(std::count(names.out.begin(), names.out.end(), '\n'), 1200 + 2 + 4);

  const CliRun all = run("--db '" + db + "' list --all");
  ASSERT_EQ(all.exit, 0) << all.err;
  std::size_t listed = 0;  // one ELWT line per one-element standard
  for (std::size_t at = all.out.find("\nELWT: "); at != std::string::npos;
       at = all.out.find("\nELWT: ", at + 1))
    ++listed;
  EXPECT_EQ(listed, 1200u);

  const std::string out = p.home() + "BACK.DAT";
  ASSERT_EQ(run("--db '" + db + "' export '" + out + "'").exit, 0);
  const std::string back = ReadFileBytes(out);
  EXPECT_NE(back.find("1200 \"Iron 1200\""), std::string::npos);
  EXPECT_EQ(std::count(back.begin(), back.end(), '\n'), 1200 * 7);
}

// A database holding more standards than the index takes (only rows numbered below 1 can
// get there) is not opened: names, list and export fail instead of working on part of it.
// A number below 1 that is not listed makes names and list --all fail after saying so.
TEST_F(Cli, NoCommandShowsOrExportsFewerStandardsThanTheDatabaseHolds) {
  const std::string db = p.home() + "FULL.MDB", out = p.home() + "FULL.DAT";
  ASSERT_EQ(run("new-db '" + db + "'").exit, 0);
  {
    Database raw(db, OpenMode::ReadWrite);
    raw.exec(
        "BEGIN; WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 32767) "
        "INSERT INTO Standard (Numbers, Names, Descriptions, DisplayAsOxideFlags) "
        "SELECT i, 'Std ' || i, '', 0 FROM k; COMMIT");
  }
  for (const std::string& command :
       std::vector<std::string>{"names", "list --all", "export '" + out + "'"}) {
    const CliRun r = run("--db '" + db + "' " + command);
    EXPECT_EQ(r.exit, 1) << command;
    EXPECT_NE(r.err.find("StandardGetMDBIndex: Too many standards were found in " + db),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("No standard database is open"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Std 1"), std::string::npos) << command;
  }
  EXPECT_FALSE(std::filesystem::exists(out));

  Database(db, OpenMode::ReadWrite).exec("DELETE FROM Standard WHERE Numbers > 2");
  for (const std::string command : {"names", "list --all"}) {
    const CliRun r = run("--db '" + db + "' " + command);
    EXPECT_EQ(r.exit, 1) << command;
    EXPECT_NE(
        r.err.find("1 standard of " + db + " has a number below 1 and is not in the standard list"),
        std::string::npos)
        << r.err;
  }
}

// A data table cut to half its size would read as "not tabulated" (O Ka in fayalite with a
// MAC of 1.0): the start-up stops instead, naming the file.
TEST_F(Cli, ADamagedDataFileStopsTheStartUp) {
  const std::string linemu = p.home() + "LINEMU.DAT";
  std::string bytes = ReadFileBytes(linemu);
  bytes.resize(bytes.size() / 2);
  WriteFileBytes(linemu, bytes);
  const CliRun r = run("calc fe2sio4");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("InitCheckDataFiles: The data file " + linemu +
                       " is damaged: it holds 120000 bytes where 240000 belong"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("KFAC"), std::string::npos);
}

// A failing export leaves the existing file of that name as it was: the new one is written
// beside it and replaces it only when complete.
TEST_F(Cli, AFailedExportKeepsTheExistingFile) {
  const std::string db = p.home() + "BROKEN.MDB", file = p.home() + "KEPT.DAT";
  std::filesystem::copy_file(p.home() + "STANDARD.MDB", db);
  // Forty-one element rows: standard 26 can no longer be read.
  Database(db, OpenMode::ReadWrite)
      .exec(
          "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 41) "
          "INSERT INTO Element (Number, Symbol, Percent, NumCat, NumOxd) "
          "SELECT 26, 'fe', 1, 1, 0 FROM k");
  WriteFileBytes(file, "the previous export\r\n");
  const CliRun r = run("--answer yes --db '" + db + "' export '" + file + "'");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("Too many elements in standard number"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(file), "the previous export\r\n");
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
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

// Fractional subscripts and weight-string numbers reach the listing exactly as typed.
TEST_F(Cli, CalcKeepsFractionalCountsAndWeights) {
  const CliRun feldspar = run("calc Na0.5K0.5AlSi3O8");
  ASSERT_EQ(feldspar.exit, 0) << feldspar.err;
  EXPECT_TRUE(std::regex_search(feldspar.out, std::regex("ELEM: +K +Si +Al +Na +O\n")))
      << feldspar.out;
  const CliRun weights = run("calc --weight fe55.6si14o30.4");
  ASSERT_EQ(weights.exit, 0) << weights.err;
  EXPECT_TRUE(std::regex_search(weights.out, std::regex("ELWT: +55\\.600 +14\\.000 +30\\.400")))
      << weights.out;
}

// FRAME-I backscatter gives Al Ka at 30 kV a negative R: only that channel is refused. The
// listing prints "--" in its factor and k-ratio cells after one WARNING line, the iron channel
// as usual; the JSON document gives null for Al and carries the WARNING line.
TEST_F(Cli, ANonPhysicalChannelIsRefusedAloneInListingAndJson) {
  const std::string args = "calc --preset 2 --kv 30 --elem Al:ka:50 Fe:ka:50";
  const CliRun text = run(args);
  ASSERT_EQ(text.exit, 0) << text.err;
  const std::size_t warning = text.out.find("WARNING in ZAFBks- The backscatter factor R of Al ka");
  ASSERT_NE(warning, std::string::npos) << text.out;
  const std::string warningLine = text.out.substr(warning, text.out.find('\n', warning) - warning);
  EXPECT_NE(warningLine.find("Duncumb-Reed (FRAME-I)"), std::string::npos) << warningLine;
  EXPECT_NE(warningLine.find("overvoltage of 19.2"), std::string::npos) << warningLine;
  EXPECT_TRUE(std::regex_search(text.out, std::regex("KFAC:       -- +\\.[0-9]{4}\n"))) << text.out;
  EXPECT_TRUE(std::regex_search(text.out, std::regex("ZCOR:       -- +[0-9]?\\.[0-9]{4}\n")))
      << text.out;

  const CliRun json = run(args + " --json");
  ASSERT_EQ(json.exit, 0) << json.err;
  EXPECT_NE(json.out.find("{\"symbol\": \"Al\", \"line\": \"ka\", \"weight\": 50, \"kratio\": "
                          "null, \"absorption\": null,"),
            std::string::npos)
      << json.out;
  EXPECT_TRUE(std::regex_search(json.out, std::regex("\"symbol\": \"Fe\", \"line\": \"ka\", "
                                                     "\"weight\": 50, \"kratio\": 0\\.[0-9]+")))
      << json.out;
  const std::string escaped = std::regex_replace(warningLine, std::regex("\""), "\\\"");
  EXPECT_NE(json.out.find("\"warnings\": [\"" + escaped + "\"]"), std::string::npos) << json.out;
  // A standard without warnings has an empty array.
  EXPECT_NE(run("list 26 --json").out.find("\"warnings\": []}"), std::string::npos);
}

// The shipped MCMASTER table holds O Ka (Henke below 1 keV): the O k-ratio of Fe2O3 at the
// default 15 kV is physical (about 0.21; with the MAC of 1.0 once assumed it read 0.35). A
// laboratory's own table without a value for O Ka: O Ka is absorbed with an assumed MAC of
// 1.0, the JSON channel says so and the standard carries the WARNING lines.
TEST_F(Cli, JsonNamesASubstitutedMac) {
  auto oxygenKratio = [](const std::string& out) {
    std::smatch m;
    EXPECT_TRUE(
        std::regex_search(out, m,
                          std::regex("\"symbol\": \"O\", \"line\": \"ka\", \"weight\": [0-9.e+-]+, "
                                     "\"kratio\": ([0-9.e+-]+)")))
        << out;
    return m.size() > 1 ? std::stod(m[1]) : -1.0;
  };
  const CliRun shipped = run("calc Fe2O3 --mac 3 --json");
  ASSERT_EQ(shipped.exit, 0) << shipped.err;
  EXPECT_EQ(shipped.out.find("macSubstituted"), std::string::npos) << shipped.out;
  EXPECT_NEAR(oxygenKratio(shipped.out), 0.21, 0.02) << shipped.out;

  // O Ka (record 8, line 1) emptied for every absorber.
  const std::string table = p.dir.path() + "/MCMASTER.DAT";
  std::string bytes = ReadFileBytes(table);
  for (int absorber = 1; absorber <= 100; ++absorber)
    for (int b = 0; b < 4; ++b)
      bytes[static_cast<std::size_t>(7 * 2400 + (absorber - 1) * 24 + b)] = 0;
  WriteFileBytes(table, bytes);
  const CliRun json = run("calc Fe2O3 --mac 3 --json");
  ASSERT_EQ(json.exit, 0) << json.err;
  EXPECT_TRUE(std::regex_search(
      json.out, std::regex("\"symbol\": \"O\", \"line\": \"ka\"[^}]*\"macSubstituted\": true\\}")))
      << json.out;
  EXPECT_FALSE(std::regex_search(json.out, std::regex("\"symbol\": \"Fe\"[^}]*macSubstituted")))
      << json.out;
  EXPECT_NE(json.out.find("\"WARNING in ZAFReadMu- MAC not loaded for O ka in"), std::string::npos)
      << json.out;
  EXPECT_GT(oxygenKratio(json.out), 0.3) << json.out;
}

// Names with bytes that are not UTF-8 (Latin-1 / Windows-1252 from older exchange files)
// come out of --json as valid UTF-8.
TEST_F(Cli, JsonIsValidUtf8) {
  const CliRun json =
      run("calc fe2sio4 --json --name \"$(printf 'Caf\\351 \\200 \\201 \\303\\251')\"");
  ASSERT_EQ(json.exit, 0) << json.err;
  // e-acute from Latin-1, the euro sign of 0x80, U+FFFD for the undefined 0x81, and an
  // e-acute that already was UTF-8 kept as it is.
  EXPECT_NE(json.out.find("\"name\": \"Caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBD \xC3\xA9\""),
            std::string::npos)
      << json.out;
}

// calc reaches every calculation path: oxygen by stoichiometry, an element that only
// absorbs, and --elemental.
TEST_F(Cli, CalcStoichiometricOxygenAbsorberOnlyAndElemental) {
  auto kfac = [](const std::string& out) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(out, m, std::regex("KFAC: +([0-9]*\\.[0-9]{4})"))) << out;
    return m.size() > 1 ? std::stod(m[1]) : -1.0;
  };
  // Si 46.743 % alone totals 46.7 % (a WARNING); with the oxygen of SiO2 by stoichiometry
  // the total is 100 % and the oxygen matrix lowers the Si k-ratio.
  const CliRun bare = run("calc --elem Si:ka:46.743");
  const CliRun oxide = run("calc --stoichiometric-oxygen --elem Si:ka:46.743");
  ASSERT_EQ(bare.exit, 0) << bare.err;
  ASSERT_EQ(oxide.exit, 0) << oxide.err;
  EXPECT_NE(bare.out.find("total is  46.743"), std::string::npos) << bare.out;
  EXPECT_EQ(oxide.out.find("total is"), std::string::npos) << oxide.out;
  EXPECT_LT(kfac(oxide.out), kfac(bare.out) - 0.03);

  // Copper only absorbs: it is not listed as a line of its own but changes the Fe k-ratio.
  const CliRun fe = run("calc --elem Fe:ka:60");
  const CliRun feCu = run("calc --elem Cu:-:40 Fe:ka:60");
  ASSERT_EQ(feCu.exit, 0) << feCu.err;
  EXPECT_NE(kfac(feCu.out), kfac(fe.out));

  const CliRun elemental = run("calc fe2o3 --elemental");
  ASSERT_EQ(elemental.exit, 0) << elemental.err;
  EXPECT_NE(elemental.out.find("Elemental Composition"), std::string::npos);
  EXPECT_EQ(elemental.out.find("Oxide and Elemental"), std::string::npos);
}

// Mutated element specifications and formulas: every run ends with a message and status 0,
// 1 or 2, never with an abort (decimals beyond the float range used to throw
// std::out_of_range out of the weight conversion).
TEST_F(Cli, FuzzedElementsAndFormulasEndWithAStatusNotACrash) {
  std::vector<std::string> inputs = {"--elem Fe::1" + std::string(50, '0'),
                                     "--elem Fe::-1" + std::string(50, '0'),
                                     "--elem Fe::" + std::string(400, '9'),
                                     "--elem Fe::1e50",
                                     "--elem Fe::.",
                                     "--elem Fe::50:1" + std::string(20, '0') + ":1",
                                     "--weight fe1" + std::string(60, '0')};
  const std::vector<std::string> seeds = {"--elem Fe::50 Si::20 O::30", "Na0.5K0.5AlSi3O8",
                                          "(Mg0.9Fe0.1)2SiO4", "--weight fe55.6si14o30.4",
                                          "--elem Cu:ka:40:1:1"};
  const std::string alphabet = "0123456789.:-+eE() aZfo";
  std::mt19937 rng(14u);
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  for (int k = 0; k < 120; ++k) {
    std::string text = seeds[pick(seeds.size())];
    for (std::size_t m = 1 + pick(4); m > 0; --m) {
      const std::size_t at = 7 + pick(text.size() - 6);  // keep the option word
      switch (pick(3)) {
        case 0:
          text.insert(at, 1, alphabet[pick(alphabet.size())]);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1);
          break;
        default:
          text.insert(at, std::string(1 + pick(60), "09"[pick(2)]));
          break;
      }
    }
    inputs.push_back(text);
  }
  for (const std::string& input : inputs) {
    // Each blank-separated word as one argument, quoted for the shell.
    std::string quoted;
    for (std::size_t at = 0; at < input.size();) {
      const std::size_t end = std::min(input.find(' ', at), input.size());
      if (end > at) quoted += " '" + input.substr(at, end - at) + "'";
      at = end + 1;
    }
    const CliRun r = run("calc" + quoted);
    EXPECT_TRUE(r.exit == 0 || r.exit == 1 || r.exit == 2) << input << "\n" << r.err;
    EXPECT_EQ(r.err.find("internal error"), std::string::npos) << input << "\n" << r.err;
    if (r.exit != 0) {
      EXPECT_FALSE(r.err.empty()) << input;
    }
  }
}

}  // namespace
}  // namespace korvant::test
