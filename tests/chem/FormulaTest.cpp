#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>

#include "chem/ChemFixture.h"
#include "chem/Convert.h"
#include "chem/Element.h"
#include "chem/Formula.h"

namespace korvant {
namespace {

using test::ChemFixture;

// "Sym count Sym count ..." of a result, e.g. "Fe2 Si1 O4" or "Fe1.5 O1" (the count as
// a float, shortest form).
std::string listed(const MWResult& r) {
  std::string s;
  for (int i = 1; i <= r.Count; ++i) {
    if (i > 1) s += " ";
    char count[32];
    std::snprintf(count, sizeof count, "%g", r.Counts[static_cast<std::size_t>(i)]);
    s += r.Symbols[static_cast<std::size_t>(i)] + count;
  }
  return s;
}

TEST(Formula, ParserTable) {
  ChemFixture f;
  struct Case {
    std::string text;
    std::string want;  // listed elements, or the refusal text
  };
  const std::vector<Case> cases = {
      {"fe2sio4", "Fe2 Si1 O4"},
      {"ca2mg5si8o22(oh)2", "Ca2 Si8 Mg5 O24 H2"},  // descending atomic number
      {"co2", "Co2"},                               // lower-case second letter binds
      {"CO2", "O2 C1"},
      {"h2o", "O1 H2"},
      {"H2O", "O1 H2"},
      {"ch2ch3oh", "O1 C2 H6"},  // Ch and Oh are no symbols: C H2 C H3 O H
      {"Fe2(SO4)3", "Fe2 S3 O12"},
      {"fe2-si,o4;", "Fe2 Si1 O4"},  // separators are skipped
      {" _mg o ", "Mg1 O1"},
      // Subscripts and group multipliers are used exactly as typed.
      {"fe2.5", "Fe2.5"},
      {"Fe1.5O", "Fe1.5 O1"},
      {"fe0.6fe0.6", "Fe1.2"},
      {"(oh)2.5", "O2.5 H2.5"},
      {"Na0.5K0.5AlSi3O8", "K0.5 Si3 Al1 Na0.5 O8"},
      {"(Mg0.9Fe0.1)2SiO4", "Fe0.2 Si1 Mg1.8 O4"},
      {"h0.4", "H0.4"},
      {"si(oh)0o", "Si1 O1"},  // a zero multiplier adds nothing
      {"fe1.2.3", "Fe1.2"},    // the subscript ends at a second point
      {"h 2 o", "2 <- Syntax error!"},
      {"(oh", "No elements found in string (oh"},
      {"si(oh", "Si1"},  // an open group at the end is dropped
      {"((oh)2)", "( <- Syntax error!"},
      {"oh)", ") <- Syntax error!"},
      {"xq2", "X is not a valid element"},
      {"2fe", "2 <- Syntax error!"},
      {"fe*2", "* <- Syntax error!"},
      {"fe\t2", "\t <- Syntax error!"},
      // A character beyond ASCII is named whole, never as one byte of it.
      {"fe2sio\u2084", "\u2084 <- Syntax error!"},  // subscript four, three bytes
      {"mg\u00b7o", "\u00b7 <- Syntax error!"},     // middle dot, two bytes
      {"si\U0001F600", "\U0001F600 <- Syntax error!"},
      {"fe\xb7o", "\u00b7 <- Syntax error!"},  // a lone Windows-1252 byte
      {"fe\x81o", "\ufffd <- Syntax error!"},
      {"", "Empty formula string"},
      {"   ", "Empty formula string"},
      {"fe.", "No elements found in string fe."},  // "." reads as 0
  };
  for (const Case& c : cases) {
    const MWParseOutcome out = MWParseString(f.ctx.chem.ElementTable, c.text);
    const std::string got = out.Result ? listed(*out.Result) : out.Message;
    EXPECT_EQ(got, c.want) << "\"" << c.text << "\"";
    if (!out.Result) {
      EXPECT_EQ(out.Kind, BoxKind::Warning) << c.text;
    }
  }
}

TEST(Formula, MolecularWeightUsesUnroundedSubscripts) {
  ChemFixture f;
  const auto& table = f.ctx.chem.ElementTable;
  const MWResult fayalite = *MWParseString(table, "fe2sio4").Result;
  EXPECT_FLOAT_EQ(fayalite.MolecularWeight, 2 * 55.845f + 28.085f + 4 * 15.999f);
  const MWResult amphibole = *MWParseString(table, "ca2mg5si8o22(oh)2").Result;
  EXPECT_NEAR(amphibole.MolecularWeight,
              2 * 40.078 + 5 * 24.305 + 8 * 28.085 + 24 * 15.999 + 2 * 1.008, 1e-3);
  const MWResult h = *MWParseString(table, "h1.4").Result;
  EXPECT_EQ(h.Counts[1], 1.4f);
  EXPECT_NEAR(h.MolecularWeight, 1.4 * 1.008, 1e-5);
}

TEST(Formula, CountOverflowAndTooManyElementsAreRefusedCleanly) {
  ChemFixture f;
  const auto& table = f.ctx.chem.ElementTable;
  for (const char* text : {"fe40000", "h32767h", "(h100)400",
                           "fe1"
                           "000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000"}) {
    const MWParseOutcome out = MWParseString(table, text);
    EXPECT_FALSE(out.Result) << text;
    EXPECT_EQ(out.Kind, BoxKind::Error) << text;
    EXPECT_EQ(out.Message, "Overflow") << text;
  }
  EXPECT_TRUE(MWParseString(table, "h32767").Result);

  // 41 different elements: every symbol from H to Nb.
  std::string many;
  for (int z = 1; z <= 41; ++z) many += table[static_cast<std::size_t>(z)].DisplaySymbol;
  const MWParseOutcome out = MWParseString(table, many);
  EXPECT_FALSE(out.Result);
  EXPECT_EQ(out.Message, "Too many elements (more than 40) in string " + many);
  // 40 are accepted.
  many.resize(many.size() - 2);
  ASSERT_TRUE(MWParseString(table, many).Result);
  EXPECT_EQ(MWParseString(table, many).Result->Count, 40);
}

TEST(Formula, MWNumber) {
  struct Case {
    std::string text;
    double value;
    std::string rest;
  } cases[] = {{"2.5x", 2.5, "x"},
               {"x", 1.0, "x"},
               {"", 1.0, ""},
               {".", 0.0, ""},
               {"1.2.3o", 1.2, "o"},
               {"22(oh)", 22.0, "(oh)"},
               {".5", 0.5, ""},
               {" 2", 1.0, " 2"},
               {"5.", 5.0, ""},
               {std::string(400, '9'), HUGE_VAL, ""},
               {"0." + std::string(400, '0') + "1", 0.0, ""}};
  for (auto c : cases) {
    std::string text = c.text;
    EXPECT_DOUBLE_EQ(MWNumber(text), c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(Formula, MWCalculateShowsRefusalsAndEchoesInDebugMode) {
  ChemFixture f;
  EXPECT_FALSE(MWCalculate(f.ctx, "xq2"));
  EXPECT_FALSE(MWCalculate(f.ctx, "fe40000"));
  ASSERT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Warning);
  EXPECT_EQ(f.ui.boxLines()[0], "MWCalculate: X is not a valid element");
  EXPECT_EQ(f.ui.boxes[1].kind, BoxKind::Error);
  EXPECT_EQ(f.ui.boxLines()[1], "MWCalculate: Overflow");

  // No echo outside Debug Mode.
  ASSERT_TRUE(MWCalculate(f.ctx, "fe2sio4"));
  EXPECT_TRUE(f.ctx.app.LogBuffer.empty());

  // Fe 111.69 / Si 28.085 / O 63.996 of 203.771 g/mol.
  f.ctx.app.DebugMode = true;
  ASSERT_TRUE(MWCalculate(f.ctx, "fe2sio4"));
  EXPECT_EQ(f.ctx.app.LogBuffer,
            "Fe2-Si-O4 = Fe2Si1O4 =  203.771g/mol, Fe 54.81%  Si 13.78%  O 31.41%\r\n");
  f.ctx.app.LogBuffer.clear();
  ASSERT_TRUE(MWCalculate(f.ctx, "ca2mg5si8o22(oh)2"));
  EXPECT_EQ(f.ctx.app.LogBuffer.rfind("Ca2-Mg5-Si8-O22-(O-H)2 = Ca2Si8Mg5O24H2 = ", 0), 0u)
      << f.ctx.app.LogBuffer;
  f.ctx.app.LogBuffer.clear();
  // H: 1 from the group and 0.5 more, kept exactly.
  ASSERT_TRUE(MWCalculate(f.ctx, "(oh)h0.5"));
  EXPECT_EQ(f.ctx.app.LogBuffer.rfind("(O-H)-H.5 = O1H1.5 =  17.511g/mol, O 91.37%  H 8.63%", 0),
            0u)
      << f.ctx.app.LogBuffer;
  f.ctx.app.LogBuffer.clear();
  // Counts and multipliers in the echo with at most four decimals.
  ASSERT_TRUE(MWCalculate(f.ctx, "(Mg0.9Fe0.1)2SiO4"));
  EXPECT_EQ(f.ctx.app.LogBuffer.rfind("(Mg.9-Fe.1)2-Si-O4 = Fe.2Si1Mg1.8O4 = ", 0), 0u)
      << f.ctx.app.LogBuffer;
  f.ctx.app.LogBuffer.clear();
  ASSERT_TRUE(MWCalculate(f.ctx, "fe0.333333o"));
  EXPECT_EQ(f.ctx.app.LogBuffer.rfind("Fe.3333-O = Fe.3333O1 = ", 0), 0u) << f.ctx.app.LogBuffer;
}

TEST(Formula, FormulaToSample) {
  ChemFixture f;
  Sample s;
  ASSERT_TRUE(InitSample(f.ui, s));
  ASSERT_TRUE(FormulaFormulaToSample(f.ctx, "fe2sio4", s));
  EXPECT_EQ(s.ChannelCount, 3);
  EXPECT_EQ(s.AnalyzedChannelCount, 3);
  EXPECT_EQ(s.ElementSymbols[1], "Fe");
  EXPECT_EQ(s.ElementSymbols[2], "Si");
  EXPECT_EQ(s.ElementSymbols[3], "O");
  EXPECT_EQ(s.XrayLines[1], "ka");
  EXPECT_EQ(s.NumCations[1], 2);  // the table's default Fe2O3
  EXPECT_EQ(s.NumOxygens[1], 3);
  EXPECT_EQ(s.NumOxygens[2], 2);
  const double mw = 2 * 55.845 + 28.085 + 4 * 15.999;
  EXPECT_NEAR(s.WeightPercents[1], 100 * 2 * 55.845 / mw, 1e-4);
  EXPECT_NEAR(s.WeightPercents[2], 100 * 28.085 / mw, 1e-4);
  EXPECT_NEAR(s.WeightPercents[3], 100 * 4 * 15.999 / mw, 1e-4);
  EXPECT_NEAR(s.WeightPercents[1] + s.WeightPercents[2] + s.WeightPercents[3], 100.0f, 1e-4f);

  // Forsterite by hand: 34.55 % Mg, 19.96 % Si, 45.49 % O.
  Sample fo;
  ASSERT_TRUE(FormulaFormulaToSample(f.ctx, "Mg2SiO4", fo));
  EXPECT_NEAR(fo.WeightPercents[1], 19.96f, 0.005f);  // Si (Z 14) first
  EXPECT_NEAR(fo.WeightPercents[2], 34.55f, 0.005f);
  EXPECT_NEAR(fo.WeightPercents[3], 45.49f, 0.005f);
  EXPECT_TRUE(f.ui.boxes.empty());

  // Fractional subscripts give the weights of the exact counts: half an atom of Na and K
  // in a feldspar, Fe1.5O is not Fe2O.
  Sample fsp;
  ASSERT_TRUE(FormulaFormulaToSample(f.ctx, "Na0.5K0.5AlSi3O8", fsp));
  ASSERT_EQ(fsp.ChannelCount, 5);
  const double fspMw = 0.5 * 22.990 + 0.5 * 39.098 + 26.982 + 3 * 28.085 + 8 * 15.999;
  EXPECT_EQ(fsp.ElementSymbols[4], "Na");
  EXPECT_NEAR(fsp.WeightPercents[4], 100 * 0.5 * 22.990 / fspMw, 1e-3);
  EXPECT_NEAR(fsp.WeightPercents[1], 100 * 0.5 * 39.098 / fspMw, 1e-3);
  Sample wus;
  ASSERT_TRUE(FormulaFormulaToSample(f.ctx, "Fe1.5O", wus));
  EXPECT_NEAR(wus.WeightPercents[1], 100 * 1.5 * 55.845 / (1.5 * 55.845 + 15.999), 1e-3);

  Sample bad;
  EXPECT_FALSE(FormulaFormulaToSample(f.ctx, "h 2 o", bad));
  EXPECT_EQ(f.ui.boxLines(), std::vector<std::string>{"MWCalculate: 2 <- Syntax error!"});
  EXPECT_EQ(bad.ChannelCount, 0);
}

TEST(Formula, WeightStringToSample) {
  ChemFixture f;
  f.ctx.matrix.Conditions.KiloVolts = 20.0f;
  f.ctx.matrix.Conditions.Takeoff = 52.5f;
  Sample s;
  ASSERT_TRUE(FormulaWeightToSample(f.ctx, "fe55.6si14o30.4", s));
  EXPECT_EQ(s.ChannelCount, 3);
  EXPECT_EQ(s.AnalyzedChannelCount, 3);
  EXPECT_EQ(s.ElementSymbols[1], "Fe");
  // The typed numbers exactly (they used to be rounded to Fe 56 / O 30).
  EXPECT_EQ(s.WeightPercents[1], 55.6f);
  EXPECT_EQ(s.WeightPercents[2], 14.0f);
  EXPECT_EQ(s.WeightPercents[3], 30.4f);
  EXPECT_EQ(s.KiloVolts, 20.0f);
  EXPECT_EQ(s.TakeOff, 52.5f);
  EXPECT_EQ(s.ElementKiloVolts[1], 20.0f);
  EXPECT_EQ(s.ElementTakeOff[3], 52.5f);
  EXPECT_EQ(s.CrystalNames[1], "LIF");
  EXPECT_EQ(s.CrystalNames[2], "TAP");
  EXPECT_EQ(s.XrayLines[2], "ka");
  EXPECT_EQ(s.NumOxygens[2], 2);

  // Not normalised: "mg57ca3o30" keeps its 90 %.
  Sample low;
  ASSERT_TRUE(FormulaWeightToSample(f.ctx, "mg57ca3o30", low));
  EXPECT_EQ(low.WeightPercents[1] + low.WeightPercents[2] + low.WeightPercents[3], 90.0f);
}

TEST(Formula, DialogControllers) {
  ChemFixture f;
  FormulaDialog d = FormulaNewFormulaDialog("Olivine Fo90");
  EXPECT_EQ(d.Caption, " ");
  EXPECT_EQ(d.FrameCaption, "Enter Formula String For : Olivine Fo90");
  EXPECT_EQ(d.Hint, "For example : \"fe2sio4\", \"h2o\", \"ch2ch3oh\" or \"ca2mg5si8o22(oh)2\".");
  Sample record;
  record.Description = "left over from an earlier entry";
  record.ElementSymbols[5] = "zr";

  // A refused string: the message is shown and the dialog stays open.
  d.Text = "((oh)2)";
  EXPECT_FALSE(FormulaSaveFormula(f.ctx, d, record));
  EXPECT_TRUE(d.Open);
  EXPECT_EQ(f.ui.boxLines(), std::vector<std::string>{"MWCalculate: ( <- Syntax error!"});

  d.Text = "fe2sio4";
  ASSERT_TRUE(FormulaSaveFormula(f.ctx, d, record));
  EXPECT_FALSE(d.Open);
  EXPECT_FALSE(d.Cancelled);
  EXPECT_EQ(record.Number, 1);
  EXPECT_EQ(record.Set, 1);
  EXPECT_EQ(record.Type, 2);
  EXPECT_EQ(record.Name, "fe2sio4");
  EXPECT_EQ(record.ChannelCount, 3);
  EXPECT_TRUE(record.Description.empty());  // the record was reset first
  EXPECT_TRUE(record.ElementSymbols[5].empty());
  EXPECT_EQ(record.BeamSize, 1.0e-8f);

  Sample caller;
  ASSERT_TRUE(FormulaReturnSample(f.ctx, record, caller));
  EXPECT_TRUE(caller == record);

  // Weight-percent dialog.
  FormulaDialog w = FormulaNewWeightDialog();
  EXPECT_EQ(w.Caption, "Weight Percent Entry");
  EXPECT_EQ(w.FrameCaption, "Enter Weight Percent String For Match");
  EXPECT_EQ(w.Label, "Wt. % String");
  EXPECT_EQ(w.Hint, "For example : \"mg57ca3o40\", or \"fe55si14o31\"");
  w.Text = "  ";
  EXPECT_FALSE(FormulaSaveWeight(f.ctx, w, record));
  EXPECT_TRUE(w.Open);
  EXPECT_EQ(f.ui.boxLines().back(), "MWCalculate: Empty formula string");
  w.Text = "mg57ca3o40";
  ASSERT_TRUE(FormulaSaveWeight(f.ctx, w, record));
  EXPECT_FALSE(w.Open);
  EXPECT_EQ(record.Name, "mg57ca3o40");
  EXPECT_EQ(record.Type, 2);
  EXPECT_EQ(record.WeightPercents[1], 3.0f);  // Ca (Z 20) first
  EXPECT_EQ(record.KiloVolts, 15.0f);

  // Cancel closes with the failure result.
  FormulaDialog c = FormulaNewFormulaDialog("x");
  FormulaCancel(c);
  EXPECT_FALSE(c.Open);
  EXPECT_TRUE(c.Cancelled);
}

// Random strings, printable and not, through the parser: it never crashes, refuses with
// exactly one box, and what it accepts is a sound result whose weights sum to 100.
TEST(Formula, FuzzNeverCrashesAndAcceptedWeightsSumTo100) {
  ChemFixture f;
  std::mt19937 rng(20240611u);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const auto& table = f.ctx.chem.ElementTable;
  int accepted = 0;
  const int kTrials = 4000;
  for (int trial = 0; trial < kTrials; ++trial) {
    // Pieces: element symbols in any case, numbers, parentheses, separators, and bytes
    // of every value (control characters, high bytes, NUL).
    std::string text;
    const int pieces = pick(13);
    for (int k = 0; k < pieces; ++k) {
      const int kind = pick(100);
      if (kind < 50) {
        std::string sym = table[static_cast<std::size_t>(1 + pick(MaxElm))].DisplaySymbol;
        if (pick(3) == 0)
          for (char& ch : sym) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        text += sym;
      } else if (kind < 72) {
        const int digits = 1 + pick(4);
        for (int d = 0; d < digits; ++d) text += "0123456789."[pick(pick(8) == 0 ? 11 : 10)];
      } else if (kind < 80) {
        text += "()"[pick(2)];
      } else if (kind < 88) {
        text += " -_,;"[pick(5)];
      } else {
        text += static_cast<char>(pick(256));
      }
    }
    const std::size_t boxesBefore = f.ui.boxes.size();
    Sample s;
    const bool ok = FormulaFormulaToSample(f.ctx, text, s);
    if (!ok) {
      ASSERT_EQ(f.ui.boxes.size(), boxesBefore + 1) << text;
      EXPECT_EQ(f.ui.boxes.back().title, "MWCalculate") << text;
      continue;
    }
    ++accepted;
    ASSERT_EQ(f.ui.boxes.size(), boxesBefore) << text;
    const MWResult r = *MWParseString(f.ctx.chem.ElementTable, text).Result;
    ASSERT_GE(r.Count, 1);
    ASSERT_LE(r.Count, MaxChannels);
    EXPECT_TRUE(std::isfinite(r.MolecularWeight)) << text;
    double sum = 0.0;
    int previousZ = 101;
    for (int i = 1; i <= r.Count; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      EXPECT_GT(r.Counts[ui], 0.0f) << text;
      EXPECT_LE(r.Counts[ui], 32767.0f) << text;  // counts as typed, within range
      const int z = ElementIndex(f.ctx.chem, r.Symbols[ui]);
      EXPECT_LT(z, previousZ) << text;  // strictly descending atomic number
      previousZ = z;
      EXPECT_EQ(s.ElementSymbols[ui], r.Symbols[ui]);
      EXPECT_GE(s.WeightPercents[ui], 0.0f);
      sum += s.WeightPercents[ui];
    }
    EXPECT_NEAR(sum, 100.0, 1e-3) << text;
  }
  // Enough of the strings are formulas for the sum check to mean something.
  EXPECT_GT(accepted, kTrials / 10);
  std::printf("fuzz: %d of %d strings accepted\n", accepted, kTrials);
}

}  // namespace
}  // namespace korvant
