// korvant-cli find, search and match on a copy of the program folder's default database.
#include <gtest/gtest.h>

#include <sstream>

#include "forms/MainFixture.h"
#include "support/CliRunner.h"

namespace korvant::test {
namespace {

class CliSearch : public ::testing::Test {
 protected:
  CliRun run(const std::string& arguments) {
    return RunKorvantCliIn(scratch, p.dir.path(), arguments);
  }
  // The lines of standard output after the welcome banner.
  static std::vector<std::string> lines(const std::string& out) {
    std::vector<std::string> l;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) l.push_back(line);
    return l.size() > 4 ? std::vector<std::string>(l.begin() + 4, l.end()) : l;
  }

  MainProgram p;  // only its program folder
  TempDir scratch;
};

TEST_F(CliSearch, FindListsTheRowsInRangeByConcentration) {
  const CliRun r = run("find Fe 50 100");
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto l = lines(r.out);
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], "Searching standard database for element Fe...");
  EXPECT_EQ(l.back(), "Fe =  100.000   26 Iron");
  double previous = 0.0;
  for (std::size_t i = 2; i < l.size(); ++i) {
    ASSERT_EQ(l[i].substr(0, 5), "Fe = ") << l[i];
    const double percent = std::stod(l[i].substr(5, 8));
    EXPECT_GE(percent, 50.0);
    EXPECT_GE(percent, previous) << l[i];
    previous = percent;
  }
  const CliRun json = run("find fe 99.5 100 --json");
  ASSERT_EQ(json.exit, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"standards\": [{\"number\": 26, \"name\": \"Iron\", \"percent\": 100}]}\n");
}

TEST_F(CliSearch, RefusedSearchesEndWithTheirMessage) {
  struct Case {
    const char *args, *err;
  };
  for (const Case& c : std::vector<Case>{
           {"find fe 5 5", "FindStandards: Low weight limit equals high weight limit\n"},
           {"find fe 0 150",
            "FindStandards: High weight limit of  150 is out of range. Must be between 0 and "
            "100.\n"},
           {"find xx 0 100", "FindStandards: Element xx is not a valid element symbol\n"},
           {"find fe 60 40",
            "StandardFindStandard: No standards matching the element symbol and "
            "composition range were found\n"},
           {"search zzzz", "korvant-cli: No standard name contains zzzz\n"},
       }) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.exit, 1) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

TEST_F(CliSearch, SearchPrintsTheFirstStandardWhoseNameContainsTheText) {
  const CliRun r = run("search qua");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(lines(r.out), std::vector<std::string>{" 102 Quartz"});
}

TEST_F(CliSearch, MatchTakesAnUnknownFromEverySource) {
  // Hematite is stored from the formula fe2o3: the same formula matches it with v = 0.
  const CliRun formula = run("match --formula fe2o3 --threshold 5");
  ASSERT_EQ(formula.exit, 0) << formula.err;
  const auto l = lines(formula.out);
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[1], "Searching standard database for given composition...");
  EXPECT_EQ(l[2], "fe2o3");
  EXPECT_NE(std::find(l.begin(), l.end(), "v =      .00  106 Hematite"), l.end());
  EXPECT_EQ(l.back().substr(0, 4), "v = ");

  const CliRun weight = run("match fe70o30 --threshold 31");
  const CliRun elements = run("match --elem fe::70 o::30 --threshold 31");
  ASSERT_EQ(weight.exit, 0) << weight.err;
  ASSERT_EQ(elements.exit, 0) << elements.err;
  auto listed = [](const std::vector<std::string>& all) {
    std::vector<std::string> items;
    for (const std::string& s : all)
      if (s.starts_with("v = ")) items.push_back(s);
    return items;
  };
  EXPECT_EQ(listed(lines(weight.out)), listed(lines(elements.out)));
  EXPECT_NE(elements.out.find("\nfe::70 o::30\nfe =    70.00\n"), std::string::npos);
  const auto items = listed(lines(weight.out));
  EXPECT_NE(std::find(items.begin(), items.end(), "v =    30.00   26 Iron"), items.end());

  const CliRun standard = run("match --standard 26 --threshold .5 --json");
  ASSERT_EQ(standard.exit, 0) << standard.err;
  EXPECT_EQ(standard.out, "{\"standards\": [{\"number\": 26, \"name\": \"Iron\", \"v\": 0}]}\n");

  const CliRun none = run("match --standard 26 --threshold 0");
  EXPECT_EQ(none.exit, 1);
  EXPECT_EQ(none.err, "MatchStandards: No standards matched with the given composition\n");
}

TEST_F(CliSearch, UsageErrorsExitWithTwo) {
  for (const char* bad : {"find", "find fe 0", "find fe a 100", "find fe 0 100 7", "search",
                          "search a b", "match", "match fe70 --formula fe2o3", "match --standard x",
                          "match fe70 --threshold", "match fe70 --threshold x", "match --bogus",
                          "search qua --json", "find fe 0 100 --weight fe70"}) {
    const CliRun r = run(bad);
    EXPECT_EQ(r.exit, 2) << bad;
    EXPECT_NE(r.err.find("Usage: korvant-cli"), std::string::npos) << bad;
  }
  const CliRun help = run("--help");
  for (const char* usage : {"  find SYMBOL LOW HIGH     Find Standards", "  search TEXT ",
                            "  match WTSTRING | --formula FORMULA"})
    EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
}

}  // namespace
}  // namespace korvant::test
