// The data files behind a standard calculation: read once, then held in memory, and read
// afresh from another program folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "matrix/ZafFixture.h"

namespace korvant::test {
namespace {

// A basalt glass of ten oxides, oxygen by stoichiometry (element weight %).
const std::vector<StdChannel> kBasalt = {{"Si", "ka", 25.29f, 1, 2}, {"Ti", "ka", 1.355f, 1, 2},
                                         {"Al", "ka", 7.145f, 2, 3}, {"Fe", "ka", 9.639f, 1, 1},
                                         {"Mn", "ka", 0.155f, 1, 1}, {"Mg", "ka", 2.171f, 1, 1},
                                         {"Ca", "ka", 5.074f, 1, 1}, {"Na", "ka", 2.374f, 2, 1},
                                         {"K", "ka", 1.494f, 2, 1},  {"P", "ka", 0.1527f, 2, 5}};

// The files a standard calculation reads: element lines, edges and yields, the MAC table of
// the current choice and the McMaster fits.
std::vector<std::string> CalculationFiles(const Context& ctx) {
  return {"XLINE.DAT", "XEDGE.DAT", "XFLUR.DAT", MacTableFileName(ctx.matrix.Options.MACTypeFlag),
          "ABSORB.DAT"};
}

void CopyInstalledFiles(const Context& ctx, const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (const std::string& name : CalculationFiles(ctx))
    std::filesystem::copy_file(std::string(KORVANT_TEST_HOME) + "/" + name, folder + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

// Overwrite the little-endian float at byte offset of a file.
void PatchFloat(const std::string& path, std::size_t offset, float value) {
  std::string bytes = ReadFileBytes(path);
  ASSERT_LE(offset + sizeof(float), bytes.size());
  std::memcpy(bytes.data() + offset, &value, sizeof(float));
  WriteFileBytes(path, bytes);
}

float ReadFloat(const std::string& path, std::size_t offset) {
  const std::string bytes = ReadFileBytes(path);
  float value = 0.0f;
  std::memcpy(&value, bytes.data() + offset, sizeof(float));
  return value;
}

TEST(ZafStdData, LaterCalculationsReadNoFile) {
  for (int preset : {1, 8, 9}) {
    ZafFixture fx;
    fx.preset(preset);
    CopyInstalledFiles(fx.ctx, fx.dir.path());
    fx.ctx.app.ProgramPath = fx.dir.path() + "/";
    const Sample basalt = MakeStandard(3, 15, 40, true, kBasalt);
    const StdRun first = RunStd(fx, basalt);
    ASSERT_TRUE(first.ok) << preset;

    for (const std::string& name : CalculationFiles(fx.ctx)) std::filesystem::remove(fx.file(name));
    const StdRun second = RunStd(fx, basalt);
    ASSERT_TRUE(second.ok) << preset << " "
                           << (fx.ui.boxLines().empty() ? "" : fx.ui.boxLines()[0]);
    for (int c = 1; c <= 10; ++c) {
      EXPECT_EQ(second.k(c), first.k(c)) << preset << " " << c;
      for (int f = 1; f <= 6; ++f)
        EXPECT_EQ(second.factor(f, c), first.factor(f, c)) << preset << " " << c << " " << f;
    }
  }
}

TEST(ZafStdData, AnotherProgramFolderIsReadAfresh) {
  // Two folders whose paths differ in one character only; the second one's MAC of Si Ka in
  // Si and Fe Ka energy differ from the installed values.
  ZafFixture fx;
  const std::string a = fx.dir.path() + "/a", b = fx.dir.path() + "/b";
  CopyInstalledFiles(fx.ctx, a);
  CopyInstalledFiles(fx.ctx, b);
  const std::string table = MacTableFileName(fx.ctx.matrix.Options.MACTypeFlag);
  const std::size_t siKaInSi = ((14 - 1) * 600 + (14 - 1) * 6) * sizeof(float);
  const std::size_t feKa = (26 + 1) * 188;
  const float installedMac = ReadFloat(a + "/" + table, siKaInSi);
  ASSERT_GT(installedMac, 0.0f);
  PatchFloat(b + "/" + table, siKaInSi, 2.0f * installedMac);
  PatchFloat(b + "/XLINE.DAT", feKa, 6500.0f);

  const Sample basalt = MakeStandard(3, 15, 40, true, kBasalt);
  fx.ctx.app.ProgramPath = a + "/";
  const StdRun inA = RunStd(fx, basalt);
  ASSERT_TRUE(inA.ok);
  EXPECT_EQ(fx.zaf.Mac[1][1], installedMac);
  EXPECT_NE(fx.zaf.LineEnergies[4][1], 6.5f);

  fx.ctx.app.ProgramPath = b + "/";
  const StdRun inB = RunStd(fx, basalt);
  ASSERT_TRUE(inB.ok);
  EXPECT_EQ(fx.zaf.Mac[1][1], 2.0f * installedMac);
  EXPECT_EQ(fx.zaf.LineEnergies[4][1], 6.5f);
  EXPECT_NE(inB.factor(1, 1), inA.factor(1, 1));  // Si absorption follows the new MAC

  fx.ctx.app.ProgramPath = a + "/";
  const StdRun again = RunStd(fx, basalt);
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(fx.zaf.Mac[1][1], installedMac);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(again.k(c), inA.k(c)) << c;
}

}  // namespace
}  // namespace korvant::test
