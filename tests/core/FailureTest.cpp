#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "core/Failure.h"
#include "core/TerminalUi.h"
#include "support/ScriptedUi.h"

namespace korvant {
namespace {

TEST(Guard, ExceptionBecomesErrorBoxTitledWithProcedureAndFailureValue) {
  test::ScriptedUi ui;
  bool ok = guard(ui, "StandardAddRecord", [&]() -> bool { fault("disk full"); });
  EXPECT_FALSE(ok);
  std::optional<int> n = guard(ui, "IPOS1", [&]() -> std::optional<int> {
    throw std::out_of_range("Subscript out of range");
  });
  EXPECT_FALSE(n.has_value());
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(ui.boxLines()[0], "StandardAddRecord: disk full");
  EXPECT_EQ(ui.boxLines()[1], "IPOS1: Subscript out of range");
  EXPECT_EQ(guard(ui, "X", [] { return 5; }), 5);
  EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST(Guard, NonFiniteResultsAreFaults) {
  EXPECT_THROW(checkFinite(std::numeric_limits<float>::quiet_NaN(), "ZAFAbs"), Fault);
  EXPECT_THROW(checkFinite(std::numeric_limits<double>::infinity(), "ZAFAbs"), Fault);
  EXPECT_EQ(checkFinite(1.5f, "ZAFAbs"), 1.5f);
}

TEST(TerminalUi, BoxesToStderrAndQuestionsFromTheAnswerOption) {
  std::ostringstream err;
  TerminalUi ui(err);
  ui.warning("InitINI", "Unable to open file /x/QUELLMRK.INI");
  EXPECT_EQ(err.str(), "InitINI: Unable to open file /x/QUELLMRK.INI\n");
  EXPECT_EQ(ui.ask("T", "Q?", Answer::No, true), Answer::No);
  ui.setAnswer(Answer::Cancel);
  EXPECT_EQ(ui.ask("T", "Q?", Answer::No, true), Answer::Cancel);
  EXPECT_EQ(ui.ask("T", "Q?", Answer::Yes, false), Answer::Yes);  // no Cancel button
  EXPECT_FALSE(ui.chooseFile({}).has_value());
  ui.queueFile("/tmp/a.dat");
  EXPECT_EQ(ui.chooseFile({}).value(), "/tmp/a.dat");
  EXPECT_EQ(ParseAnswer("YES"), Answer::Yes);
  EXPECT_FALSE(ParseAnswer("maybe").has_value());
}

}  // namespace
}  // namespace korvant
