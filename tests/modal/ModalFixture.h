// A program folder with an empty standard database of the test's own standards, groups
// made in memory, input files written by the test, and the run with its output file and
// log text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/Formula.h"
#include "db/ModalGroup.h"
#include "forms/MainFixture.h"
#include "modal/ModalRun.h"

namespace korvant::test {

struct PhaseDef {
  std::string name;
  float minimumVector;
  int16_t endMember;
  std::vector<int16_t> standards;
};

struct ModalRunResult {
  bool ok = false;
  std::vector<std::string> file;  // lines of the output data file
  std::vector<std::string> log;   // lines the log received during the run
};

inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ModalTest : public ::testing::Test {
 protected:
  MainProgram program;
  Context& ctx = program.ctx;

  void SetUp() override { program.startWithNewDb(); }

  void addStandard(int16_t number, const std::string& name, const std::vector<Element>& elements) {
    program.add(StandardOf(ctx, number, name, elements));
  }
  void addFormula(int16_t number, const std::string& formula) {
    Sample s;
    ASSERT_TRUE(InitSample(ctx.ui, s));
    ASSERT_TRUE(FormulaFormulaToSample(ctx, formula, s));
    s.Number = number;
    s.Name = formula;
    program.add(s);
  }

  static ModalGroup makeGroup(const std::vector<PhaseDef>& phases, float minimumTotal = 95.0f,
                              bool normalize = false, bool weight = false,
                              bool endMembers = false) {
    ModalGroup g;
    ModalInitGroup(ModalGroupDefaults{}, g);
    g.GroupNumber = 1;
    g.GroupName = "G";
    g.MinimumTotal = minimumTotal;
    g.NormalizeFlag = normalize ? -1 : 0;
    g.WeightFlag = weight ? -1 : 0;
    g.DoEndMembers = endMembers ? -1 : 0;
    for (const PhaseDef& p : phases) {
      const auto i = idx(++g.NumberOfPhases);
      g.PhaseNames[i] = p.name;
      g.MinimumVectors[i] = p.minimumVector;
      g.EndMemberNumbers[i] = p.endMember;
      for (int16_t s : p.standards) g.StandardNumbers[i][idx(++g.NumberOfStandards[i])] = s;
    }
    return g;
  }

  std::string input(const std::string& text) {
    const std::string path = program.dir.file("in.dat");
    WriteFileBytes(path, text);
    return path;
  }
  std::string outputPath() const { return program.dir.file("out.txt"); }

  ModalRunResult run(const ModalGroup& group, const std::string& text) {
    program.takeLog();
    ModalRunResult r;
    r.ok = ModalStartModal(ctx, group, input(text), outputPath());
    r.file = SplitCrLf(ReadFileBytes(outputPath()));
    r.log = program.takeLogLines();
    return r;
  }
};

}  // namespace korvant::test
