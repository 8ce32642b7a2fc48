// The generated data files of the built program folder: layouts byte for byte, published
// values, the start-up reading of every file, and the generator's own refusal of a
// default crystal that cannot reach its line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>

#include "app/Context.h"
#include "app/DataFiles.h"
#include "chem/ChemState.h"
#include "chem/Element.h"
#include "support/ScriptedUi.h"
#include "xray/ElementFiles.h"
#include "xray/Hardware.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::ScriptedUi;
using test::TempDir;

const std::string kHome = std::string(KORVANT_TEST_HOME) + "/";

float RawFloat(const std::string& bytes, std::size_t offset) {
  uint32_t bits = 0;
  for (int b = 3; b >= 0; --b) bits = (bits << 8) | static_cast<unsigned char>(bytes[offset + b]);
  return std::bit_cast<float>(bits);
}

// Float i (1-based) of element z, taken from the file bytes directly.
float Value(const char* file, int z, int i) {
  return RawFloat(ReadFileBytes(kHome + file), static_cast<std::size_t>(z + 1) * 188 + 4 * (i - 1));
}

TEST(ElementDataFiles, LayoutIs102RecordsOf188BytesWithElementZInRecordZPlus2) {
  for (const char* name : {"XLINE.DAT", "XEDGE.DAT", "XFLUR.DAT"}) {
    const std::string bytes = ReadFileBytes(kHome + name);
    EXPECT_EQ(bytes.size(), 102u * 188u) << name;
    // Record 1 says what the file is; the reader of element records agrees with the bytes.
    EXPECT_EQ(bytes.substr(0, 8), "KORVANT ") << name;
  }
  ElementFileCache cache;
  auto edges = ReadElementRecord(cache, kHome, ElementFile::Edge, 26);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(edges[i - 1], Value("XEDGE.DAT", 26, i));
  // Fe K edge as the first float of record 28, little-endian.
  EXPECT_NEAR(RawFloat(ReadFileBytes(kHome + "XEDGE.DAT"), 27 * 188), 7112.0f, 1.0f);
}

TEST(ElementDataFiles, PublishedEnergiesAndYields) {
  struct Case {
    const char* what;
    const char* file;
    int z, index;
    float expected, tolerance;
  } cases[] = {
      // Emission energies, eV (Bearden 1967 and later compilations).
      {"Fe Ka", "XLINE.DAT", 26, 1, 6400.0f, 5.0f},
      {"Fe Kb", "XLINE.DAT", 26, 2, 7058.0f, 5.0f},
      {"Si Ka", "XLINE.DAT", 14, 1, 1740.0f, 2.0f},
      {"Cu Ka", "XLINE.DAT", 29, 1, 8041.0f, 8.0f},
      {"Fe La", "XLINE.DAT", 26, 3, 705.0f, 2.0f},
      {"Pb La", "XLINE.DAT", 82, 3, 10550.0f, 10.0f},
      {"Ag Lb", "XLINE.DAT", 47, 4, 3151.0f, 5.0f},
      {"Au Ma", "XLINE.DAT", 79, 5, 2123.0f, 5.0f},
      {"Pb Mb", "XLINE.DAT", 82, 6, 2444.0f, 5.0f},
      {"U Ma", "XLINE.DAT", 92, 5, 3171.0f, 5.0f},
      // Edge energies, eV.
      {"Fe K", "XEDGE.DAT", 26, 1, 7112.0f, 1.0f},
      {"Si K", "XEDGE.DAT", 14, 1, 1839.0f, 1.0f},
      {"Cu L3", "XEDGE.DAT", 29, 4, 932.7f, 2.0f},
      {"Au M5", "XEDGE.DAT", 79, 9, 2206.0f, 3.0f},
      {"Pb L2", "XEDGE.DAT", 82, 3, 15200.0f, 10.0f},
      // Fluorescence yields (Bambynek et al. 1972; Krause 1979).
      {"Cu K yield", "XFLUR.DAT", 29, 1, 0.44f, 0.02f},
      {"Fe K yield", "XFLUR.DAT", 26, 2, 0.35f, 0.02f},
      {"Si K yield", "XFLUR.DAT", 14, 1, 0.05f, 0.01f},
      {"Pb L3 yield", "XFLUR.DAT", 82, 3, 0.36f, 0.03f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Value(c.file, c.z, c.index), c.expected, c.tolerance) << c.what;
}

TEST(ElementDataFiles, ZeroWhereNoValueIsTabulated) {
  EXPECT_EQ(Value("XLINE.DAT", 1, 1), 0.0f);   // H has no Ka
  EXPECT_EQ(Value("XLINE.DAT", 26, 5), 0.0f);  // Fe has no Ma
  EXPECT_EQ(Value("XFLUR.DAT", 26, 5), 0.0f);
  EXPECT_EQ(Value("XEDGE.DAT", 8, 5), 0.0f);  // O has no M1 edge
  // Every stored value is finite and not negative.
  for (const char* name : {"XLINE.DAT", "XEDGE.DAT", "XFLUR.DAT"}) {
    const std::string bytes = ReadFileBytes(kHome + name);
    for (std::size_t offset = 2 * 188; offset < bytes.size(); offset += 4) {
      float v = RawFloat(bytes, offset);
      EXPECT_TRUE(std::isfinite(v) && v >= 0.0f) << name << " byte " << offset;
    }
  }
}

// A program folder made of copies of the built data files.
struct StartupFolder {
  TempDir dir;
  ScriptedUi ui;
  Context ctx{ui};
  explicit StartupFolder(HardwareCounts counts = {0, 5, 3}) {
    for (const auto& entry : fs::directory_iterator(KORVANT_TEST_HOME)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".DAT" || ext == ".CAL"))
        fs::copy_file(entry.path(), dir.file(entry.path().filename().string()));
    }
    fs::remove(dir.file("CHARGES.DAT"));  // made by the program's first start
    ctx.app.ProgramPath = dir.path() + "/";
    ctx.app.NumberOfFixedSpecs = static_cast<int16_t>(counts.fixedSpecs);
    ctx.app.NumberOfTunableSpecs = static_cast<int16_t>(counts.tunableSpecs);
    ctx.app.NumberOfStageMotors = static_cast<int16_t>(counts.stageMotors);
  }
};

