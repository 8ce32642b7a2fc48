#include <gtest/gtest.h>

#include <filesystem>

#include "core/ListInput.h"
#include "support/ScriptedUi.h"
#include "xray/Hardware.h"

namespace korvant {
namespace {

using test::ScriptedUi;
using test::TempDir;
using test::WriteFileBytes;

// Two tunable spectrometers and one stage motor.
const HardwareCounts kCounts{0, 2, 1};

const char* kMotors =
    "\"Sp1\",\"Sp2\",\"X\",\"labels\"\n"
    "18000,18000,-25000,\"low\"\n"
    "89000,89000,25000,\"high\"\n"
    "100,100,10,\"backlash\"\n"
    "0.000040267,0.000040267,0,\"scale\"\n"
    "-1,-1,0,\"driven\"\n";

const char* kScalers =
    "\"Sp1\",\"Sp2\",\"labels\"\n"
    "140,140,\"radius\"\n"
    "1.5,1.5,\"dead time\"\n"
    "10,10,\"on\"\n"
    "5,5,\"off\"\n"
    "1,1,\"order\"\n"
    "\"TAP\",\"LIF\",\"crystal 1\"\n"
    "\"PET\",\"\",\"crystal 2\"\n"
    "\"\",\"\",\"crystal 3\"\n"
    "\"\",\"\",\"crystal 4\"\n"
    "\"\",\"\",\"crystal 5\"\n"
    "\"\",\"\",\"crystal 6\"\n"
    "20,20,\"change time\"\n"
    "100,20,\"off-peak factor\"\n";

CrystalList Crystals() {
  CrystalList list;
  const char* names[] = {"TAP", "PET", "LIF"};
  for (int i = 1; i <= 3; ++i) list[i].Name = names[i - 1];
  return list;
}

// The text with line n (1-based) replaced.
std::string WithLine(std::string text, int n, const std::string& line) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = text.find('\n', start) + 1;
  std::size_t end = text.find('\n', start);
  return text.replace(start, end - start, line);
}

TEST(InitMotors, ReadsTheRowsOfTheConfiguredMotors) {
  ScriptedUi ui;
  SpectrometerHardware hw;
  ListInput in(kMotors, "/p/MOTORS.DAT");
  ASSERT_TRUE(InitMotors(ui, in, kCounts, hw));
  EXPECT_EQ(hw.Motors.Labels[3], "X");
  EXPECT_EQ(hw.Motors.LowLimits[3], -25000.0f);
  EXPECT_EQ(hw.Motors.HighLimits[2], 89000.0f);
  EXPECT_EQ(hw.Motors.WavelengthScale[1], 0.000040267f);
  EXPECT_TRUE(hw.Motors.Driven[2]);
  EXPECT_FALSE(hw.Motors.Driven[3]);
  // Fewer motors configured than the file describes: the extra columns are not used.
  ListInput again(kMotors, "/p/MOTORS.DAT");
  EXPECT_TRUE(InitMotors(ui, again, HardwareCounts{0, 1, 0}, hw));
  EXPECT_EQ(hw.Motors.Labels[2], "");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(InitMotors, RejectsBadRows) {
  struct Case {
    int line;
    const char* text;
    int reported;
  } cases[] = {
      {2, "89000,18000,-25000,\"low\"", 3},   // low not below high
      {3, "89000,89000,-25000,\"high\"", 3},  // stage motor: high below low
      {5, "0.000040267,0,0,\"scale\"", 5},    // a spectrometer without wavelength scale
      {4, "100,100,10", 4},                   // no comment item
      {6, "-1,-1", 6},                        // a column short
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    SpectrometerHardware hw;
    ListInput in(WithLine(kMotors, c.line, c.text), "/p/MOTORS.DAT");
    EXPECT_FALSE(InitMotors(ui, in, kCounts, hw)) << c.text;
    EXPECT_EQ(ui.boxLines(), std::vector<std::string>{"InitMotors: Invalid motor data in "
                                                      "/p/MOTORS.DAT on line  " +
                                                      std::to_string(c.reported)})
        << c.text;
  }
}

TEST(InitScalers, ReadsCrystalsAndOffPeakFactors) {
  ScriptedUi ui;
  SpectrometerHardware hw;
  ListInput in(kScalers, "/p/SCALERS.DAT");
  ASSERT_TRUE(InitScalers(ui, in, kCounts, Crystals(), hw));
  EXPECT_EQ(hw.Scalers.CrystalNames[1][2], "PET");
  EXPECT_EQ(hw.Scalers.CrystalNames[2][1], "LIF");
  EXPECT_EQ(hw.Scalers.CrystalNames[2][2], "");
  EXPECT_EQ(hw.Scalers.OffPeakFactor[2], 20.0f);
  EXPECT_EQ(hw.Scalers.BraggOrder[1], 1);
  // With one fixed spectrometer the first column is the fixed one: its factor is free.
  ListInput fixed(WithLine(kScalers, 14, "5,20,\"off-peak factor\""), "/p/SCALERS.DAT");
  EXPECT_TRUE(InitScalers(ui, fixed, HardwareCounts{1, 1, 0}, Crystals(), hw));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(InitScalers, RejectsBadRows) {
  struct Case {
    int line;
    const char* text;
  } cases[] = {
      {14, "100,19.9,\"off-peak factor\""},
      {14, "500.1,100,\"off-peak factor\""},
      {8, "\"PET\",\"KAP\",\"crystal 2\""},  // not in the crystal list
      {7, "\"TAP\",\"LIF\""},
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    SpectrometerHardware hw;
    ListInput in(WithLine(kScalers, c.line, c.text), "/p/SCALERS.DAT");
    EXPECT_FALSE(InitScalers(ui, in, kCounts, Crystals(), hw)) << c.text;
    EXPECT_EQ(ui.boxLines(), std::vector<std::string>{"InitScalers: Invalid scaler data in "
                                                      "/p/SCALERS.DAT on line  " +
                                                      std::to_string(c.line)})
        << c.text;
  }
}

TEST(InitDetectors, CreatedDefaultsReadBackAndBadRowsAreRefused) {
  TempDir dir;
  ScriptedUi ui;
  SpectrometerHardware hw;
  const std::string path = dir.file("DETECTORS.DAT");
  ASSERT_TRUE(InitDetectorsCreate(ui, path, kCounts));
  EXPECT_EQ(test::ReadFileBytes(path),
            "1,\"Ar-CH4 (P-10) flow\",1650,32,0.5,4.5,0,\"default detector\"\r\n"
            "2,\"Ar-CH4 (P-10) flow\",1650,32,0.5,4.5,0,\"default detector\"\r\n");
  auto in = ListInput::open(path);
  ASSERT_TRUE(in);
  ASSERT_TRUE(InitDetectors(ui, *in, kCounts, hw));
  EXPECT_EQ(hw.Detectors[2].Bias, 1650.0f);
  EXPECT_EQ(hw.Detectors[2].Type, "Ar-CH4 (P-10) flow");
  EXPECT_TRUE(ui.boxes.empty());

  const char* bad[] = {
      "1,\"flow\",1650,32,0.5,4.5,2,\"mode 2\"",  "1,\"flow\",-1,32,0.5,4.5,0,\"bias\"",
      "1,\"flow\",1650,32,11,4.5,0,\"baseline\"", "1,\"flow\",1650,32,0.5,4.5,0",
      "2,\"flow\",1650,32,0.5,4.5,0,\"number\"",
  };
  for (const char* line : bad) {
    ScriptedUi ui2;
    ListInput text(std::string(line) + "\n2,\"flow\",1650,32,0.5,4.5,0,\"x\"\n",
                   "/p/DETECTORS.DAT");
    EXPECT_FALSE(InitDetectors(ui2, text, kCounts, hw)) << line;
    EXPECT_EQ(ui2.boxLines(),
              std::vector<std::string>{
                  "InitDetectors: Invalid detector data in /p/DETECTORS.DAT on line  1"})
        << line;
  }
}

TEST(InitCoefficients, TakesMatchingBlocksOnly) {
  TempDir dir;
  ScriptedUi ui;
  SpectrometerHardware hw;
  ListInput scalers(kScalers, "/p/SCALERS.DAT");
  ASSERT_TRUE(InitScalers(ui, scalers, kCounts, Crystals(), hw));
  // Sp1: TAP (matching block), PET (block names another crystal); Sp2: LIF (block of
  // spectrometer 1). The Kb file is missing; the La file ends after the first block.
  WriteFileBytes(dir.file("QUELLMRK-KA.CAL"),
                 "1,\"tap\",2\n\"Si\",\"ka\",27000,26990.5,1\n\"Al\",\"ka\",32000,31991,1\n"
                 "1,12.5,-0.00015,0.000000001\n"
                 "2,\"TAP\",0\n1,7,8,9\n"
                 "1,\"LIF\",0\n1,4,5,6\n");
  WriteFileBytes(dir.file("QUELLMRK-LA.CAL"), "1,\" TAP \",0\n1,1,2,3\n");
  ASSERT_TRUE(InitCoefficients(ui, dir.path() + "/", kCounts, hw));
  EXPECT_TRUE(ui.boxes.empty());
  const PeakCoefficients& tapKa = hw.PeakCalibration[1][1][1];
  EXPECT_EQ(tapKa.A, 12.5f);
  EXPECT_EQ(tapKa.B, -0.00015f);
  EXPECT_EQ(tapKa.C, 0.000000001f);
  EXPECT_EQ(hw.PeakCalibration[1][2][1].A, 0.0f);  // crystal name differs
  EXPECT_EQ(hw.PeakCalibration[2][1][1].A, 0.0f);  // spectrometer number differs
  EXPECT_EQ(hw.PeakCalibration[1][1][2].A, 0.0f);  // no Kb file
  EXPECT_EQ(hw.PeakCalibration[1][1][3].C, 3.0f);
  EXPECT_EQ(hw.PeakCalibration[2][1][3].A, 0.0f);  // after the end of the La file

  // A truncated block is an unreadable file.
  WriteFileBytes(dir.file("QUELLMRK-KB.CAL"), "1,\"TAP\",3\n\"Si\",\"ka\",27000\n");
  EXPECT_FALSE(InitCoefficients(ui, dir.path() + "/", kCounts, hw));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(ui.boxes[0].title, "InitCoefficients");
}

}  // namespace
}  // namespace korvant
