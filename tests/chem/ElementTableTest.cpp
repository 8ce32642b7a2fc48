/*
 * Checks how the element table is set up and read: symbol tables, element records, default charges
 * and oxide formulas. Most tests build a fixture whose constructor reads the crystals, then the
 * elements that refer to them, then writes a charge file and reads it back. A test then changes
 * one record or table row, runs the reader or writer again, and looks at the returned flag and the
 * message boxes in the scripted ui. File changes go to the fixture's temporary folder, so the
 * built tables stay as they are.
 */
#include <gtest/gtest.h>

#include "ElementFixture.h"
#include "chem/Element.h"

namespace korvant {
namespace {

using test::ElementFixture;
using test::FileLines;
using test::HomeFile;
using test::JoinLines;
using test::WriteFileBytes;

TEST(InitXraySymbols, FillsTheLineAndEdgeTables) {
  ChemState chem;
  InitXraySymbols(chem);
  std::vector<std::string> lines(chem.XraySymbols.begin(), chem.XraySymbols.end());
  std::vector<std::string> edges(chem.EdgeSymbols.begin(), chem.EdgeSymbols.end());
  // Seven entries for six lines: the last one is empty.
  EXPECT_EQ(lines, (std::vector<std::string>{"ka", "kb", "la", "lb", "ma", "mb", ""}));
  EXPECT_EQ(edges, (std::vector<std::string>{"k", "l1", "l2", "l3", "m1", "m2", "m3", "m4", "m5"}));
  // Line to edge: Ka, Kb -> K; La -> L3; Lb -> L2; Ma -> M5; Mb -> M4.
  std::vector<std::string> edgeOfLine;
  for (int line = 1; line <= MaxRay; ++line)
    edgeOfLine.push_back(chem.EdgeSymbols[kLineEdge[line - 1]]);
  EXPECT_EQ(edgeOfLine, (std::vector<std::string>{"k", "k", "l3", "l2", "m5", "m4"}));
}

TEST(XrayLineIndex, IgnoresCaseAndBlanksAndKnowsOnlySixLines) {
  EXPECT_EQ(XrayLineIndex("ka"), 1);
  EXPECT_EQ(XrayLineIndex(" MB "), 6);
  // 0 means no such line. The empty string must give it too, although the symbol table holds an
  // empty seventh entry.
  EXPECT_EQ(XrayLineIndex(""), 0);
  EXPECT_EQ(XrayLineIndex("lg"), 0);
}

// ELEMENTS.DAT of the build with line n replaced, read by InitElements.
struct ElementsFile : ElementFixture {
  // n counts from 1; at() throws if the built file has no such line.
  bool readWith(int n, const std::string& line) {
    std::vector<std::string> lines = FileLines(HomeFile("ELEMENTS.DAT"));
    lines.at(static_cast<std::size_t>(n - 1)) = line;
    return readText(JoinLines(lines));
  }
  // Reads over a table the constructor has already filled, with the crystals it loaded, which the
  // records' crystal names are checked against.
  bool readText(const std::string& text) {
    WriteFileBytes(path(), text);
    ListInput in = open(path());
    return InitElements(ui, in, ctx.xray.Crystals, ctx.chem);
  }
  std::string path() const { return dir.file("ELEMENTS.DAT"); }
};

TEST(InitElements, ReadsTheBuiltTable) {
  ElementFixture f;
  const ElementEntry& fe = f.ctx.chem.ElementTable[26];
  EXPECT_EQ(fe.Symbol, "fe");
  EXPECT_EQ(fe.DisplaySymbol, "Fe");
  EXPECT_EQ(fe.AtomicNumber, 26);
  EXPECT_EQ(fe.DefaultXray, "ka");
  EXPECT_EQ(fe.DefaultCrystal, "LIF");
  EXPECT_NEAR(fe.AtomicWeight, 55.85f, 0.01f);
  EXPECT_EQ(fe.DefaultCations, 2);
  EXPECT_EQ(fe.DefaultOxygens, 3);
  // The index is the atomic number, so slots 1 to 100 must each hold their own Z.
  for (int z = 1; z <= 100; ++z) EXPECT_EQ(f.ctx.chem.ElementTable[z].AtomicNumber, z);
}

// The cases sit on both sides of the limits: Z from 1 to 100, weight from 1 to 254 inclusive,
// cations from 1 to 9, oxygens from 0 and below 10. The display symbol must equal the symbol apart
// from case, so "FE" passes and "Fg" does not.
TEST(InitElements, AcceptsOrRejectsEachRule) {
  struct Case {
    const char* line;  // replaces line 26
    bool accepted;
  } cases[] = {
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,2,3", true},
      {"26,\"fe\",\"FE\",\"KA\",\" lif \",55.85,2,3", true},  // case and blanks ignored
      {"0,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,2,3", false},
      {"101,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,2,3", false},
      {"27,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,2,3", true},  // Z need not equal the line
      {"26,\"fe\",\"Fg\",\"ka\",\"LIF\",55.85,2,3", false},
      {"26,\"fe\",\"Fe\",\"kc\",\"LIF\",55.85,2,3", false},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIX\",55.85,2,3", false},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",254,2,3", true},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",1,2,3", true},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",0.5,2,3", false},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",254.01,2,3", false},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,0,3", false},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,9,3", true},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,10,3", false},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,2,0", true},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,2,-1", false},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,2,10", false},
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,2", false},      // a field short
      {"26,\"fe\",\"Fe\",\"ka\",\"LIF\",55.85,2,3,1", false},  // a field too many
      {"", false},                                             // blank line
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so the box count below covers this read alone.
    ElementsFile f;
    bool ok = f.readWith(26, c.line);
    EXPECT_EQ(ok, c.accepted) << c.line;
    if (c.accepted) {
      EXPECT_TRUE(f.ui.boxes.empty()) << c.line;
    } else {
      // ASSERT, because boxes[0] is read next.
      ASSERT_EQ(f.ui.boxes.size(), 1u) << c.line;
      EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Warning);
      EXPECT_EQ(f.ui.boxLines()[0],
                "InitElements: Invalid element data in " + f.path() + " on line  26")
          << c.line;
    }
  }
}