TEST(InitDataFiles, StartsOnTheBuiltFilesAndCreatesChargesAndDetectors) {
  StartupFolder f;
  fs::remove(f.dir.file("DETECTORS.DAT"));
  ASSERT_TRUE(InitDataFiles(f.ctx)) << (f.ui.boxes.empty() ? "" : f.ui.boxLines()[0]);
  EXPECT_TRUE(f.ui.boxes.empty());
  const ChemState& chem = f.ctx.chem;
  EXPECT_EQ(chem.XraySymbols[5], "ma");
  EXPECT_EQ(chem.EdgeSymbols[4], "l3");
  EXPECT_EQ(f.ctx.xray.Crystals[3].Name, "LIF");  // the reference crystal
  EXPECT_EQ(chem.ElementTable[79].DisplaySymbol, "Au");
  EXPECT_EQ(chem.ElementTable[26].Charge, 3.0f);
  EXPECT_TRUE(fs::exists(f.dir.file("CHARGES.DAT")));
  EXPECT_TRUE(fs::exists(f.dir.file("DETECTORS.DAT")));
  EXPECT_EQ(f.ctx.xray.Hardware.Detectors[5].Bias, 1650.0f);
  EXPECT_EQ(f.ctx.xray.Hardware.Scalers.CrystalNames[1][4], "LDEB");
  EXPECT_EQ(f.ctx.xray.Hardware.Scalers.OffPeakFactor[3], 100.0f);
  // The example calibration reaches every spectrometer.
  for (int s = 1; s <= 5; ++s) EXPECT_NE(f.ctx.xray.Hardware.PeakCalibration[s][1][1].A, 0.0f) << s;
}

TEST(InitDataFiles, StartsWithTheTemplateConfigurationOfNoSpectrometers) {
  StartupFolder f(HardwareCounts{0, 0, 0});
  EXPECT_TRUE(InitDataFiles(f.ctx));
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(InitDataFiles, AMissingFileOrABadLineEndsTheStartUpWithItsMessage) {
  {
    StartupFolder f;
    fs::remove(f.dir.file("CRYSTALS.DAT"));
    EXPECT_FALSE(InitDataFiles(f.ctx));
    EXPECT_EQ(f.ui.boxLines(),
              std::vector<std::string>{"InitData: File not found: " + f.dir.file("CRYSTALS.DAT")});
  }
  // A file that holds nothing is blamed on itself, not on the file read after it.
  for (const char* empty : {"", "\r\n\r\n", "\"\",0,0,\"\",\"\"\r\n"}) {
    StartupFolder f;
    test::WriteFileBytes(f.dir.file("CRYSTALS.DAT"), empty);
    EXPECT_FALSE(InitDataFiles(f.ctx));
    EXPECT_EQ(f.ui.boxLines(), std::vector<std::string>{"InitCrystals: No crystal was found in " +
                                                        f.dir.file("CRYSTALS.DAT")});
  }
  // A damaged binary table stops the start-up before anything reads it.
  {
    StartupFolder f;
    test::WriteFileBytes(f.dir.file("LINEMU.DAT"), "");
    EXPECT_FALSE(InitDataFiles(f.ctx));
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxLines()[0], "InitCheckDataFiles: The data file " + f.dir.file("LINEMU.DAT") +
                                      " is damaged: it holds 0 bytes where 240000 belong (100 "
                                      "records of 2400 bytes)");
  }
  {
    StartupFolder f;
    test::WriteFileBytes(f.dir.file("SCALERS.DAT"), "\"Sp1\",\"labels\"\r\n");
    EXPECT_FALSE(InitDataFiles(f.ctx));
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].title, "InitScalers");
  }
}

