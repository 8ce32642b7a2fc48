/*
 * Exercises the element checks and loaders on small hand-built samples and compares return values,
 * sample fields, log text and message boxes. Sample arrays count channels from 1, and
 * ElementLoadArrays runs before ElementCheckXray because the check works on the loaded sample. The
 * x-ray tests mostly use a folder of made-up energy files, so overvoltages come out as round
 * numbers; the other tests run on the built program folder. Fixtures collect boxes and log text,
 * so a test that needs a clean record builds a fresh one.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <map>
#include <vector>

#include "ElementFixture.h"
#include "chem/Element.h"
#include "core/Sample.h"

namespace korvant {
namespace {

using test::ElementFixture;
using test::WriteFileBytes;

// A sample with channels of (symbol, line); the first `analyzed` are analysed.
Sample MakeSample(std::vector<std::pair<const char*, const char*>> channels, int analyzed) {
  Sample s;
  s.Number = 12;
  s.Name = "Test sample";
  s.ChannelCount = static_cast<int16_t>(channels.size());
  s.AnalyzedChannelCount = static_cast<int16_t>(analyzed);
  for (std::size_t i = 0; i < channels.size(); ++i) {
    // Slot 0 stays unused: channels[0] lands in slot 1, which is why the tests read
    // XrayLineIndexes[1] for the first channel.
    s.ElementSymbols[i + 1] = channels[i].first;
    s.XrayLines[i + 1] = channels[i].second;
    s.NumCations[i + 1] = 1;
  }
  return s;
}

// An element data file of 102 records whose element records hold the given floats.
void WriteRecordFile(const std::string& path, const std::map<int, std::vector<float>>& records) {
  // Zero filling matters: an element left out of the map reads back as 0, which the check treats
  // as missing data.
  std::string bytes(102 * 188, '\0');
  for (const auto& [z, values] : records)
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Each float is stored low byte first whatever the host's byte order. Element z starts at (z
      // + 1) * 188, so Fe (26) starts at byte 5076, the 28th record counted from 1.
      uint32_t bits = std::bit_cast<uint32_t>(values[i]);
      for (int b = 0; b < 4; ++b)
        bytes[static_cast<std::size_t>(z + 1) * 188 + 4 * i + b] =
            static_cast<char>(bits >> (8 * b));
    }
  WriteFileBytes(path, bytes);
}

// The built element table over a program folder of made-up line and edge files: Fe Ka at
// 900 eV with its K edge at exactly 1 keV, Ni without a Ka energy, Cu without a K edge.
struct XrayFolder : ElementFixture {
  XrayFolder() {
    // Pointing ProgramPath here makes the check read the two files written below instead of the
    // built ones.
    ctx.app.ProgramPath = dir.path() + "/";
    WriteRecordFile(
        dir.file("XLINE.DAT"),
        {{26, {900, 0, 0, 0, 0, 0}}, {28, {0, 0, 0, 0, 0, 0}}, {29, {950, 0, 0, 0, 0, 0}}});
    WriteRecordFile(dir.file("XEDGE.DAT"),
                    {{26, {1000, 0, 0, 0, 0, 0, 0, 0, 0}}, {28, {1000, 0, 0, 0, 0, 0, 0, 0, 0}}});
  }
  // Load and check one channel at the given kilovolts.
  bool check(const char* symbol, float kilovolts, int mode, Sample* out = nullptr) {
    // Only one channel is loaded, so the result and slot 1 of the copied sample belong to it. The
    // copy is taken on failure too, letting callers inspect a dropped channel.
    Sample s = MakeSample({{symbol, "ka"}}, 1);
    s.KiloVolts = kilovolts;
    EXPECT_TRUE(ElementLoadArrays(ctx, s));
    bool ok = ElementCheckXray(ctx, mode, s);
    if (out) *out = s;
    return ok;
  }
};

// With the Fe K edge at 1 keV the overvoltage equals the kilovolts: 1.1 / 1 = 1.1. Low ratios such
// as 1.1 and 1.05 still pass and only leave a log line, even in mode 1, while 1.0 fails with a
// box.
TEST(ElementCheckXray, OvervoltageBands) {
  struct Case {
    float kilovolts;
    bool ok;
    const char* log;  // expected log line, or empty
    const char* box;  // expected warning text, or empty
  } cases[] = {
      {1.2f, true, "", ""},
      {1.1f, true, "Warning: Overvoltage of fe ka, edge energy  1 KeV, is  1.1\r\n", ""},
      {1.05f, true, "Warning: Overvoltage of fe ka, edge energy  1 KeV, is  1.05\r\n", ""},
      {1.0f, false, "",
       "Error: Overvoltage of fe ka, edge energy  1 KeV, is  1. Please increase the operating "
       "voltage and try again."},
  };
  for (const Case& c : cases) {
    XrayFolder f;
    Sample s;
    EXPECT_EQ(f.check("fe", c.kilovolts, 1, &s), c.ok) << c.kilovolts;
    EXPECT_EQ(f.log(), c.log) << c.kilovolts;
    if (*c.box) {
      EXPECT_EQ(f.ui.boxLines(),
                std::vector<std::string>{std::string("ElementCheckXray: ") + c.box});
      // A dropped channel carries line index 7 and an empty line symbol, the same state as a
      // channel that was never analysed; ka is index 1.
      EXPECT_EQ(s.XrayLineIndexes[1], 7);
      EXPECT_EQ(s.XrayLines[1], "");
    } else {
      EXPECT_TRUE(f.ui.boxes.empty());
      EXPECT_EQ(s.XrayLineIndexes[1], 1);
      EXPECT_EQ(s.LineEnergies[1], 900.0f);
    }
  }
}

// Mode 0 sends the error that mode 1 shows in a box to the log instead, without the
// ElementCheckXray title; the result is still false.
TEST(ElementCheckXray, LogModeWritesProblemsToTheLog) {
  XrayFolder f;
  EXPECT_FALSE(f.check("fe", 0.9f, 0));
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_EQ(f.log(),
            "Error: Overvoltage of fe ka, edge energy  1 KeV, is  .9. Please increase the "
            "operating voltage and try again.\r\n");
}

TEST(ElementCheckXray, MissingLineOrEdgeDataDropsTheChannel) {
  XrayFolder f;
  Sample s;
  // At 15 kV the 1 keV edge is far exceeded, so overvoltage cannot be the cause. Ni has an edge
  // but a line energy of 0; Cu has a 950 eV line but an edge of 0.
  EXPECT_FALSE(f.check("ni", 15.0f, 1, &s));
  EXPECT_EQ(s.XrayLineIndexes[1], 7);
  EXPECT_FALSE(f.check("cu", 15.0f, 1, &s));
  EXPECT_EQ(s.XrayLineIndexes[1], 7);
  EXPECT_EQ(f.ui.boxLines(), (std::vector<std::string>{
                                 "ElementCheckXray: No x-ray emission data for ni ka",
                                 "ElementCheckXray: No x-ray absorption edge data for cu ka"}));
}

TEST(ElementCheckXray, HydrogenHeliumAndUnanalysedChannelsAreDroppedSilently) {
  XrayFolder f;
  // Only the first four channels are analysed, so the ka given for o is cleared as well. The
  // unknown line xx also ends at index 7.
  Sample s = MakeSample({{"h", "ka"}, {"he", "ka"}, {"fe", "ka"}, {"fe", "xx"}, {"o", "ka"}}, 4);
  s.KiloVolts = 15.0f;
  ASSERT_TRUE(ElementLoadArrays(f.ctx, s));
  // Dropping these channels does not count as a problem, so the check still returns true.
  EXPECT_TRUE(ElementCheckXray(f.ctx, 1, s));
  EXPECT_TRUE(f.ui.boxes.empty());
  std::vector<int> indexes;
  std::vector<std::string> lines;
  for (int c = 1; c <= 5; ++c) {
    indexes.push_back(s.XrayLineIndexes[c]);
    lines.push_back(s.XrayLines[c]);
  }
  EXPECT_EQ(indexes, (std::vector<int>{7, 7, 1, 7, 7}));
  EXPECT_EQ(lines, (std::vector<std::string>{"", "", "ka", "", ""}));
}

TEST(ElementCheckXray, AProblemOnAnEarlierChannelFailsTheWholeCheck) {
  XrayFolder f;
  Sample s = MakeSample({{"ni", "ka"}, {"fe", "ka"}}, 2);
  s.KiloVolts = 15.0f;
  ASSERT_TRUE(ElementLoadArrays(f.ctx, s));
  // Fe passes on channel 2, yet its success must not overwrite the failure recorded for Ni on
  // channel 1.
  EXPECT_FALSE(ElementCheckXray(f.ctx, 1, s));
  EXPECT_EQ(s.XrayLineIndexes[1], 7);
  EXPECT_EQ(s.XrayLineIndexes[2], 1);  // the later channel is still checked and kept
}

TEST(ElementCheckXray, MissingOrShortFilesAreErrorsUnderItsName) {
  {
    XrayFolder f;
    std::filesystem::remove(f.dir.file("XEDGE.DAT"));
    EXPECT_FALSE(f.check("fe", 15.0f, 1));
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(f.ui.boxes[0].title, "ElementCheckXray");
    EXPECT_EQ(f.ui.boxes[0].text, "File not found: " + f.dir.file("XEDGE.DAT"));
  }
  {
    XrayFolder f;
    // Record 28 (Fe) cut short by one byte.
    WriteFileBytes(f.dir.file("XLINE.DAT"), std::string(28 * 188 - 1, '\0'));
    // Reading Fe needs 28 * 188 = 5264 bytes and the file holds 5263, so a partial record is
    // refused rather than read as zeros.
    EXPECT_FALSE(f.check("fe", 15.0f, 1));
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(f.ui.boxes[0].text,
              "Input past end of file " + f.dir.file("XLINE.DAT") + " (record 28)");
  }
}

TEST(ElementCheckXray, RealDataAtFifteenKilovolts) {
  ElementFixture f;  // the built program folder
  Sample s = MakeSample({{"fe", "ka"}, {"si", "ka"}, {"au", "ma"}, {"u", "la"}}, 4);
  s.KiloVolts = 15.0f;
  ASSERT_TRUE(ElementLoadArrays(f.ctx, s));
  // U L3 edge at 17.2 keV is above 15 kV.
  EXPECT_FALSE(ElementCheckXray(f.ctx, 1, s));
  EXPECT_NEAR(s.LineEnergies[1], 6400.0f, 5.0f);
  EXPECT_NEAR(s.LineEnergies[2], 1740.0f, 2.0f);
  EXPECT_NEAR(s.LineEnergies[3], 2123.0f, 5.0f);
  EXPECT_EQ(s.XrayLineIndexes[4], 7);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  // rfind with position 0 tests for a prefix, which leaves the remaining digits of the edge energy
  // open.
  EXPECT_EQ(f.ui.boxes[0].text.rfind("Error: Overvoltage of u la, edge energy  17.", 0), 0u)
      << f.ui.boxes[0].text;
}

TEST(ElementCheckElement, SymbolsAndLines) {
  struct Case {
    Sample sample;
    // The accepted case shows that letter case and surrounding spaces do not matter, and that an
    // unanalysed channel may have an empty line.
    const char* message;  // empty: accepted
  } cases[] = {
      {MakeSample({{"fe", "ka"}, {" SI ", "KA"}, {"o", ""}}, 2), ""},
      {MakeSample({{"fe", "ka"}, {"xx", "ka"}}, 2),
       "Element xx is not a legal element on channel  2 for sample St   12 Test sample"},
      // Symbols are checked on every channel, specified ones included.
      {MakeSample({{"fe", "ka"}, {"zz", ""}}, 1),
       "Element zz is not a legal element on channel  2 for sample St   12 Test sample"},
      {MakeSample({{"fe", "ka"}, {"si", "kc"}}, 2),
       "X-ray kc is not a legal xray line on channel  2 for sample St   12 Test sample"},
      {MakeSample({{"fe", ""}}, 0),
       "No analyzed elements have been entered for sample St   12 Test sample"},
  };
  for (Case& c : cases) {
    // A new fixture per case keeps an earlier case's box out of the exact comparison below.
    ElementFixture f;
    EXPECT_EQ(ElementCheckElement(f.ctx, c.sample), *c.message == '\0') << c.message;
    if (*c.message)
      EXPECT_EQ(f.ui.boxLines(),
                std::vector<std::string>{std::string("ElementCheckElement: ") + c.message});
    else
      EXPECT_TRUE(f.ui.boxes.empty());
  }
}

TEST(ElementGetData, RefusesASampleWithoutAnalysedElements) {
  ElementFixture f;
  Sample s = MakeSample({{"fe", "ka"}}, 0);
  // With Set and Type at 2 the message names the sample Un, where the untouched defaults give St
  // in the ElementCheckElement messages.
  s.Set = 2;
  s.Type = 2;
  EXPECT_FALSE(ElementGetData(f.ctx, s));
  EXPECT_EQ(f.ui.boxLines(),
            std::vector<std::string>{"ElementGetData: No analyzed elements have been entered "
                                     "for sample Un   12 Test sample"});
  EXPECT_EQ(s.AtomicNumbers[1], 0);  // nothing was loaded
}

TEST(ElementGetData, FillsTheChannelsOfAGoodSample) {
  ElementFixture f;
  f.ctx.app.DebugMode = true;
  Sample s = MakeSample({{"fe", "ka"}, {"si", "ka"}, {"o", ""}}, 2);
  // Cation and oxygen counts shape the oxide formula: 2 and 3 give Fe2O3, the 1 from MakeSample
  // and 2 give SiO2, and oxygen with none stays O.
  s.NumCations[1] = 2;
  s.NumOxygens[1] = 3;
  s.NumOxygens[2] = 2;
  s.ElementKiloVolts[2] = 20.0f;
  s.OxideFormulas[5] = "stale";  // beyond ChannelCount: cleared
  EXPECT_TRUE(ElementGetData(f.ctx, s));
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_EQ(s.TakeOff, 40.0f);
  EXPECT_EQ(s.KiloVolts, 15.0f);
  // Channel 1 had no voltage of its own, so it takes the sample's 15 kV.
  EXPECT_EQ(s.ElementKiloVolts[1], 15.0f);
  EXPECT_EQ(s.ElementKiloVolts[2], 20.0f);  // a channel value is kept
  EXPECT_EQ(s.ElementTakeOff[3], 40.0f);
  EXPECT_EQ(s.OxideFormulas[1], "Fe2O3");
  EXPECT_EQ(s.OxideFormulas[2], "SiO2");
  EXPECT_EQ(s.OxideFormulas[3], "O");
  EXPECT_EQ(s.OxideFormulas[5], "");
  EXPECT_EQ(s.DisplaySymbols[2], "Si");
  EXPECT_EQ(s.AtomicNumbers[3], 8);
  EXPECT_NEAR(s.AtomicWeights[1], 55.85f, 0.01f);
  EXPECT_EQ(s.XrayLineIndexes[3], 7);
  EXPECT_EQ(f.log(), "\r\nLoading element arrays...\r\nChecking x-ray lines...\r\n");
}

TEST(ElementLoadArrays, StopsAtAnUnknownSymbol) {
  ElementFixture f;
  Sample s = MakeSample({{"fe", "ka"}, {"qq", "ka"}}, 2);
  // The bad symbol sits on channel 2, so a valid first channel does not rescue the load. The box
  // bears the name ElementGetSymbols, not that of the function called here.
  EXPECT_FALSE(ElementLoadArrays(f.ctx, s));
  EXPECT_EQ(f.ui.boxLines(), std::vector<std::string>{
                                 "ElementGetSymbols: Element qq is not a legal element symbol"});
}

}  // namespace
}  // namespace korvant