TEST(InitElements, AShortFileOrABadNumberIsAnErrorAndLinesAfterTheHundredthAreNotRead) {
  std::vector<std::string> lines = FileLines(HomeFile("ELEMENTS.DAT"));
  {
    ElementsFile f;
    // 99 records: the read of the hundredth runs past the end, which is an Error box, not the
    // Warning a broken rule gives.
    std::vector<std::string> shortLines(lines.begin(), lines.begin() + 99);
    EXPECT_FALSE(f.readText(JoinLines(shortLines)));
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(f.ui.boxes[0].title, "InitElements");
    EXPECT_NE(f.ui.boxes[0].text.find("Input past end of file"), std::string::npos);
  }
  {
    ElementsFile f;
    // Text in the weight field fails while the number is being read, before the limits matter, so
    // the box names the text, the file and the line.
    EXPECT_FALSE(f.readWith(3, "3,\"li\",\"Li\",\"ka\",\"LDEB\",six,2,1"));
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(f.ui.boxes[0].text, "Bad number \"six\" in " + f.path() + ", line 3");
  }
  {
    ElementsFile f;
    lines.push_back("this line is not an element record");
    EXPECT_TRUE(f.readText(JoinLines(lines)));
    EXPECT_TRUE(f.ui.boxes.empty());
  }
}

TEST(InitChargesCreate, WritesTheDefaultChargesOfTheBuiltTable) {
  ElementFixture f;
  // Oxygen -2, noble gases 0, halogens (no oxide) -1, Fe with Fe2O3 +3.
  struct Case {
    int z;
    float charge;
  } cases[] = {{8, -2}, {2, 0},   {10, 0},  {18, 0},  {36, 0},  {54, 0}, {86, 0},
               {9, -1}, {17, -1}, {35, -1}, {53, -1}, {85, -1}, {26, 3}, {14, 4},
               {11, 1}, {12, 2},  {13, 3},  {15, 5},  {16, 6},  {1, 1}};
  // The general rule is 2 * oxygens / cations: Fe2O3 gives 2 * 3 / 2 = 3. These values have been
  // through the written file and back.
  for (const Case& c : cases) EXPECT_EQ(f.ctx.chem.ElementTable[c.z].Charge, c.charge) << c.z;
  std::vector<std::string> lines = FileLines(f.dir.file("CHARGES.DAT"));
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[25], "26,\"Fe\",3");
  EXPECT_EQ(lines[7], "8,\"O\",-2");
  // Raw bytes, because FileLines strips the carriage return that this checks.
  EXPECT_EQ(test::ReadFileBytes(f.dir.file("CHARGES.DAT")).substr(0, 11), "1,\"H\",1\r\n2,");
}