// The instrument as the program reads it: every element's default line is reached by a
// spectrometer carrying its default crystal, at P = lambda / c_s * d_ref / (2d (1 - k)).
TEST(GeneratedTables, EveryDefaultLineIsReachableOnItsDefaultCrystal) {
  StartupFolder f;
  ASSERT_TRUE(InitDataFiles(f.ctx));
  const ChemState& chem = f.ctx.chem;
  const SpectrometerHardware& hw = f.ctx.xray.Hardware;
  ElementFileCache cache;
  int checked = 0;
  for (int z = 1; z <= 100; ++z) {
    const ElementEntry& e = chem.ElementTable[z];
    const float energy =
        ReadElementRecord(cache, kHome, ElementFile::Line, z)[XrayLineIndex(e.DefaultXray) - 1];
    if (energy <= 0.0f) {
      EXPECT_LE(z, 2) << e.DisplaySymbol << " has no energy for its default line";
      continue;
    }
    if (z == 3) continue;  // Li Ka (228 A) is beyond every crystal; it is tabulated all the same
    const int c = CrystalIndex(f.ctx.xray.Crystals, e.DefaultCrystal);
    ASSERT_GT(c, 0);
    const CrystalEntry& crystal = f.ctx.xray.Crystals[c];
    bool reached = false;
    for (int s = 1; s <= 5; ++s) {
      bool carries = false;
      for (int x = 1; x <= MaxSpecCrystals; ++x)
        carries = carries || CrystalIndex(f.ctx.xray.Crystals, hw.Scalers.CrystalNames[s][x]) == c;
      const double p = 12398.54 / energy / hw.Motors.WavelengthScale[s] *
                       f.ctx.xray.Crystals[3].TwoD / (crystal.TwoD * (1.0 - crystal.K));
      reached = reached || (carries && p >= hw.Motors.LowLimits[s] && p <= hw.Motors.HighLimits[s]);
    }
    EXPECT_TRUE(reached) << e.DisplaySymbol << " " << e.DefaultXray << " on " << e.DefaultCrystal;
    ++checked;
  }
  EXPECT_EQ(checked, 97);  // every element but H, He (no line) and Li (no crystal)
}

TEST(GeneratedTables, CrystalListHoldsTheUsualCrystals) {
  StartupFolder f;
  ASSERT_TRUE(InitDataFiles(f.ctx));
  const CrystalList& crystals = f.ctx.xray.Crystals;
  for (const char* name : {"TAP", "PET", "LIF", "LDE1", "LDE2", "LDEB", "PC0", "PC1", "PC2", "PC3",
                           "LIFH", "PETH", "TAPH", "KAP", "RAP", "ADP", "STE", "Ge"})
    EXPECT_GT(CrystalIndex(crystals, name), 0) << name;
  EXPECT_FLOAT_EQ(crystals[CrystalIndex(crystals, "LIF")].TwoD, 4.0267f);
  EXPECT_FLOAT_EQ(crystals[CrystalIndex(crystals, "PET")].TwoD, 8.742f);
  EXPECT_FLOAT_EQ(crystals[CrystalIndex(crystals, "TAP")].TwoD, 25.757f);
  // Refraction matters most for the soft-X-ray crystals: k of TAP well above that of LiF.
  EXPECT_GT(crystals[CrystalIndex(crystals, "TAP")].K,
            10 * crystals[CrystalIndex(crystals, "LIF")].K);
}

// mkdata beside the program folder, and the source tables of the repository.
const std::string kMkdata =
    (fs::path(KORVANT_TEST_HOME).parent_path() / "tools/mkdata/mkdata").string();
const std::string kTables =
    (fs::path(KORVANT_TEST_DATA).parent_path().parent_path() / "data/tables").string();

