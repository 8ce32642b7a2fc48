#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Failure.h"
#include "core/Format.h"

namespace korvant {
namespace {

struct Case {
  float value;
  const char* text;
};

TEST(AutoFormatColumn, ExamplesRightAlignedInEightColumns) {
  const std::vector<Case> cases = {
      {0.0f, " .000000"},      {0.5f, " .500000"},      {99999.9f, " 99999.9"},
      {123456.7f, " 123457."}, {-0.25f, " -.25000"},    {-5.0f, " -5.0000"},
      {12.3456f, " 12.3456"},  {-123.456f, " -123.46"}, {-999999.0f, "-999999."}};
  for (const auto& c : cases) EXPECT_EQ(AutoFormatColumn(c.value), c.text) << c.value;
}

TEST(AutoFormatColumn, TenMillionAndMoreIsNotCut) {
  EXPECT_EQ(AutoFormatColumn(9999999.0f), "9999999.");
  EXPECT_EQ(AutoFormatColumn(1.0e7f), "10000000.");
  EXPECT_EQ(AutoFormatColumn(-1.0e7f), "-10000000.");
  EXPECT_EQ(AutoFormatColumn(3.0e9f), "3000000000.");
  EXPECT_EQ(AutoFormatColumnFewDecimals(1.0e8f), "100000000.");
  EXPECT_EQ(AutoFormatColumnSmallValues(-2.5e7f), "-25000000.");
}

TEST(AutoFormatColumnFewDecimalsAndSmallValues, Examples) {
  EXPECT_EQ(AutoFormatColumnFewDecimals(0.1234f), "    .123");
  EXPECT_EQ(AutoFormatColumnFewDecimals(12.34f), "    12.3");
  EXPECT_EQ(AutoFormatColumnFewDecimals(-0.1234f), "   -.123");
  EXPECT_EQ(AutoFormatColumnFewDecimals(0.0f), "    .000");
  EXPECT_EQ(AutoFormatColumnSmallValues(0.05f), ".0500000");
  EXPECT_EQ(AutoFormatColumnSmallValues(-0.05f), "-.050000");
  EXPECT_EQ(AutoFormatColumnSmallValues(0.0f), ".0000000");
  EXPECT_EQ(AutoFormatColumnSmallValues(0.001234f), ".0012340");
}

// Each range bound belongs to the range above it. Just below a bound the value rounds up
// to the bound's digits in the narrower pattern; at the bound the next pattern applies.
// Columns: bound, value just below (positive), at the bound, the same two negative.
struct Boundary {
  float bound;
  const char* belowPositive;
  const char* atPositive;
  const char* belowNegative;
  const char* atNegative;
};

void checkBoundaries(std::string (*formatter)(float), const std::vector<Boundary>& table) {
  for (const auto& b : table) {
    const float below = std::nextafter(b.bound, 0.0f);
    EXPECT_EQ(formatter(below), b.belowPositive) << "below " << b.bound;
    EXPECT_EQ(formatter(b.bound), b.atPositive) << "at " << b.bound;
    EXPECT_EQ(formatter(-below), b.belowNegative) << "below -" << b.bound;
    EXPECT_EQ(formatter(-b.bound), b.atNegative) << "at -" << b.bound;
  }
}

// From 1 up, AutoFormatColumn and AutoFormatColumnSmallValues choose the same patterns.
const std::vector<Boundary> kFromOneUp = {
    {1.0f, "1.000000", " 1.00000", "-1.00000", " -1.0000"},
    {10.0f, "10.00000", " 10.0000", "-10.0000", " -10.000"},
    {100.0f, "100.0000", " 100.000", "-100.000", " -100.00"},
    {1000.0f, "1000.000", " 1000.00", "-1000.00", " -1000.0"},
    {10000.0f, "10000.00", " 10000.0", "-10000.0", " -10000."},
    {100000.0f, "100000.0", " 100000.", "-100000.", "-100000."},
};

TEST(AutoFormatColumn, RangeBoundaries) {
  checkBoundaries(AutoFormatColumn, kFromOneUp);
}

TEST(AutoFormatColumnFewDecimals, RangeBoundaries) {
  checkBoundaries(AutoFormatColumnFewDecimals, {
                                       {1.0f, "   1.000", "    1.00", "  -1.000", "   -1.00"},
                                       {10.0f, "   10.00", "    10.0", "  -10.00", "   -10.0"},
                                       {100.0f, "   100.0", "    100.", "  -100.0", "   -100."},
                                   });
}

TEST(AutoFormatColumnSmallValues, RangeBoundaries) {
  checkBoundaries(AutoFormatColumnSmallValues, {
                                       {0.01f, ".0100000", ".0100000", "-.0100000", "-.010000"},
                                       {0.1f, ".1000000", " .100000", "-.100000", " -.10000"},
                                   });
  checkBoundaries(AutoFormatColumnSmallValues, kFromOneUp);
}

TEST(FormatIntegerColumn, IntegerRightAligned) {
  EXPECT_EQ(FormatIntegerColumn(5), "       5");
  EXPECT_EQ(FormatIntegerColumn(-32768), "  -32768");
  EXPECT_EQ(FormatIntegerColumn(0), "       0");
}

TEST(AutoFormatColumn, NonFiniteValueIsAFaultNamingTheFormatter) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  try {
    AutoFormatColumn(nan);
    FAIL() << "no fault";
  } catch (const Fault& f) {
    EXPECT_NE(std::string(f.what()).find("MiscAutoFormat"), std::string::npos) << f.what();
  }
  EXPECT_THROW(AutoFormatColumnFewDecimals(inf), Fault);
  EXPECT_THROW(AutoFormatColumnSmallValues(-inf), Fault);
  EXPECT_THROW(Format(nan, kDec3), Fault);
}

struct PatternCase {
  double value;
  const char* pattern;
  const char* text;
};

TEST(Format, PatternElements) {
  const std::vector<PatternCase> cases = {
      // '#' before the point: no leading zero.
      {0.5, "#.000000", ".500000"},
      {0.5, "####.000", ".500"},
      // '0' before the point: always printed.
      {0.0, "#0", "0"},
      {7.0, "#0", "7"},
      {0.5, "0.00", "0.50"},
      {5.0, "000", "005"},
      // '0' after the point: rounded to that many decimals.
      {2.71828, "###.0000", "2.7183"},
      {123.4567, "#####.00", "123.46"},
      // '.' at the end: the point follows the integer.
      {123456.7, "#######.", "123457."},
      {0.2, "#######.", "."},
      // No integer digit in the pattern: an integer part is still printed in full.
      {0.05, ".0000000", ".0500000"},
      {3.25, ".0000000", "3.2500000"},
      // A minimum width, not a maximum; negative sign in front.
      {123456.0, "##.00000", "123456.00000"},
      {-1234.5, "####.000", "-1234.500"},
      {-0.25, "##.00000", "-.25000"},
      // '#' after the point: optional decimals.
      {1.5, "#.0#", "1.5"},
      {1.25, "#.0#", "1.25"},
      // Scientific: mantissa per the digits before it, exponent signed, two digits at least.
      {12345.0, "#.00e+00", "1.23e+04"},
      {-12345.0, "#.00e+00", "-1.23e+04"},
      {0.00012, "#.0000e+00", "1.2000e-04"},
      {9.999, "#.00e+00", "1.00e+01"},
      {1.0e-100, "#.00e+00", "1.00e-100"},
      {0.0, "#.00e+00", ".00e+00"},
      {12346.0, "##.00e+00", "12.35e+03"},
      {12345.0, ".00e+00", ".12e+05"},
      {12345.0, "#.00e-00", "1.23e04"},
      {0.00012, "#.00E-00", "1.20E-04"},
      // '@': right-aligned in n characters; a number gives its general form unblanked.
      {5.0, "@@@@", "   5"},
      {-0.5, "@@@@@", "  -.5"},
      {123456789.0, "@@@@", "123456789"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.value, c.pattern), c.text) << c.value << " with " << c.pattern;
}

TEST(Format, TextAlignmentNeverCuts) {
  EXPECT_EQ(FormatText("Fe", kAlign8), "      Fe");
  EXPECT_EQ(FormatText("", kAlign3), "   ");
  EXPECT_EQ(FormatText("abcdefghij", kAlign4), "abcdefghij");
  EXPECT_EQ(FormatText("\"Si\" ", kAlign8), "   \"Si\" ");
  EXPECT_EQ(FormatColumn(12.5, kDec3), "  12.500");
  EXPECT_EQ(FormatColumn(1.0e-5, kSci2), "1.00e-05");
}

TEST(Format, SharedPatternsAreTheDocumentedTexts) {
  EXPECT_EQ(FormatText("x", kAlign2).size(), 2u);
  EXPECT_EQ(FormatText("x", kAlign10).size(), 10u);
  EXPECT_EQ(kBlank6.size(), 6u);
  EXPECT_EQ(kBlank8, "        ");
  // Every fixed-decimal shared pattern is eight characters wide with 0..7 decimals.
  const std::string_view decimals[] = {kDec0, kDec1, kDec2, kDec3, kDec4, kDec5, kDec6, kDec7};
  for (std::size_t n = 0; n < 8; ++n) {
    EXPECT_EQ(decimals[n].size(), 8u);
    EXPECT_EQ(Format(1.0, decimals[n]).size(), n == 7 ? 9u : n + 2) << decimals[n];
  }
}

TEST(Format, RoundsTheSinglePrecisionValue) {
  // 1.005f is 1.00499999523..., 0.145f is 0.14499999582..., 0.135f is 0.13500000536...:
  // the float is what is rounded.
  EXPECT_EQ(Format(1.005f, "#.00"), "1.00");
  EXPECT_EQ(Format(0.145f, "#.00"), ".14");
  EXPECT_EQ(Format(0.135f, "#.00"), ".14");
  // Exact binary halves go to the even neighbour.
  EXPECT_EQ(Format(0.125, "#.00"), ".12");
  EXPECT_EQ(Format(0.375, "#.00"), ".38");
  EXPECT_EQ(Format(2.5, "#"), "2");
  EXPECT_EQ(Format(3.5, "#"), "4");
  // A value that rounds to zero has no sign, whichever side of zero it lies on; one that
  // keeps a digit keeps its sign.
  EXPECT_EQ(Format(-1.0e-9, kDec6), ".000000");
  EXPECT_EQ(Format(-0.0004, "#.000"), ".000");
  EXPECT_EQ(Format(-0.0006, "#.000"), "-.001");
  EXPECT_EQ(Format(-0.0, kDec6), ".000000");
  // The largest float is printed whole.
  EXPECT_EQ(Format(std::numeric_limits<float>::max(), kDec0).size(), 40u);
}

TEST(Format, PatternsOutsideTheLanguageAreFaults) {
  for (const char* bad : {"", "abc", "#.00x", "#.00e", "#.00e00", "#.00e+", "@@#", ".e+00"})
    EXPECT_THROW(Format(1.0, bad), Fault) << bad;
  EXPECT_THROW(FormatText("x", "#.00"), Fault);
}

TEST(NumStr, GeneralNumberForm) {
  const std::vector<Case> cases = {{15.0f, " 15"},
                                   {0.5f, " .5"},
                                   {6.09f, " 6.09"},
                                   {-2.0f, "-2"},
                                   {-0.25f, "-.25"},
                                   {0.0f, " 0"},
                                   {-0.0f, " 0"},
                                   {0.1f, " .1"},
                                   {1.0f / 3.0f, " .3333333"},
                                   {1234567.0f, " 1234567"},
                                   {12345678.0f, " 1.234568E+07"},
                                   {1.0e8f, " 1E+08"},
                                   {1.0e-8f, " 1E-08"},
                                   {0.0001f, " .0001"},
                                   {0.00001f, " 1E-05"},
                                   {-1.5e-10f, "-1.5E-10"},
                                   {40.0f, " 40"},
                                   {12398.54f, " 12398.54"}};
  for (const auto& c : cases) EXPECT_EQ(NumStr(c.value), c.text) << c.value;
}

TEST(NumStr, DoubleAndIntegerForms) {
  EXPECT_EQ(NumStr(0.1), " .1");
  EXPECT_EQ(NumStr(1.0 / 3.0), " .333333333333333");
  EXPECT_EQ(NumStr(1.0e15), " 1E+15");
  EXPECT_EQ(NumStr(123456789012345.0), " 123456789012345");
  EXPECT_EQ(NumStr(2), " 2");
  EXPECT_EQ(NumStr(-2), "-2");
  EXPECT_EQ(NumStr(int16_t{32767}), " 32767");
  EXPECT_EQ("Phase" + NumStr(2), "Phase 2");
}

}  // namespace
}  // namespace korvant