TEST(InitChargesCreate, RoundsHalvesToEven) {
  ElementFixture f;
  // Changes row 26 in place and returns its line from the newly written file; the Charge field is
  // not read back. For 4 cations and 3 oxygens the charge is 6 / 4 = 1.5, written as 2.
  auto chargeOf = [&](int cations, int oxygens) {
    f.ctx.chem.ElementTable[26].DefaultCations = static_cast<int16_t>(cations);
    f.ctx.chem.ElementTable[26].DefaultOxygens = static_cast<int16_t>(oxygens);
    EXPECT_TRUE(InitChargesCreate(f.ui, f.dir.file("C.DAT"), f.ctx.chem));
    return FileLines(f.dir.file("C.DAT"))[25];
  };
  EXPECT_EQ(chargeOf(4, 1), "26,\"Fe\",0");  // 0.5
  EXPECT_EQ(chargeOf(4, 3), "26,\"Fe\",2");  // 1.5
  EXPECT_EQ(chargeOf(4, 5), "26,\"Fe\",2");  // 2.5
  EXPECT_EQ(chargeOf(3, 4), "26,\"Fe\",3");  // 2.67
}

// Both limits, -10 and 10, are themselves allowed.
TEST(InitCharges, ChargeLimitsAndMalformedLines) {
  struct Case {
    const char* line;  // replaces line 5
    bool accepted;
  } cases[] = {{"5,\"B\",-10", true},    {"5,\"B\",10", true}, {"5,\"B\",10.5", false},
               {"5,\"B\",-10.5", false}, {"5,\"B\"", false},   {"5,\"B\",3,4", false}};
  for (const Case& c : cases) {
    ElementFixture f;
    std::vector<std::string> lines = FileLines(f.dir.file("CHARGES.DAT"));
    lines[4] = c.line;
    WriteFileBytes(f.dir.file("CHARGES.DAT"), JoinLines(lines));
    ListInput in = f.open(f.dir.file("CHARGES.DAT"));
    EXPECT_EQ(InitCharges(f.ui, in, f.ctx.chem), c.accepted) << c.line;
    if (c.accepted) {
      // The prefix 5,"B", is six characters long, so substr(6) starts at the charge.
      EXPECT_EQ(f.ctx.chem.ElementTable[5].Charge, std::stof(std::string(c.line).substr(6)));
    } else {
      // Comparing the whole list also proves that there was just one box.
      EXPECT_EQ(f.ui.boxLines(),
                std::vector<std::string>{"InitCharges: Invalid charge data in " +
                                         f.dir.file("CHARGES.DAT") + " on line  5"})
          << c.line;
    }
  }
}

TEST(ElementGetSymbols, OxideFormulaAndDisplaySymbol) {
  ElementFixture f;
  struct Case {
    const char* symbol;
    int cations, oxygens;
    int index;
    const char* oxide;
  } cases[] = {{"fe", 2, 3, 26, "Fe2O3"}, {"si", 1, 2, 14, "SiO2"}, {"mg", 1, 1, 12, "MgO"},
               {"na", 2, 1, 11, "Na2O"},  {"cl", 1, 0, 17, "Cl"},   {" AL ", 2, 3, 13, "Al2O3"}};
  // The counts come from the case, not from the table's defaults. A count of 1 is left out of the
  // formula (MgO), and zero oxygens leave the bare symbol (Cl).
  for (const Case& c : cases) {
    std::string oxide, display;
    EXPECT_EQ(ElementGetSymbols(f.ui, f.ctx.chem, c.symbol, c.cations, c.oxygens, oxide, display),
              c.index);
    EXPECT_EQ(oxide, c.oxide);
    EXPECT_EQ(display, f.ctx.chem.ElementTable[c.index].DisplaySymbol);
  }
  // No box so far, so the one expected below can only come from "xx".
  EXPECT_TRUE(f.ui.boxes.empty());
  std::string oxide, display;
  EXPECT_EQ(ElementGetSymbols(f.ui, f.ctx.chem, "xx", 1, 1, oxide, display), 0);
  EXPECT_EQ(f.ui.boxLines(), std::vector<std::string>{
                                 "ElementGetSymbols: Element xx is not a legal element symbol"});
}

}  // namespace
}  // namespace korvant
