// Extraction of MQ results: small MQ output files (the positions the reader uses: element
// counts, film elements, the BSE token, intensities in characters 33-45 and 58-70) for pure
// elements, a binary and a five-element compound, read back into the two result files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "forms/FormMqOptions.h"
#include "forms/MainFixture.h"
#include "mq/MqExtract.h"
#include "mq/MqInput.h"

namespace korvant::test {
namespace {

namespace fs = std::filesystem;

struct FilmElement {
  int z;
  float weight;  // atomic weight
  float fraction;
  float generated;  // generated intensity
};

// Text right-aligned in width characters.
std::string Right(const std::string& text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// An MQ output file: film elements, one silicon substrate, the film's BSE coefficient.
std::string MqOutput(const std::string& title, const std::vector<FilmElement>& film, float bse) {
  const std::string crlf = "\r\n";
  std::string t = "\"" + title + "\",15" + crlf;
  t += Right(std::to_string(film.size()), 5) + "   film elements" + crlf;
  t += "    Z     A       C" + crlf;
  for (const FilmElement& e : film)
    t += Right(std::to_string(e.z), 5) + "  " + Trim(NumStr(e.weight)) + "  " +
         Trim(NumStr(e.fraction)) + crlf;
  t += "    1   substrate elements" + crlf;
  t += " substrate" + crlf;
  t += "   14  28.086  1" + crlf;
  for (int k = 0; k < 7; ++k) t += " beam and run parameters " + std::to_string(k) + crlf;
  for (std::size_t k = 0; k < 2 * (film.size() + 1); ++k)
    t += " edge and line data " + std::to_string(k) + crlf;
  t += crlf + " results" + crlf + " --------" + crlf;
  t += " Backscatter coefficient (eta) =  " + Trim(NumStr(bse)) + "  +/- .001" + crlf;
  t += crlf + " generated and emitted intensities" + crlf + " ----" + crlf;
  auto intensityLine = [&](int z, float generated) {
    std::string line = Right("element " + std::to_string(z), 20);
    line.resize(32, ' ');
    line += Right(Trim(NumStr(generated)), 13);  // characters 33-45
    line.resize(57, ' ');
    line += Right(Trim(NumStr(generated * 0.8f)), 13);  // characters 58-70
    return line + "   counts" + crlf;
  };
  for (const FilmElement& e : film) t += intensityLine(e.z, e.generated);
  t += intensityLine(14, 5.0f);
  for (std::size_t k = 0; k < film.size(); ++k) t += " ratio " + std::to_string(k) + crlf;
  return t;
}

class MqExtractTest : public ::testing::Test {
 protected:
  MainProgram p;
  TempDir pure, results;

  void SetUp() override {
    p.start(std::nullopt);
    const std::pair<const char*, FilmElement> elements[] = {
        {"Fe", {26, 55.847f, 1.0f, 1000.0f}}, {"Ni", {28, 58.69f, 1.0f, 800.0f}},
        {"O", {8, 15.999f, 1.0f, 400.0f}},    {"Si", {14, 28.086f, 1.0f, 500.0f}},
        {"Mg", {12, 24.305f, 1.0f, 600.0f}},  {"Ca", {20, 40.08f, 1.0f, 700.0f}}};
    for (const auto& [symbol, e] : elements)
      WriteFileBytes(pure.file(std::string("15-") + symbol + ".DAT"),
                     MqOutput(symbol, {e}, 0.01f * static_cast<float>(e.z)));
    p.ctx.mq.Options.PureElementFolder = pure.path() + "/";
  }

  std::vector<std::string> resultLines(const char* file) {
    std::vector<std::string> lines;
    const std::string bytes = ReadFileBytes(results.file(file));
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", start);
      EXPECT_NE(end, std::string::npos);
      if (end == std::string::npos) break;
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
};

// The fields of a result line; a comma inside double quotes belongs to its field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  EXPECT_EQ(field, "") << "the last field must end with a comma: " << line;
  return fields;
}

TEST_F(MqExtractTest, OutputFileIsReadAtItsPositions) {
  const std::string path = results.file("15-FeNi.DAT");
  WriteFileBytes(
      path, MqOutput("FeNi", {{26, 55.847f, 0.6f, 590.5f}, {28, 58.69f, 0.4f, 310.25f}}, 0.2875f));
  MqOutputRecord r;
  ASSERT_TRUE(MqOptionsExtractDataFile(p.ctx, path, r)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(r.FilmCount, 2);
  EXPECT_EQ(r.SubstrateCount, 1);
  EXPECT_EQ(r.AtomicNumbers, (std::vector<int>{26, 28}));
  EXPECT_EQ(r.AtomicWeights, (std::vector<float>{55.847f, 58.69f}));
  EXPECT_EQ(r.MassFractions, (std::vector<float>{0.6f, 0.4f}));
  EXPECT_EQ(r.Bse, 0.2875f);
  EXPECT_EQ(r.Generated, (std::vector<float>{590.5f, 310.25f, 5.0f}));
  EXPECT_EQ(r.Second, (std::vector<float>{590.5f * 0.8f, 310.25f * 0.8f, 4.0f}));
}

// The same file with LF, CR LF or CR CR LF line ends (a CR LF file written once more through
// a text-mode stream) reads the same; a line with too few items names the file and line.
TEST_F(MqExtractTest, EveryLineEndReadsTheSameAndADamagedLineIsNamed) {
  const std::string crlf =
      MqOutput("FeNi", {{26, 55.847f, 0.6f, 590.5f}, {28, 58.69f, 0.4f, 310.25f}}, 0.2875f);
  auto withEnds = [&](const std::string& end) {
    std::string text;
    for (std::size_t at = 0; at < crlf.size();) {
      const std::size_t next = crlf.find("\r\n", at);
      text += crlf.substr(at, next - at) + end;
      at = next + 2;
    }
    return text;
  };
  for (const std::string end : {"\r\n", "\n", "\r\r\n"}) {
    const std::string path = results.file("15-FeNi.DAT");
    WriteFileBytes(path, withEnds(end));
    MqOutputRecord r;
    ASSERT_TRUE(MqOptionsExtractDataFile(p.ctx, path, r)) << testing::PrintToString(p.ui.boxLines());
    EXPECT_EQ(r.AtomicNumbers, (std::vector<int>{26, 28}));
    EXPECT_EQ(r.Bse, 0.2875f);
    EXPECT_EQ(r.Generated, (std::vector<float>{590.5f, 310.25f, 5.0f}));
  }
  std::string damaged = crlf;
  damaged.replace(damaged.find("   28  "), damaged.find("\r\n", damaged.find("   28  ")) -
                                              damaged.find("   28  "),
                  "");
  const std::string path = results.file("15-Damaged.DAT");
  WriteFileBytes(path, damaged);
  MqOutputRecord r;
  p.ui.boxes.clear();
  EXPECT_FALSE(MqOptionsExtractDataFile(p.ctx, path, r));
  EXPECT_EQ(p.ui.boxLines(), std::vector<std::string>{"MqOptionsExtractDataFile: Line 5 of " +
                                                      path + " has no item 1"});
}

TEST_F(MqExtractTest, ABinaryLeavesCAndDEmptyInEveryColumn) {
  const std::string path = results.file("15-Fe-Ni.DAT");
  WriteFileBytes(
      path, MqOutput("Fe-Ni", {{26, 55.847f, 0.5f, 480.0f}, {28, 58.69f, 0.5f, 420.0f}}, 0.27f));
  ASSERT_TRUE(MqOptionsExtractCompound(p.ctx, path)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_TRUE(p.ui.boxes.empty());

  const auto bse = resultLines(kMqExtractBseFile);
  ASSERT_EQ(bse.size(), 2u);
  const auto heading = Fields(bse[0]);
  const auto data = Fields(bse[1]);
  ASSERT_EQ(heading.size(), 38u);
  ASSERT_EQ(data.size(), heading.size());
  EXPECT_EQ(heading[0], "\"Compound Name\"");
  EXPECT_EQ(heading[5], "\"BSE (MQ calc., 15 KeV)\"");
  EXPECT_EQ(heading[10], "\"A pure BSE\"");
  EXPECT_EQ(heading[14], "\"n=.5 mass zbar\"");
  EXPECT_EQ(heading[19], "\"n=1.0 mass zbar\"");
  EXPECT_EQ(heading[22], "\"n=.5 elec zbar\"");
  EXPECT_EQ(heading[37], "\"D electron fraction\"");
  EXPECT_EQ(data[0], "\"Fe-Ni\"");
  EXPECT_EQ(data[1], "Fe");
  EXPECT_EQ(data[2], "Ni");
  EXPECT_EQ(data[5], ".27");
  // Pure BSE .26 and .28 weighted by the mass fractions .5 and .5: .27, error 0 (empty).
  EXPECT_EQ(data[6], Trim(NumStr(0.5f * 0.26f + 0.5f * 0.28f)));
  EXPECT_EQ(data[8], MqOptionsFormat((0.5f * 0.26f + 0.5f * 0.28f - 0.27f) / 0.27f));
  EXPECT_EQ(data[10], ".26");
  EXPECT_EQ(data[11], ".28");
  // Atomic fractions of Fe and Ni from equal masses; n = 1.0 mass Zbar = sum c_i Z_i = 27.
  EXPECT_NEAR(LeadingNumber(data[19]), 27.0, 1e-4) << data[19];
  for (std::size_t column : {3u, 4u, 12u, 13u, 32u, 33u, 36u, 37u})
    EXPECT_EQ(data[column], "") << heading[column];

  const auto xray = resultLines(kMqExtractXrayFile);
  ASSERT_EQ(xray.size(), 2u);
  const auto xh = Fields(xray[0]);
  const auto xd = Fields(xray[1]);
  ASSERT_EQ(xh.size(), 33u);
  ASSERT_EQ(xd.size(), 33u);
  EXPECT_EQ(xh[5], "\"A pure (gen.) intensities\"");
  EXPECT_EQ(xh[13], "\"A k-ratio (gen.)\"");
  EXPECT_EQ(xh[32], "\"D electron fraction prediction error\"");
  EXPECT_EQ(xd[5], "1000");
  EXPECT_EQ(xd[6], "800");
  EXPECT_EQ(xd[9], "480");
  EXPECT_EQ(xd[13], ".48");
  EXPECT_EQ(xd[14], ".525");
  EXPECT_EQ(xd[25], MqOptionsFormat((0.5f - 0.48f) / 0.48f));
  for (std::size_t column = 1; column < 33; column += 4) {
    EXPECT_EQ(xd[column + 2], "") << xh[column + 2];
    EXPECT_EQ(xd[column + 3], "") << xh[column + 3];
  }
  EXPECT_TRUE(p.takeLog().find("MQ data from " + path + " extracted to " +
                               results.file(kMqExtractXrayFile)) != std::string::npos);
}

TEST_F(MqExtractTest, FiveElementsExtractAToDWithTheInformation) {
  const std::string path = results.file("15-Glass.DAT");
  // No pure file for calcium, the fifth element: it is not read.
  fs::remove(pure.file("15-Ca.DAT"));
  WriteFileBytes(path, MqOutput("Glass",
                                {{8, 15.999f, 0.45f, 150.0f},
                                 {14, 28.086f, 0.25f, 120.0f},
                                 {12, 24.305f, 0.1f, 50.0f},
                                 {26, 55.847f, 0.1f, 90.0f},
                                 {20, 40.08f, 0.1f, 60.0f}},
                                0.15f));
  ASSERT_TRUE(MqOptionsExtractCompound(p.ctx, path)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"MqOptionsExtractData: Only properties for the first 4 "
                                     "elements in the compound will be extracted"});
  const auto data = Fields(resultLines(kMqExtractBseFile)[1]);
  EXPECT_EQ((std::vector<std::string>(data.begin() + 1, data.begin() + 5)),
            (std::vector<std::string>{"O", "Si", "Mg", "Fe"}));
  const std::string line = resultLines(kMqExtractXrayFile)[1];
  EXPECT_EQ(line.find("Ca"), std::string::npos);
  EXPECT_EQ(Fields(line).size(), 33u);
}

TEST_F(MqExtractTest, TwoExtractionsOneHeadingANewRunStartsAfresh) {
  const std::string path = results.file("15-Fe-Ni.DAT");
  WriteFileBytes(
      path, MqOutput("Fe-Ni", {{26, 55.847f, 0.5f, 480.0f}, {28, 58.69f, 0.5f, 420.0f}}, 0.27f));
  ASSERT_TRUE(MqOptionsExtractCompound(p.ctx, path));
  ASSERT_TRUE(MqOptionsExtractCompound(p.ctx, path));
  for (const char* file : {kMqExtractBseFile, kMqExtractXrayFile}) {
    const auto lines = resultLines(file);
    ASSERT_EQ(lines.size(), 3u) << file;
    EXPECT_EQ(lines[0].substr(0, 16), "\"Compound Name\",");
    EXPECT_EQ(lines[1], lines[2]);
  }
  // The next run of the program.
  ScriptedUi ui;
  Context next(ui);
  next.chem.ElementTable = p.ctx.chem.ElementTable;
  next.mq.Options.PureElementFolder = p.ctx.mq.Options.PureElementFolder;
  ASSERT_TRUE(MqOptionsExtractCompound(next, path)) << testing::PrintToString(ui.boxLines());
  EXPECT_EQ(resultLines(kMqExtractBseFile).size(), 2u);
  EXPECT_EQ(resultLines(kMqExtractXrayFile).size(), 2u);
}

TEST_F(MqExtractTest, FaultsStopBeforeAnyResultIsWritten) {
  const std::string good =
      MqOutput("Fe-Ni", {{26, 55.847f, 0.5f, 480.0f}, {28, 58.69f, 0.5f, 420.0f}}, 0.27f);
  struct Case {
    std::string name, text, title, message;
  };
  std::string badIntensity = good;
  badIntensity.replace(badIntensity.find("          480"), 13, "      4x0.5  ");
  const Case cases[] = {
      // A pure element without its output file.
      {"15-Fe-Co.DAT",
       MqOutput("Fe-Co", {{26, 55.847f, 0.5f, 480.0f}, {27, 58.93f, 0.5f, 420.0f}}, 0.27f),
       "MqOptionsExtractDataFile", "File " + pure.file("15-Co.DAT") + " was not found"},
      {"15-Zero.DAT",
       MqOutput("Zero", {{26, 55.847f, 0.5f, 480.0f}, {28, 58.69f, 0.5f, 420.0f}}, 0.0f),
       "MqOptionsExtractData", ""},
      {"15-Bad.DAT", badIntensity, "MqOptionsExtractDataFile", ""},
      {"15-Short.DAT", good.substr(0, good.size() / 2), "MqOptionsExtractDataFile",
       "Input past end of file " + results.file("15-Short.DAT")},
  };
  for (const Case& c : cases) {
    p.ui.boxes.clear();
    WriteFileBytes(results.file(c.name), c.text);
    EXPECT_FALSE(MqOptionsExtractCompound(p.ctx, results.file(c.name))) << c.name;
    ASSERT_EQ(p.ui.boxes.size(), 1u) << c.name << testing::PrintToString(p.ui.boxLines());
    EXPECT_EQ(p.ui.boxes[0].kind, BoxKind::Error) << c.name;
    EXPECT_EQ(p.ui.boxes[0].title, c.title) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(p.ui.boxes[0].text, c.message);
    }
    EXPECT_FALSE(fs::exists(results.file(kMqExtractBseFile))) << c.name;
  }
  p.ui.boxes.clear();
  MqOutputRecord r;
  EXPECT_FALSE(MqOptionsExtractDataFile(p.ctx, "  ", r));
  EXPECT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"MqOptionsExtractDataFile: File name is blank"});
}

TEST_F(MqExtractTest, TheCommandsAskForTheFoldersFirst) {
  p.ctx.mq.Options.PureElementFolder.clear();
  EXPECT_FALSE(MqOptionsExtractData(p.ctx));
  EXPECT_EQ(p.ui.boxLines(), std::vector<std::string>{"MqOptionsExtractData: Please select a path "
                                                      "for the pure element MQ data files first"});
  p.ui.boxes.clear();
  p.ui.files.push_back(pure.file("15-Fe.DAT"));
  ASSERT_TRUE(MqOptionsExtract(p.ctx));
  EXPECT_EQ(p.ctx.mq.Options.PureElementFolder, pure.path() + "/");
  p.ui.files.push_back(std::nullopt);  // cancelled: the folder stays
  EXPECT_FALSE(MqOptionsExtract(p.ctx));
  EXPECT_EQ(p.ctx.mq.Options.PureElementFolder, pure.path() + "/");

  const std::string path = results.file("15-Fe-Ni.DAT");
  WriteFileBytes(
      path, MqOutput("Fe-Ni", {{26, 55.847f, 0.5f, 480.0f}, {28, 58.69f, 0.5f, 420.0f}}, 0.27f));
  p.ui.boxes.clear();
  p.ui.files.push_back(path);
  ASSERT_TRUE(MqOptionsExtractData(p.ctx)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(p.ui.boxLines(),
            std::vector<std::string>{"MqOptionsExtractData: Please select a compound MQ data file "
                                     "(using the same keV conditions as the pure elements!)"});
  EXPECT_EQ(p.ctx.app.UserDataDirectory, results.path());
  EXPECT_EQ(resultLines(kMqExtractBseFile).size(), 2u);
}

}  // namespace
}  // namespace korvant::test
