// Fixtures of the Monte Carlo engine tests: input files written by hand in the layout the
// program writes (17 + n lines, CR LF, general number form), and runs of the engine on the
// data files of the built program folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Context.h"
#include "app/DataFiles.h"
#include "montecarlo/McBatch.h"
#include "montecarlo/McEngine.h"
#include "montecarlo/McInput.h"
#include "montecarlo/McSetup.h"
#include "support/ScriptedUi.h"

namespace korvant::test {

struct McElement {
  int z;
  std::string fraction;  // as written, e.g. ".6"
  char line = 'K';
};

// The text of an input file: film elements on a substrate, beam energy and take-off.
inline std::string McInputText(const std::vector<McElement>& film, const std::string& kv,
                               int trajectories, const std::string& histogramRange = "5",
                               const std::string& filmThickness = "10000",
                               const std::string& filmDensity = "2.7",
                               const std::vector<McElement>& substrate = {{14, "1", 'K'}},
                               const std::string& substrateDensity = "2.7",
                               const std::string& minimumEnergy = "", int takeOff = 40,
                               const std::string& substrateThickness = "100") {
  std::string t;
  auto line = [&](const std::string& s) { t += s + "\r\n"; };
  line("u");
  line("1");
  line(std::to_string(film.size()) + "," + filmDensity);
  line(filmThickness);
  for (const McElement& e : film)
    line(std::to_string(e.z) + "," + e.fraction + "," + std::string(1, e.line));
  line(std::to_string(substrate.size()) + "," + substrateDensity);
  line(substrateThickness);
  for (const McElement& e : substrate)
    line(std::to_string(e.z) + "," + e.fraction + "," + std::string(1, e.line));
  line(std::to_string(90 - takeOff));
  line("90");
  line("5021");
  line(kv);
  line("1");
  line(".1");
  line("0");
  line(std::to_string(trajectories));
  line(histogramRange);
  if (minimumEnergy.empty()) {
    char half[32];
    std::snprintf(half, sizeof half, "%g", std::stod(kv) / 2);  // the writer's default
    line(half);
  } else {
    line(minimumEnergy);
  }
  return t;
}

// A context on the data files of the built program folder.
struct McFixture {
  ScriptedUi ui;
  Context ctx{ui};
  McFixture() {
    std::string error;
    EXPECT_TRUE(McLoadProgramData(ctx, KORVANT_TEST_HOME, error)) << error;
  }

  // Parses text, prepares and runs it with the given count and seed on one thread.
  struct Run {
    McSetup setup;
    McModel model;
    McTally tally;
    double eta() const { return tally.Backscattered / tally.Trajectories; }
    double generated(int row) const { return tally.Generated[row] / tally.Trajectories; }
    double emitted(int row) const { return tally.Emitted[row] / tally.Trajectories; }
  };
  Run run(const std::string& text, int64_t trajectories, uint64_t seed = 1, int jobs = 1) {
    Run r;
    McInputFile input;
    std::string error;
    EXPECT_TRUE(McParseInput(text, "test.INP", input, error)) << error;
    EXPECT_TRUE(McPrepare(ctx, input, r.setup, error)) << error;
    r.model = McBuildModel(r.setup);
    McRunOptions options;
    options.Trajectories = trajectories;
    options.Seed = seed;
    options.Jobs = jobs;
    EXPECT_TRUE(McSimulate(r.model, options, r.tally));
    return r;
  }
};

}  // namespace korvant::test
