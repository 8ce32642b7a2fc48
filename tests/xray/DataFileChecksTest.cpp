#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "support/ScriptedUi.h"
#include "xray/DataFileChecks.h"

namespace korvant {
namespace {

using test::ReadFileBytes;
using test::ScriptedUi;
using test::TempDir;
using test::WriteFileBytes;

std::string Built(const std::string& name) {
  return ReadFileBytes(std::string(KORVANT_TEST_HOME) + "/" + name);
}

// Overwrite the float at byte offset with value, little-endian.
void PutFloat(std::string& bytes, std::size_t offset, float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  for (int b = 0; b < 4; ++b) bytes[offset + b] = static_cast<char>(bits >> (8 * b));
}

// A program folder holding copies of the built tables.
struct Folder {
  TempDir dir;
  std::string home = dir.path() + "/";
  Folder() {
    for (const char* name : {"XLINE.DAT", "XEDGE.DAT", "XFLUR.DAT", "LINEMU.DAT", "CITZMU.DAT",
                             "MCMASTER.DAT", "MAC30.DAT", "MACJTA.DAT", "ABSORB.DAT"})
      WriteFileBytes(dir.file(name), Built(name));
  }
};

TEST(DataFileChecks, TheBuiltFilesAreSound) {
  Folder f;
  ScriptedUi ui;
  EXPECT_TRUE(InitCheckDataFiles(ui, f.home)) << (ui.boxes.empty() ? "" : ui.boxLines()[0]);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(DataFileChecks, EachDamageIsNamedWithTheFile) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Record r of a MAC table starts at (r - 1) * 2400; value (absorber - 1) * 6 + line.
  auto mac = [](int emitter, int absorber, int line) {
    return static_cast<std::size_t>((emitter - 1) * 2400 + ((absorber - 1) * 6 + line - 1) * 4);
  };
  // Element Z of XLINE/XEDGE/XFLUR is record Z + 2 of 188 bytes.
  auto element = [](int z, int slot) { return static_cast<std::size_t>((z + 1) * 188 + slot * 4); };
  struct Case {
    const char* file;
    std::function<void(std::string&)> damage;
    std::string expected;
  };
  const Case cases[] = {
      {"LINEMU.DAT", [](std::string& b) { b.clear(); },
       "it holds 0 bytes where 240000 belong (100 records of 2400 bytes)"},
      {"LINEMU.DAT", [](std::string& b) { b.resize(b.size() / 2); },
       "it holds 120000 bytes where 240000 belong"},
      {"CITZMU.DAT", [](std::string& b) { b.assign(b.size(), '\0'); },
       "it holds no tabulated value (every value is 0)"},
      {"MAC30.DAT", [](std::string& b) { b.assign(b.size(), '\x7f'); },
       "MAC (cm2/g) 3.396151E+38 in record 1 (emitter Z 1, absorber Z 1, line ka) is outside 0 "
       "to 1E+08"},
      {"MAC30.DAT", [&](std::string& b) { PutFloat(b, mac(8, 26, 1), -5.0f); },
       "MAC (cm2/g) -5 in record 8 (emitter Z 8, absorber Z 26, line ka) is outside"},
      {"MACJTA.DAT", [&](std::string& b) { PutFloat(b, mac(26, 14, 3), nan); },
       "MAC (cm2/g) (not a number) in record 26 (emitter Z 26, absorber Z 14, line la)"},
      {"XFLUR.DAT", [](std::string& b) { b.assign(b.size(), '\0'); },
       "it holds no tabulated value"},
      {"XFLUR.DAT", [&](std::string& b) { PutFloat(b, element(29, 0), 1.5f); },
       "fluorescent yield 1.5 in record 31 (Z 29, ka) is outside 0 to 1"},
      {"XLINE.DAT", [&](std::string& b) { PutFloat(b, element(26, 0), -6400.0f); },
       "line energy (eV) -6400 in record 28 (Z 26, ka) is outside 0 to 200000"},
      {"XEDGE.DAT", [](std::string& b) { b += std::string(188, '\0'); },
       "it holds 19364 bytes where 19176 belong (102 records of 188 bytes)"},
      {"XEDGE.DAT", [&](std::string& b) { PutFloat(b, element(92, 8), 1e30f); },
       "edge energy (eV) 1E+30 in record 94 (Z 92, m5) is outside"},
      {"ABSORB.DAT", [](std::string& b) { b.resize(b.size() / 2); }, " numbers where 2900 belong"},
      {"ABSORB.DAT", [](std::string& b) { b += " 1.0\r\n"; }, "it holds more than 2900 numbers"},
      {"ABSORB.DAT", [](std::string& b) { b.replace(0, 1, "x"); }, "Bad number"},
      {"ABSORB.DAT",
       [](std::string& b) {
         b.insert(0, "-1 ");
         b.resize(b.rfind(' '));
       },
       "the number -1 on line 1 is outside its range (edge energy, 0 to 200 keV)"},
  };
  for (const Case& c : cases) {
    Folder f;
    std::string bytes = Built(c.file);
    c.damage(bytes);
    WriteFileBytes(f.dir.file(c.file), bytes);
    const std::string fault = DataFileFault(f.home, c.file);
    EXPECT_NE(fault.find(c.expected), std::string::npos) << c.file << ": " << fault;

    ScriptedUi ui;
    EXPECT_FALSE(InitCheckDataFiles(ui, f.home)) << c.file << " " << c.expected;
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxLines()[0],
              "InitCheckDataFiles: The data file " + f.home + c.file + " is damaged: " + fault);
  }
}

TEST(DataFileChecks, AMissingTableIsLeftToItsReaderAndAZeroEntryIsNoFault) {
  Folder f;
  std::filesystem::remove(f.dir.file("MACJTA.DAT"));
  // A pair the table does not cover: O Ka in Fe set to 0 stays a sound file.
  std::string bytes = Built("LINEMU.DAT");
  PutFloat(bytes, static_cast<std::size_t>((8 - 1) * 2400 + (25 * 6) * 4), 0.0f);
  WriteFileBytes(f.dir.file("LINEMU.DAT"), bytes);
  ScriptedUi ui;
  EXPECT_TRUE(InitCheckDataFiles(ui, f.home));
  EXPECT_EQ(DataFileFault(f.home, "MACJTA.DAT"), "");
}

}  // namespace
}  // namespace korvant
