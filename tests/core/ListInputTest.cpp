#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/Failure.h"
#include "core/ListInput.h"
#include "support/ScriptedUi.h"

namespace korvant {
namespace {

// The Fault text of a failing read.
template <class F>
std::string faultText(F&& read) {
  try {
    read();
  } catch (const Fault& f) {
    return f.what();
  }
  return "(no fault)";
}

TEST(ListInput, QuotedStringsHoldBlanksAndCommas) {
  ListInput in("1, \"Fe, metal (NBS 1)\"  12.5,\"a  b\" ,7\r\n\"\" x\r\n", "STANDARD.DAT");
  EXPECT_EQ(in.readInteger(), 1);
  EXPECT_EQ(in.readString(), "Fe, metal (NBS 1)");
  EXPECT_EQ(in.readSingle(), 12.5f);
  EXPECT_EQ(in.readString(), "a  b");
  EXPECT_EQ(in.readLong(), 7);
  EXPECT_EQ(in.readString(), "");
  EXPECT_EQ(in.readString(), "x");
  EXPECT_TRUE(in.atEnd());
}

TEST(ListInput, SeparatorsAndEmptyFields) {
  struct Case {
    const char* text;
    std::vector<double> values;
  };
  const std::vector<Case> cases = {
      {"1 , 2", {1, 2}},
      {"1,2", {1, 2}},
      {"1 \t 2", {1, 2}},
      {"1,,2", {1, 0, 2}},
      {",5", {0, 5}},
      {"1, ,2", {1, 0, 2}},
      {"1,2,\n3", {1, 2, 3}},  // a comma ending a line starts no empty field
      {"\n\n  -1.5e2\n\n+.25 5.", {-150, 0.25, 5}},
      {"1,2,,", {1, 2}},  // trailing commas start no field
  };
  for (const auto& c : cases) {
    ListInput in(c.text, "t");
    std::vector<double> got;
    while (!in.atEnd()) got.push_back(in.readDouble());
    EXPECT_EQ(got, c.values) << c.text;
  }
}

TEST(ListInput, LineEndsCrLfLfAndCrReadAlike) {
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    ListInput in("\"Si\" 1" + eol + "\"O\" 2" + eol + eol + "last line" + eol, "t");
    EXPECT_EQ(in.lineNumber(), 1);
    EXPECT_EQ(in.readString(), "Si");
    EXPECT_EQ(in.readInteger(), 1);
    EXPECT_TRUE(in.atEndOfLine());
    EXPECT_EQ(in.lineNumber(), 1);
    EXPECT_EQ(in.readString(), "O");
    EXPECT_EQ(in.lineNumber(), 2);
    EXPECT_EQ(in.readInteger(), 2);
    in.skipLine();
    EXPECT_EQ(in.readLine(), "");
    EXPECT_EQ(in.lineNumber(), 4);
    EXPECT_EQ(in.readLine(), "last line");
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(faultText([&] { in.readLine(); }), "Input past end of file in t, line 4")
        << "line end "
        << (eol == "\r"   ? "CR"
            : eol == "\n" ? "LF"
                          : "CR LF");
  }
}

TEST(ListInput, MessagesNameTheSourceAndLine) {
  ListInput in("1 2\r\n3 x4 5\r\n1e999 70000 1e39 3e9\r\n", "/data/ELEMENTS.DAT");
  EXPECT_EQ(in.readDouble(), 1.0);
  EXPECT_EQ(in.readDouble(), 2.0);
  EXPECT_EQ(in.readDouble(), 3.0);
  EXPECT_EQ(faultText([&] { in.readDouble(); }), "Bad number \"x4\" in /data/ELEMENTS.DAT, line 2");
  EXPECT_EQ(in.readDouble(), 5.0);  // the bad field was passed over
  EXPECT_EQ(faultText([&] { in.readDouble(); }),
            "Overflow reading \"1e999\" in /data/ELEMENTS.DAT, line 3");
  EXPECT_EQ(faultText([&] { in.readInteger(); }),
            "Overflow reading \"70000\" in /data/ELEMENTS.DAT, line 3");
  EXPECT_EQ(faultText([&] { in.readSingle(); }),
            "Overflow reading \"1e39\" in /data/ELEMENTS.DAT, line 3");
  EXPECT_EQ(faultText([&] { in.readLong(); }),
            "Overflow reading \"3e9\" in /data/ELEMENTS.DAT, line 3");
  ListInput single("3.4028234e38 3.4028236e38", "t");  // FLT_MAX rounds in, 2^128 does not
  EXPECT_EQ(single.readSingle(), std::numeric_limits<float>::max());
  EXPECT_THROW(single.readSingle(), Fault);
  EXPECT_EQ(faultText([&] { in.readString(); }),
            "Input past end of file in /data/ELEMENTS.DAT, line 3");
  EXPECT_EQ(faultText([&] { ListInput("", "empty.dat").readInteger(); }),
            "Input past end of file in empty.dat, line 1");
}

TEST(ListInput, BinaryFieldsAreShownPrintablyAndCut) {
  ListInput in(std::string("\x01\x02\0z", 4) + std::string(60, '9') + "x", "bin");
  EXPECT_EQ(faultText([&] { in.readDouble(); }),
            "Bad number \"??" + std::string("?z") + std::string(36, '9') + "...\" in bin, line 1");
}

TEST(ListInput, NumberSyntax) {
  const std::vector<std::pair<const char*, double>> good = {
      {"12", 12},         {"-1.5", -1.5}, {"+.5", 0.5}, {"5.", 5}, {"1E5", 1e5},  {"1e-3", 1e-3},
      {" 7 ", 7},         {"", 0},        {"\t", 0},    {"-0", 0}, {"1e-400", 0}, {"0.000e999", 0},
      {"00012.50", 12.5}, {"1.5E+2", 150}};
  for (const auto& [text, value] : good) {
    ASSERT_TRUE(ListInput::parseNumber(text).has_value()) << text;
    EXPECT_EQ(*ListInput::parseNumber(text), value) << text;
  }
  for (const char* bad : {"1.2.3", "e5", ".", "-", "+", "1e", "1e+", "0x10", "inf", "nan", "12abc",
                          "1 2", "1,5", "--1", "1d5", "1e999"})
    EXPECT_FALSE(ListInput::parseNumber(bad).has_value()) << bad;
}

TEST(ListInput, IntegersRoundToNearestWithHalvesToEven) {
  ListInput in("2.5 3.5 -2.5 1.49 -32768 32767 2147483647", "t");
  EXPECT_EQ(in.readInteger(), 2);
  EXPECT_EQ(in.readInteger(), 4);
  EXPECT_EQ(in.readLong(), -2);
  EXPECT_EQ(in.readInteger(), 1);
  EXPECT_EQ(in.readInteger(), -32768);
  EXPECT_EQ(in.readInteger(), 32767);
  EXPECT_EQ(in.readLong(), 2147483647);
}

TEST(ListInput, ReadLineAfterFieldsFollowsTheInputThenLineInputRule) {
  // Fields that end their line: the next readLine gives the following line.
  ListInput in("3   \nfirst line\n  second, with \"comma\"\n4 rest of line\n", "t");
  EXPECT_EQ(in.readInteger(), 3);
  EXPECT_TRUE(in.atEndOfLine());
  EXPECT_EQ(in.lineNumber(), 1);
  EXPECT_EQ(in.readLine(), "first line");
  EXPECT_EQ(in.readLine(), "  second, with \"comma\"");
  // Text left on the line after a field: readLine gives that text.
  EXPECT_EQ(in.readInteger(), 4);
  EXPECT_FALSE(in.atEndOfLine());
  EXPECT_EQ(in.readLine(), "rest of line");
  EXPECT_TRUE(in.atEnd());
}

TEST(ListInput, SkipLineAndFieldsPerLine) {
  ListInput in("a b \"c d\"\r\nd,e\r\n\r\n1 2 comment\r\n3\r\n", "t");
  std::vector<int> perLine;
  for (int line = 0; line < 2; ++line) {
    int n = 0;
    do {
      in.readString();
      ++n;
    } while (!in.atEndOfLine());
    perLine.push_back(n);
  }
  EXPECT_EQ(perLine, (std::vector<int>{3, 2}));
  in.skipLine();  // the rest of line 2
  in.skipLine();  // the empty line 3
  EXPECT_EQ(in.lineNumber(), 4);
  EXPECT_EQ(in.readInteger(), 1);
  in.skipLine();  // "2 comment"
  EXPECT_EQ(in.readInteger(), 3);
  EXPECT_EQ(in.lineNumber(), 5);
  in.skipLine();
  in.skipLine();  // at the end: nothing to skip
  EXPECT_TRUE(in.atEnd());
}

TEST(ListInput, UnterminatedQuoteEndsAtTheLineEndAndTextAfterAQuoteIsIgnored) {
  ListInput in("\"abc, def\n5 \"ab\"cd,6", "t");
  EXPECT_EQ(in.readString(), "abc, def");
  EXPECT_EQ(in.readInteger(), 5);
  EXPECT_EQ(in.lineNumber(), 2);
  EXPECT_EQ(in.readString(), "ab");
  EXPECT_EQ(in.readInteger(), 6);
  EXPECT_TRUE(in.atEnd());
}

TEST(ListInput, OpenReadsTheFileBytes) {
  test::TempDir dir;
  test::WriteFileBytes(dir.file("a.dat"), std::string("1,\"x\0y\"\r\n", 9));
  auto in = ListInput::open(dir.file("a.dat"));
  ASSERT_TRUE(in.has_value());
  EXPECT_EQ(in->sourceName(), dir.file("a.dat"));
  EXPECT_EQ(in->readInteger(), 1);
  EXPECT_EQ(in->readString(), std::string("x\0y", 3));
  EXPECT_FALSE(ListInput::open(dir.file("missing.dat")).has_value());
  EXPECT_FALSE(ListInput::open(dir.path()).has_value());
}

TEST(ListInput, LongRunsOfSeparatorsAreReadInLinearTime) {
  // 200000 empty fields: atEnd() must not rescan the remaining commas on every call.
  ListInput in(std::string(200000, ',') + "\n", "commas");
  int fields = 0;
  while (!in.atEnd()) {
    in.readString();
    ++fields;
  }
  EXPECT_EQ(fields, 0);  // only separators: nothing to read
  ListInput in2(std::string(200000, ',') + "7", "commas");
  while (!in2.atEnd()) {
    if (in2.readDouble() == 7.0) ++fields;
  }
  EXPECT_EQ(fields, 1);
}

// Random bytes, biased towards the reader's special characters: every mix of reads ends
// (each read moves on or throws Fault), nothing else is thrown, line numbers stay in range.
TEST(ListInput, GarbageNeverCrashesOrLoops) {
  std::mt19937 rng(20240611);
  const std::string special = " \t,\"\r\n0123456789.eE+-";
  for (int round = 0; round < 400; ++round) {
    const std::size_t size = rng() % 3000;
    std::string text(size, '\0');
    int lineEnds = 0;
    for (auto& c : text) {
      c = rng() % 3 == 0 ? static_cast<char>(rng() % 256) : special[rng() % special.size()];
      if (c == '\r' || c == '\n') ++lineEnds;
    }
    ListInput in(text, "fuzz");
    std::size_t steps = 0;
    int lastLine = 1;
    while (!in.atEnd()) {
      ASSERT_LE(++steps, size + 1) << "round " << round;
      try {
        switch (rng() % 8) {
          case 0:
            in.readString();
            break;
          case 1:
            in.readDouble();
            break;
          case 2:
            in.readSingle();
            break;
          case 3:
            in.readInteger();
            break;
          case 4:
            in.readLong();
            break;
          case 5:
            in.readLine();
            break;
          case 6:
            in.skipLine();
            break;
          default:
            in.atEndOfLine();
            in.readString();
            break;
        }
      } catch (const Fault&) {
      }
      ASSERT_GE(in.lineNumber(), lastLine);
      ASSERT_LE(in.lineNumber(), lineEnds + 1);
      lastLine = in.lineNumber();
    }
    EXPECT_THROW(in.readString(), Fault);
  }
}

}  // namespace
}  // namespace korvant
