// The element tables of the built program folder loaded into a fresh Context, a log
// window to read what was logged, and helpers for files made from the built ones.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Context.h"
#include "app/Log.h"
#include "app/LogSinks.h"
#include "chem/ChemState.h"
#include "chem/Element.h"
#include "core/ListInput.h"
#include "support/ScriptedUi.h"
#include "xray/Crystals.h"

namespace korvant::test {

inline std::string HomeFile(const std::string& name) {
  return std::string(KORVANT_TEST_HOME) + "/" + name;
}

// The lines of a text file (line ends removed).
inline std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileBytes(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

struct ElementFixture {
  ScriptedUi ui;
  Context ctx{ui};
  StringLogSink window;
  TempDir dir;

  // Crystals, elements and charges of the built program folder; ProgramPath points there
  // for the element data files.
  ElementFixture() {
    ctx.logSink = &window;
    ctx.app.ProgramPath = std::string(KORVANT_TEST_HOME) + "/";
    ctx.app.Conditions.Takeoff = 40.0f;
    ctx.app.Conditions.KiloVolts = 15.0f;
    InitXraySymbols(ctx.chem);
    ListInput crystals = open(HomeFile("CRYSTALS.DAT"));
    EXPECT_TRUE(InitCrystals(ui, crystals, ctx.xray.Crystals));
    ListInput elements = open(HomeFile("ELEMENTS.DAT"));
    EXPECT_TRUE(InitElements(ui, elements, ctx.xray.Crystals, ctx.chem));
    const std::string charges = dir.file("CHARGES.DAT");
    EXPECT_TRUE(InitChargesCreate(ui, charges, ctx.chem));
    ListInput chargesIn = open(charges);
    EXPECT_TRUE(InitCharges(ui, chargesIn, ctx.chem));
    EXPECT_TRUE(ui.boxes.empty());
  }

  static ListInput open(const std::string& path) {
    auto in = ListInput::open(path);
    if (!in) ADD_FAILURE() << "cannot open " << path;
    return in ? std::move(*in) : ListInput("", path);
  }

  // Everything logged so far (the pending buffer flushed first).
  std::string log() {
    IODumpLog(ctx);
    return window.text();
  }
};

}  // namespace korvant::test