// Exit status of mkdata on a tables folder; its standard error goes to errorText.
int RunMkdata(const std::string& tables, const std::string& out, std::string& errorText) {
  const std::string errFile = out + "/mkdata.err";
  const std::string command =
      "'" + kMkdata + "' '" + tables + "' '" + out + "' 2>'" + errFile + "'";
  int status = std::system(command.c_str());
  errorText = ReadFileBytes(errFile);
  fs::remove(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Mkdata, WritesTheSameBytesOnEveryRun) {
  TempDir out;
  std::string error;
  ASSERT_EQ(RunMkdata(kTables, out.path(), error), 0) << error;
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(out.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(ReadFileBytes(entry.path().string()), ReadFileBytes(kHome + name)) << name;
    ++compared;
  }
  EXPECT_GE(compared, 22);
}

TEST(Mkdata, FailsWhenADefaultCrystalCannotReachTheDefaultLine) {
  TempDir tables, out;
  for (const auto& entry : fs::directory_iterator(kTables))
    fs::copy_file(entry.path(), tables.file(entry.path().filename().string()));
  std::string text = ReadFileBytes(tables.file("elements.csv"));
  const std::string fe = "\n26,fe,ka,LIF,";
  ASSERT_NE(text.find(fe), std::string::npos);
  text.replace(text.find(fe), fe.size(), "\n26,fe,ka,TAP,");  // Fe Ka lies below TAP's range
  test::WriteFileBytes(tables.file("elements.csv"), text);
  std::string error;
  EXPECT_EQ(RunMkdata(tables.path(), out.path(), error), 1);
  EXPECT_NE(error.find("Fe ka on TAP"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(out.file("ELEMENTS.DAT")));
}

// The build-time check of the five MAC tables, run on a copy of the program folder with one
// entry changed: a hole, an entry far outside the other tables, an outlier where a documented
// reason covers it, and a documented reason that no longer covers anything.
TEST(Mkdata, MacCheckFailsOnAHoleOrAnEntryOutsideTheOtherTables) {
  auto entryOffset = [](int emitter, int line, int absorber) {
    return static_cast<std::size_t>(((emitter - 1) * 600 + (absorber - 1) * 6 + line - 1) * 4);
  };
  auto setFloat = [](std::string& bytes, std::size_t offset, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b) bytes[offset + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
  };
  const char* tables[] = {"LINEMU.DAT", "CITZMU.DAT", "MCMASTER.DAT", "MAC30.DAT", "MACJTA.DAT"};
  struct Case {
    const char* what;
    const char* table;  // nullptr: every table
    int emitter, line, absorber;
    float factor;  // the entry times this (0: a hole)
    int status;
    const char* message;
  } cases[] = {
      {"as shipped", "MAC30.DAT", 26, 1, 26, 1.0f, 0, ""},
      {"a hole: O Ka in Fe", "MCMASTER.DAT", 8, 1, 26, 0.0f, 1,
       "MCMASTER.DAT O Ka in Fe: no positive value"},
      {"ten times Fe Ka in Ni", "MAC30.DAT", 26, 1, 28, 10.0f, 1, "MAC30.DAT Fe Ka in Ni: 92"},
      {"a fifth of B Ka in W", "CITZMU.DAT", 5, 1, 74, 0.2f, 1, "CITZMU.DAT B Ka in W: "},
      // Li Ka in Fe by Chantler lies in a documented range (Li Ka in Sc..U): excused.
      {"documented: Li Ka in Fe", "MACJTA.DAT", 3, 1, 26, 10.0f, 0, ""},
      // Every table the same for Ce Mb in Ce: its documented reason covers nothing any more.
      {"stale reason: Ce Mb in Ce", nullptr, 58, 6, 58, -1.0f, 1,
       "Documented deviation (every table) Ce Mb in Ce..Ce covers no entry any more"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const char* name :
         {"LINEMU.DAT", "CITZMU.DAT", "MCMASTER.DAT", "MAC30.DAT", "MACJTA.DAT", "XLINE.DAT"})
      fs::copy_file(kHome + name, dir.file(name));
    const std::size_t offset = entryOffset(c.emitter, c.line, c.absorber);
    for (const char* name : tables) {
      if (c.table != nullptr && std::string(name) != c.table) continue;
      std::string bytes = ReadFileBytes(dir.file(name));
      const float value = c.factor >= 0.0f ? RawFloat(bytes, offset) * c.factor : 1000.0f;
      setFloat(bytes, offset, value);
      test::WriteFileBytes(dir.file(name), bytes);
    }
    std::string error;
    EXPECT_EQ(RunMkdata("--check-mac", dir.path(), error), c.status) << c.what << "\n" << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << "\n" << error;
  }
}

}  // namespace
}  // namespace korvant
