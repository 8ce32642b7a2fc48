// Golden listings of the main road: List Selected Standards on an elemental alloy and a
// ten-element glass added to a copy of the default database, and on a halide and a sulfide of
// the default database, compared byte for byte with tests/data/golden. Every line of these
// files that does not come from the matrix correction was re-derived from the stored
// compositions and ELEMENTS.DAT / CHARGES.DAT by tests/data/golden/check_listing.py, which
// also checks k x ZAF against the mass fraction of every column.
#include <gtest/gtest.h>

#include "MainFixture.h"
#include "matrix/ZafOptions.h"

namespace korvant::test {
namespace {

std::string Golden(const std::string& name) {
  return ReadFileBytes(std::string(KORVANT_TEST_DATA) + "/golden/" + name);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
  return text;
}

class GoldenListing : public ::testing::Test {
 protected:
  void SetUp() override {
    p.startWithDefaultDb();
    p.add(AlloyStandard(p.ctx, 1));
    p.add(GlassStandard(p.ctx, 2));
    p.takeLog();
  }

  std::string listSelected(const std::vector<int>& numbers) {
    p.select(numbers);
    EXPECT_TRUE(MenuStandardList(p.ctx, p.form, 1)) << testing::PrintToString(p.ui.boxLines());
    EXPECT_TRUE(p.ui.boxes.empty()) << testing::PrintToString(p.ui.boxLines());
    return p.takeLog();
  }

  MainProgram p;
};

TEST_F(GoldenListing, DefaultPreset) {
  EXPECT_EQ(listSelected({1, 2, 202, 303}), Golden("listing-default.txt"));
}

TEST_F(GoldenListing, ExtendedFormatWithChargeBalance) {
  p.ctx.app.ExtendedFormat = true;
  p.ctx.app.CalculateChargeBalance = true;
  EXPECT_EQ(listSelected({1, 2, 202, 303}), Golden("listing-extended.txt"));
}

TEST_F(GoldenListing, PouchouPichoirPreset) {
  p.ctx.matrix.Options.ZafSelection = 9;  // "Pouchou and Pichoir - Full"
  ApplyZafPreset(p.ctx.matrix.Options, 9);
  EXPECT_EQ(listSelected({1, 2, 202, 303}), Golden("listing-pap.txt"));
}

TEST_F(GoldenListing, DebugModeReports) {
  p.ctx.app.DebugMode = true;
  EXPECT_EQ(ReplaceAll(listSelected({1, 202}), p.home(), "<HOME>/"), Golden("listing-debug.txt"));
}

}  // namespace
}  // namespace korvant::test
