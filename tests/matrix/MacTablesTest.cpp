// The generated mass absorption coefficient files of the built program folder: the layout
// of the five MAC tables, what each slot holds against its published source, Heinrich's
// check values, the McMaster fit coefficients of ABSORB.DAT as the program's own
// calculation evaluates them, and the provenance text.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Context.h"
#include "matrix/MassAbsorption.h"
#include "matrix/ZafOptions.h"
#include "support/ScriptedUi.h"

namespace korvant {
namespace {

using test::ReadFileBytes;
using test::ScriptedUi;

const std::string kHome = std::string(KORVANT_TEST_HOME) + "/";
constexpr const char* kTables[] = {"LINEMU.DAT", "CITZMU.DAT", "MCMASTER.DAT", "MAC30.DAT",
                                   "MACJTA.DAT"};
constexpr int kNoFit[] = {84, 85, 87, 88, 89, 91, 93, 95, 96, 97, 98, 99, 100};

float LittleEndianFloat(const std::string& bytes, std::size_t offset) {
  uint32_t bits = 0;
  for (int b = 3; b >= 0; --b) bits = (bits << 8) | static_cast<unsigned char>(bytes[offset + b]);
  return std::bit_cast<float>(bits);
}

// A whole MAC table, decoded byte by byte (least significant first), read once per test run.
const std::vector<float>& Table(const std::string& name) {
  static std::map<std::string, std::vector<float>> tables;
  auto found = tables.find(name);
  if (found != tables.end()) return found->second;
  const std::string bytes = ReadFileBytes(kHome + name);
  std::vector<float> values(bytes.size() / 4);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = LittleEndianFloat(bytes, 4 * i);
  return tables[name] = std::move(values);
}

// Record emitter (1..100), value (absorber - 1) * 6 + line.
float Mac(const std::string& table, int emitter, int line, int absorber) {
  const std::vector<float>& values = Table(table);
  std::size_t index = static_cast<std::size_t>((emitter - 1) * 600 + (absorber - 1) * 6 + line - 1);
  return index < values.size() ? values[index] : -1.0f;
}

// Line energy (eV) of the program's line table: element z in record z + 2 of 188 bytes.
float LineEnergyEv(int z, int line) {
  static const std::string bytes = ReadFileBytes(kHome + "XLINE.DAT");
  std::size_t offset =
      static_cast<std::size_t>(z + 1) * 188 + 4 * static_cast<std::size_t>(line - 1);
  return offset + 4 <= bytes.size() ? LittleEndianFloat(bytes, offset) : -1.0f;
}

bool IsNoFit(int z) {
  return std::find(std::begin(kNoFit), std::end(kNoFit), z) != std::end(kNoFit);
}

TEST(MacTables, FiveTablesOf100RecordsOf600LittleEndianFloats) {
  for (const char* name : kTables) {
    const std::string bytes = ReadFileBytes(kHome + name);
    ASSERT_EQ(bytes.size(), 100u * 2400u) << name;
    const std::vector<float>& values = Table(name);
    long positive = 0;
    for (float v : values) {
      ASSERT_TRUE(std::isfinite(v) && v >= 0.0f) << name;
      if (v > 0.0f) ++positive;
    }
    EXPECT_GT(positive, 30000) << name;
    // Fe Ka in Fe: record 26, value (26 - 1) * 6 + 1, straight from the bytes.
    EXPECT_EQ(LittleEndianFloat(bytes, 25 * 2400 + 4 * (25 * 6)), Mac(name, 26, 1, 26)) << name;
    // Hydrogen emits no analytical line: its record is empty.
    for (int i = 0; i < 600; ++i) ASSERT_EQ(values[static_cast<std::size_t>(i)], 0.0f) << name;
  }
}

TEST(MacTables, FeKaAndOKaInFeWithinThePublishedSpread) {
  // Fe Ka in Fe: Heinrich (1986) 71.2, Elam et al. (2002) 71.1, Henke et al. (1993) 70,
  // Chantler (2005) 66.
  for (const char* name : kTables) {
    EXPECT_GT(Mac(name, 26, 1, 26), 65.0f) << name;
    EXPECT_LT(Mac(name, 26, 1, 26), 77.0f) << name;
  }
  // O Ka in Fe: published values lie between about 3600 (Chantler) and 4100 (Henke). The
  // McMaster calculation starts at 1 keV; below, its table holds Henke's value.
  for (const char* name : kTables) {
    EXPECT_GT(Mac(name, 8, 1, 26), 3500.0f) << name;
    EXPECT_LT(Mac(name, 8, 1, 26), 4500.0f) << name;
  }
  EXPECT_EQ(Mac("MCMASTER.DAT", 8, 1, 26), Mac("LINEMU.DAT", 8, 1, 26));
}

TEST(MacTables, EachTableHoldsItsSourceAtTheLineEnergy) {
  // Reference values at this program's line energies, evaluated independently of the
  // generator: Henke et al. (1993) f2 as photoabsorption plus Elam scattering below 10 keV
  // (LINEMU), Elam, Ravel & Sieber (2002) total (CITZMU), Chantler (2005) FFAST (MACJTA).
  struct Case {
    const char* what;
    int emitter, line, absorber;
    float linemu, citzmu, macjta;
  } cases[] = {
      {"Fe Ka in Fe", 26, 1, 26, 70.161f, 71.060f, 66.224f},
      {"Ni Ka in Fe", 28, 1, 26, 363.56f, 361.60f, 362.28f},
      {"Fe Ka in Ni", 26, 1, 28, 91.491f, 91.275f, 85.962f},
      {"Fe Kb in Fe", 26, 2, 26, 53.946f, 54.319f, 52.485f},
      // Elam's spline between its 6 and 8 keV points above the Cr K edge bends well above a
      // straight ln-ln line: the spline term is there.
      {"Fe Ka in Cr", 26, 1, 24, 443.26f, 492.24f, 444.69f},
      {"Fe La in Fe", 26, 3, 26, 2155.7f, 2184.2f, 2187.2f},
      {"Si Ka in Si", 14, 1, 14, 353.00f, 359.03f, 327.20f},
      {"O Ka in Si", 8, 1, 14, 8830.0f, 7549.1f, 7544.8f},
      {"B Ka in C", 5, 1, 6, 6405.9f, 6841.2f, 6004.7f},
      {"Al Ka in O", 13, 1, 8, 1597.7f, 1586.8f, 1496.7f},
      {"Cu Ka in Au", 29, 1, 79, 210.98f, 204.53f, 197.55f},
      {"Mo La in Mo", 42, 3, 42, 723.06f, 684.03f, 637.80f},
      {"Mo Lb in Fe", 42, 4, 26, 999.47f, 1010.6f, 960.40f},
      {"Au La in Cu", 79, 3, 29, 235.97f, 232.08f, 231.89f},
      {"Au Lb in Au", 79, 4, 79, 84.038f, 84.038f, 80.801f},  // above 10 keV: Elam
      {"Au Ma in Au", 79, 5, 79, 971.63f, 1000.2f, 931.73f},
      {"Au Mb in Fe", 79, 6, 26, 1247.3f, 1259.5f, 1189.6f},
      {"Pb Ma in Pb", 82, 5, 82, 953.46f, 905.94f, 856.18f},
      {"U Ka in U", 92, 1, 92, 2.1063f, 2.1063f, 2.0165f},
      // Beyond Henke and Chantler (Z > 92): Elam in every table.
      {"Fe Ka in Pu", 26, 1, 94, 577.44f, 577.44f, 577.44f},
  };
  for (const Case& c : cases) {
    const float expected[] = {c.linemu, c.citzmu, c.macjta};
    const char* names[] = {"LINEMU.DAT", "CITZMU.DAT", "MACJTA.DAT"};
    for (int t = 0; t < 3; ++t) {
      float got = Mac(names[t], c.emitter, c.line, c.absorber);
      EXPECT_NEAR(got, expected[t], 3e-3f * expected[t]) << c.what << " in " << names[t];
    }
  }
}

TEST(MacTables, Mac30ReproducesHeinrichsCheckValues) {
  // Heinrich (1986) with xraylib's edges, at 6400, 7478, 6400, 1740, 1254, 525, 525, 277,
  // 2123 and 2346 eV; the table is evaluated at the line energies, within 0.1 % of those.
  struct Case {
    const char* what;
    int emitter, line, absorber;
    float expected;
  } cases[] = {
      {"Fe Ka in Fe", 26, 1, 26, 71.2f},   {"Ni Ka in Fe", 28, 1, 26, 370.0f},
      {"Fe Ka in Ni", 26, 1, 28, 92.5f},   {"Si Ka in Si", 14, 1, 14, 347.0f},
      {"Mg Ka in Fe", 12, 1, 26, 5520.0f}, {"O Ka in Fe", 8, 1, 26, 3970.0f},
      {"O Ka in Si", 8, 1, 14, 8060.0f},   {"C Ka in Fe", 6, 1, 26, 14100.0f},
      {"Au Ma in Au", 79, 5, 79, 1060.0f}, {"Pb Ma in Pb", 82, 5, 82, 981.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Mac("MAC30.DAT", c.emitter, c.line, c.absorber), c.expected, 0.01f * c.expected)
        << c.what;
}

TEST(MacTables, EveryLineThatExistsHasAPositiveEntryInEveryAbsorber) {
  long existing = 0;
  for (int emitter = 1; emitter <= 100; ++emitter) {
    for (int line = 1; line <= 6; ++line) {
      const bool hasLine = LineEnergyEv(emitter, line) > 0.0f;
      existing += hasLine ? 1 : 0;
      for (int absorber = 1; absorber <= 100; ++absorber)
        for (const char* name : kTables) {
          const float mac = Mac(name, emitter, line, absorber);
          if (hasLine) {
            ASSERT_GT(mac, 0.0f) << name << " emitter " << emitter << " line " << line
                                 << " absorber " << absorber;
          } else {
            ASSERT_EQ(mac, 0.0f) << name << " emitter " << emitter << " line " << line;
          }
        }
    }
  }
  EXPECT_EQ(existing, 430);  // Li Ka, Be Ka and xraylib's lines of B..Fm
}

TEST(MacTables, HolesAreFilledFromTheNamedSubstitutes) {
  // MCMASTER.DAT below 1 keV: Henke plus Elam scattering, the value of LINEMU.DAT.
  for (int absorber = 1; absorber <= 100; ++absorber)
    for (int emitter : {5, 6, 7, 8})  // B, C, N, O Ka
      ASSERT_EQ(Mac("MCMASTER.DAT", emitter, 1, absorber), Mac("LINEMU.DAT", emitter, 1, absorber))
          << emitter << " in " << absorber;
  // Absorbers without a McMaster fit, and Chantler beyond U: Elam, the value of CITZMU.DAT.
  for (int absorber : kNoFit) {
    if (absorber <= 98) {
      EXPECT_EQ(Mac("MCMASTER.DAT", 26, 1, absorber), Mac("CITZMU.DAT", 26, 1, absorber));
    }
  }
  for (int absorber = 93; absorber <= 98; ++absorber)
    EXPECT_EQ(Mac("MACJTA.DAT", 29, 1, absorber), Mac("CITZMU.DAT", 29, 1, absorber));
  // Heinrich's expression outside its range: above the K edge of absorbers from Sn on (U Ka
  // in Au would come out near 3800 cm2/g, Elam has 4.5) Elam; below the M5 and N1 edges
  // Henke (B Ka in U: the expression gives 8.8e5, the compilations 2000-9600).
  EXPECT_EQ(Mac("MAC30.DAT", 92, 1, 79), Mac("CITZMU.DAT", 92, 1, 79));
  EXPECT_EQ(Mac("MAC30.DAT", 74, 1, 50), Mac("CITZMU.DAT", 74, 1, 50));
  EXPECT_EQ(Mac("MAC30.DAT", 5, 1, 92), Mac("LINEMU.DAT", 5, 1, 92));
  EXPECT_LT(Mac("MAC30.DAT", 6, 1, 74), 2.0e4f);  // C Ka in W: 1.5-1.9e4, the expression 4.8e4
  // Below Z = 50 it holds above the K edge (Ag Ka in Mo within 20 % of Elam).
  EXPECT_NEAR(Mac("MAC30.DAT", 47, 1, 42), Mac("CITZMU.DAT", 47, 1, 42),
              0.2f * Mac("CITZMU.DAT", 47, 1, 42));
  // B Ka in Zr, a hole of the expression (below its cut-off): Henke.
  EXPECT_EQ(Mac("MAC30.DAT", 5, 1, 40), Mac("LINEMU.DAT", 5, 1, 40));
  // Li Ka (54.3 eV) lies below Elam's tables: Henke.
  EXPECT_EQ(Mac("CITZMU.DAT", 3, 1, 26), Mac("LINEMU.DAT", 3, 1, 26));
  // Es and Fm are in no compilation: one estimate from Cf in every table, a little above
  // Cf's own value for Fe Ka (two more electrons, and the same shells).
  for (int absorber : {99, 100}) {
    for (const char* name : kTables)
      EXPECT_EQ(Mac(name, 26, 1, absorber), Mac("CITZMU.DAT", 26, 1, absorber)) << name;
    EXPECT_GT(Mac("CITZMU.DAT", 26, 1, absorber), 0.95f * Mac("CITZMU.DAT", 26, 1, 98));
    EXPECT_LT(Mac("CITZMU.DAT", 26, 1, absorber), 1.25f * Mac("CITZMU.DAT", 26, 1, 98));
  }
}

TEST(MacTables, ProvenanceNamesEveryFileAndSource) {
  const std::string text = ReadFileBytes(kHome + "MACTABLES.TXT");
  for (const char* word : {"LINEMU.DAT", "CITZMU.DAT", "MCMASTER.DAT", "MAC30.DAT", "MACJTA.DAT",
                           "ABSORB.DAT", "Henke", "Elam", "Chantler", "Heinrich", "McMaster"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
  // The captions of the table choice are those of the program and of docs/mac-tables.md.
  const std::string docs =
      ReadFileBytes(std::string(KORVANT_TEST_DATA) + "/../../docs/mac-tables.md");
  for (int flag = ZafListFirst(ZafList::MacType); flag <= ZafListLast(ZafList::MacType); ++flag) {
    const std::string& caption = ZafCaption(ZafList::MacType, flag);
    EXPECT_NE(text.find("  " + caption + "\n"), std::string::npos) << caption;
    EXPECT_NE(docs.find("| " + caption + " |"), std::string::npos) << caption;
    EXPECT_LE(caption.size(), 60u) << caption;  // what the table window shows
  }
}

// --- ABSORB.DAT ---------------------------------------------------------------------------

std::vector<double> AbsorbNumbers(std::string* firstBadField) {
  const std::string text = ReadFileBytes(kHome + "ABSORB.DAT");
  std::vector<double> numbers;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(" ,\t\r\n", pos);
    if (end == std::string::npos) end = text.size();
    if (end > pos) {
      const std::string field = text.substr(pos, end - pos);
      double value = 0.0;
      auto [last, ec] = std::from_chars(field.data(), field.data() + field.size(), value,
                                        std::chars_format::fixed);
      if ((ec != std::errc() || last != field.data() + field.size()) && firstBadField->empty())
        *firstBadField = field;
      numbers.push_back(value);
    }
    pos = end + 1;
  }
  return numbers;
}

TEST(AbsorbFile, FivePassesOfPlainDecimalNumbers) {
  std::string bad;
  const std::vector<double> n = AbsorbNumbers(&bad);
  EXPECT_EQ(bad, "") << "not a plain decimal number";
  ASSERT_EQ(n.size(), 100u * 9u + 4u * 100u * 5u);
  auto edge = [&](int z, int k) { return n[static_cast<std::size_t>((z - 1) * 9 + k - 1)]; };
  // Pass p (2..5), field f (1..5) of element z.
  auto field = [&](int pass, int z, int f) {
    return n[900 + static_cast<std::size_t>((pass - 2) * 500 + (z - 1) * 5 + f - 1)];
  };
  EXPECT_NEAR(edge(26, 1), 7.112, 0.001);   // Fe K, keV
  EXPECT_NEAR(edge(26, 4), 0.7081, 0.001);  // Fe L3
  EXPECT_NEAR(edge(79, 9), 2.2057, 0.001);  // Au M5
  for (int k = 2; k <= 9; ++k) EXPECT_LT(edge(79, k), edge(79, k - 1)) << "Au edge " << k;
  // C converts barns/atom to cm2/g: A / 0.6022.
  EXPECT_NEAR(field(2, 26, 1), 55.85 / 0.60221, 0.1);
  for (int z = 1; z <= 100; ++z) {
    EXPECT_GT(field(2, z, 1), 0.0) << z;
    int nonZero = 0;
    for (int pass = 2; pass <= 5; ++pass)
      for (int f = pass == 2 ? 2 : 1; f <= 5; ++f) nonZero += field(pass, z, f) != 0.0;
    if (IsNoFit(z)) {
      EXPECT_EQ(nonZero, 0) << "no fit for Z = " << z;
    } else {
      EXPECT_NE(field(3, z, 4), 0.0) << "K0 of Z = " << z;
      EXPECT_NE(field(4, z, 3), 0.0) << "C0 of Z = " << z;
    }
  }
}

struct CalculationFixture {
  ScriptedUi ui;
  Context ctx{ui};
  CalculationFixture() { ctx.app.ProgramPath = KORVANT_TEST_HOME; }
  float total(int z, float keV) {
    std::optional<AbsorbResult> r = AbsorbGetMAC(ctx, z, keV);
    EXPECT_TRUE(r.has_value()) << "AbsorbGetMAC failed for Z = " << z;
    return r ? r->Total : -1.0f;
  }
};

TEST(AbsorbFile, CalculationReproducesElamAwayFromEdges) {
  // Elam, Ravel & Sieber (2002) totals (cm2/g), at least 5 % from any edge, in the intervals
  // where the McMaster form has coefficients of its own: above K, L1 to K, M1 to L3 and below
  // M5. (Between the sub-shell edges the form's fixed jump factors rule.)
  struct Case {
    int z;
    float keV, elam;
  } cases[] = {
      {26, 6.4f, 71.045f},  {26, 15.0f, 57.086f}, {26, 2.0f, 1626.8f},  {26, 7.5f, 358.35f},
      {14, 1.74f, 358.91f}, {14, 5.0f, 245.08f},  {29, 8.0f, 52.553f},  {29, 20.0f, 33.800f},
      {42, 10.0f, 85.755f}, {42, 1.5f, 1924.8f},  {79, 9.0f, 153.94f},  {79, 30.0f, 27.524f},
      {79, 100.0f, 5.158f}, {79, 1.5f, 2088.7f},  {82, 2.0f, 1285.3f},  {92, 8.0f, 310.68f},
      {92, 2.5f, 1144.7f},  {13, 1.49f, 409.47f}, {6, 2.0f, 302.55f},   {8, 5.0f, 47.905f},
      {1, 10.0f, 0.38543f}, {47, 22.0f, 14.183f}, {74, 60.0f, 3.7126f}, {56, 40.0f, 24.568f},
      {24, 6.4f, 492.18f},  {11, 1.2f, 5149.7f},  {30, 50.0f, 2.8931f},
  };
  CalculationFixture f;
  for (const Case& c : cases)
    EXPECT_NEAR(f.total(c.z, c.keV), c.elam, 0.05f * c.elam) << "Z = " << c.z << " at " << c.keV;
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(AbsorbFile, McMasterTableIsTheCalculationAtTheLineEnergies) {
  CalculationFixture f;
  int compared = 0;
  for (int emitter = 1; emitter <= 100; ++emitter) {
    for (int line = 1; line <= 6; ++line) {
      const float energyEv = LineEnergyEv(emitter, line);
      if (!(energyEv > 0.0f)) continue;
      for (int absorber = 1; absorber <= 100; ++absorber) {
        const float calculated = f.total(absorber, energyEv / 1000.0f);
        const float tabulated = Mac("MCMASTER.DAT", emitter, line, absorber);
        if (calculated == 0.0f) {
          // Below 1 keV Henke (LINEMU.DAT's value), for absorbers without a fit Elam
          // (CITZMU.DAT's value): the substitutes of MACTABLES.TXT.
          const char* substitute = energyEv < 1000.0f ? "LINEMU.DAT" : "CITZMU.DAT";
          ASSERT_EQ(tabulated, Mac(substitute, emitter, line, absorber))
              << emitter << " line " << line << " in " << absorber;
        } else {
          ASSERT_NEAR(tabulated, calculated, 2e-4f * calculated)
              << emitter << " line " << line << " in " << absorber;
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 30000);
}

TEST(AbsorbFile, McMasterTableFollowsTheElamTableOverall) {
  // Near edges and between sub-shell edges the McMaster form departs from Elam's tables;
  // elsewhere it follows them within a few percent.
  std::vector<double> deviations;
  for (int emitter = 1; emitter <= 100; ++emitter)
    for (int line = 1; line <= 6; ++line)
      for (int absorber = 1; absorber <= 100; ++absorber) {
        const float mcmaster = Mac("MCMASTER.DAT", emitter, line, absorber);
        const float elam = Mac("CITZMU.DAT", emitter, line, absorber);
        if (mcmaster > 0.0f && elam > 0.0f) deviations.push_back(std::fabs(mcmaster / elam - 1.0));
      }
  ASSERT_GT(deviations.size(), 30000u);
  std::sort(deviations.begin(), deviations.end());
  const double median = deviations[deviations.size() / 2];
  const double within5 =
      static_cast<double>(std::lower_bound(deviations.begin(), deviations.end(), 0.05) -
                          deviations.begin()) /
      static_cast<double>(deviations.size());
  EXPECT_LT(median, 0.01);
  EXPECT_GT(within5, 0.90);
}

}  // namespace
}  // namespace korvant
