#include "mq/MqExtract.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chem/Convert.h"
#include "chem/Zbars.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "mq/MqInput.h"

namespace korvant {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtractTitle = "MqOptionsExtractData";
constexpr const char* kFileTitle = "MqOptionsExtractDataFile";
constexpr std::array<const char*, kMqExtractElements> kLetters{"A", "B", "C", "D"};
// The exponents of the Zbar series, as they stand in the headings.
constexpr std::array<const char*, 8> kExponentLabels{".5", ".6",  ".7",  ".8",
                                                     ".9", "1.0", "1.1", "1.2"};

// Reads an MQ output file from the top: list items (ended by a comma or the line end) and
// whole lines. Reading past the end throws Fault.
class OutputReader {
 public:
  OutputReader(std::string text, std::string path)
      : text_(std::move(text)), path_(std::move(path)) {}

  void skipItem() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || lineEndAt()))
      if (!passLineEnd()) ++pos_;
    if (pos_ >= text_.size()) pastEnd();
    if (text_[pos_] == '"') {
      const std::size_t close = text_.find('"', pos_ + 1);
      pos_ = close == std::string::npos ? text_.size() : close + 1;
    }
    while (pos_ < text_.size() && text_[pos_] != ',' && !lineEndAt()) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == ',')
      ++pos_;
    else
      passLineEnd();
  }

  std::string line() {
    if (pos_ >= text_.size()) pastEnd();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !lineEndAt()) ++pos_;
    std::string text = text_.substr(start, pos_ - start);
    passLineEnd();
    return text;
  }
  void skipLines(long count) {
    for (long k = 0; k < count; ++k) line();
  }
  int lineNumber() const { return line_; }

 private:
  bool lineEndAt() const { return text_[pos_] == '\r' || text_[pos_] == '\n'; }
  // One line end: LF, CR LF, or CR LF written through a text-mode stream once more (CR CR
  // LF); a lone CR ends a line too.
  bool passLineEnd() {
    if (pos_ >= text_.size() || !lineEndAt()) return false;
    if (text_[pos_] == '\r') {
      while (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;
    }
    ++line_;
    return true;
  }
  [[noreturn]] void pastEnd() const { fault("Input past end of file " + path_); }

  std::string text_;
  std::string path_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Token k (1-based) of line number n of the file at path, read as the number at its start
// (0 when it has none). A line with fewer tokens is a damaged file: the Fault names the file
// and the line.
bool TokenNumber(const MqEnv& env, std::string line, int k, double& value, const std::string& path,
                 int n) {
  std::istringstream words(line);
  std::string word;
  int count = 0;
  while (words >> word) ++count;
  if (count < k)
    fault("Line " + std::to_string(n) + " of " + path + " has no item " + std::to_string(k));
  std::string token;
  for (int i = 1; i <= k; ++i)
    if (!TakeFirstToken(env.Out, line, token)) return false;
  value = LeadingNumber(token);
  return true;
}

// An element count of the file; anything outside 0..100 is a damaged file.
int Count(double value, const char* what, const std::string& path) {
  if (!(value >= 0.0 && value <= 100.0))
    fault("Bad number of " + std::string(what) + " elements in " + path);
  return static_cast<int>(value);
}

// Characters first..first+12 (1-based) of a line as a single-precision number.
float Column(const std::string& line, std::size_t first, const std::string& path, int lineNumber) {
  const std::string text = line.size() >= first ? line.substr(first - 1, 13) : std::string();
  const std::optional<float> value = ParseFloat(Trim(text));
  if (!value)
    fault("Bad number \"" + text + "\" in " + path + ", line " + std::to_string(lineNumber));
  return *value;
}

// A result line: every field followed by a comma, ended by CR LF.
std::string ResultLine(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) line += f + ",";
  return line + kCrLf;
}

std::vector<std::string> Quoted(std::vector<std::string> fields) {
  for (std::string& f : fields) f = "\"" + f + "\"";
  return fields;
}

// One heading field for each of A to D: letter + " " + text.
void PerElement(std::vector<std::string>& fields, const std::string& text) {
  for (const char* letter : kLetters) fields.push_back(std::string(letter) + " " + text);
}

void Numbers(std::vector<std::string>& fields, const std::array<float, kMqExtractElements>& v) {
  for (float x : v) fields.push_back(MqOptionsFormat(x));
}

}  // namespace

std::string MqPureElementFile(const MqEnv& env, int z, float kiloVolts) {
  const std::string symbol = z >= 1 && z <= MaxElm ? env.Chem.ElementTable[z].DisplaySymbol : "";
  return env.Mq.Options.PureElementFolder + Trim(NumStr(kiloVolts)) + "-" + symbol + ".DAT";
}

bool MqOptionsExtractDataFile(const MqEnv& env, const std::string& path, MqOutputRecord& record) {
  return guard(env.Out, kFileTitle, [&]() -> bool {
    if (Trim(path).empty()) {
      env.Out.error(kFileTitle, "File name is blank");
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in || !fs::is_regular_file(path)) {
      env.Out.error(kFileTitle, "File " + path + " was not found");
      return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    OutputReader file(all.str(), path);
    MqOutputRecord r;
    double value = 0.0;

    file.skipItem();
    file.skipItem();
    int at = file.lineNumber();
    if (!TokenNumber(env, file.line(), 1, value, path, at)) return false;
    r.FilmCount = Count(value, "film", path);
    file.skipLines(1);
    for (int i = 0; i < r.FilmCount; ++i) {
      at = file.lineNumber();
      const std::string line = file.line();
      double z = 0.0, a = 0.0, c = 0.0;
      if (!TokenNumber(env, line, 1, z, path, at) || !TokenNumber(env, line, 2, a, path, at) ||
          !TokenNumber(env, line, 3, c, path, at))
        return false;
      r.AtomicNumbers.push_back(static_cast<int>(z));
      r.AtomicWeights.push_back(static_cast<float>(a));
      r.MassFractions.push_back(static_cast<float>(c));
    }
    at = file.lineNumber();
    if (!TokenNumber(env, file.line(), 1, value, path, at)) return false;
    r.SubstrateCount = Count(value, "substrate", path);
    const int allElements = r.FilmCount + r.SubstrateCount;
    file.skipLines(1 + r.SubstrateCount + 7 + 2 * allElements);
    file.skipLines(3);
    at = file.lineNumber();
    if (!TokenNumber(env, file.line(), 5, value, path, at)) return false;
    r.Bse = static_cast<float>(value);
    file.skipLines(3);
    for (int i = 0; i < allElements; ++i) {
      const int number = file.lineNumber();
      const std::string line = file.line();
      r.Generated.push_back(Column(line, 33, path, number));
      r.Second.push_back(Column(line, 58, path, number));
    }
    file.skipLines(r.FilmCount);
    record = std::move(r);
    return true;
  });
}

bool MqOptionsExtractCompound(const MqEnv& env, const std::string& path) {
  MqOutputRecord compound;
  if (!MqOptionsExtractDataFile(env, path, compound)) return false;
  return guard(env.Out, kExtractTitle, [&]() -> bool {
    if (compound.FilmCount > kMqExtractElements)
      env.Out.information(kExtractTitle,
                          "Only properties for the first 4 elements in the compound will be "
                          "extracted");
    const int n = std::min(compound.FilmCount, kMqExtractElements);

    // The file is named as its input file was: kilovolts, "-", the compound's name.
    const std::string fileName = FileNameOf(path);
    const std::string stem = fs::path(fileName).stem().string();
    const std::size_t dash = stem.find('-');
    const std::string kiloVoltsText =
        dash == std::string::npos ? stem.substr(0, 2) : stem.substr(0, dash);
    const std::string name = dash == std::string::npos ? stem : stem.substr(dash + 1);
    const float kiloVolts = static_cast<float>(LeadingNumber(fileName));

    std::array<float, kMqExtractElements> pureBse{}, pureIntensity{}, intensity{}, mass{},
        electron{}, kRatio{}, massError{}, electronError{};
    std::array<std::string, kMqExtractElements> symbols;
    for (int i = 0; i < n; ++i) {
      const int z = compound.AtomicNumbers[static_cast<std::size_t>(i)];
      if (z < 1 || z > MaxElm) fault("Bad atomic number " + std::to_string(z) + " in " + path);
      MqOutputRecord pure;
      if (!MqOptionsExtractDataFile(env, MqPureElementFile(env, z, kiloVolts), pure)) return false;
      const auto k = static_cast<std::size_t>(i);
      symbols[k] = env.Chem.ElementTable[z].DisplaySymbol;
      pureBse[k] = pure.Bse;
      pureIntensity[k] = pure.Generated.empty() ? 0.0f : pure.Generated.front();
      intensity[k] = compound.Generated[k];
      mass[k] = compound.MassFractions[k];
    }

    ChannelArray<float> weights{}, concentrations{}, atomicNumbers{}, atomic{}, electrons{};
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      weights[i] = compound.AtomicWeights[k];
      concentrations[i] = compound.MassFractions[k];
      atomicNumbers[i] = static_cast<float>(compound.AtomicNumbers[k]);
    }
    if (!ConvertWeightToAtomic(env, n, weights, concentrations, atomic) ||
        !ConvertWeightToElectron(env, n, atomicNumbers, weights, concentrations, electrons))
      return false;
    for (int i = 1; i <= n; ++i) electron[static_cast<std::size_t>(i - 1)] = electrons[i];

    // Zbars with weights a_i A_i^e (mass) and a_i Z_i^e (electron), e = .5 .. 1.2 stepped
    // in single precision.
    std::vector<double> a, w, zReal, fractions;
    std::vector<int> z;
    for (int i = 1; i <= n; ++i) {
      a.push_back(atomic[i]);
      w.push_back(weights[i]);
      z.push_back(static_cast<int>(atomicNumbers[i]));
      zReal.push_back(atomicNumbers[i]);
    }
    std::array<float, kExponentLabels.size()> massZbar{}, electronZbar{};
    float exponent = 0.4f;
    for (std::size_t j = 0; j < kExponentLabels.size(); ++j) {
      exponent += 0.1f;
      double mz = 0.0, ez = 0.0;
      if (!StanFormCalculateZbarFrac(env, 1, n, a, z, w, exponent, fractions, mz) ||
          !StanFormCalculateZbarFrac(env, 0, n, a, z, zReal, exponent, fractions, ez))
        return false;
      massZbar[j] = static_cast<float>(mz);
      electronZbar[j] = static_cast<float>(ez);
    }

    if (compound.Bse == 0.0f)
      fault("Division by zero: the backscatter coefficient of " + path + " is 0");
    float massBse = 0.0f, electronBse = 0.0f;
    for (std::size_t k = 0; k < kMqExtractElements; ++k) {
      massBse += mass[k] * pureBse[k];
      electronBse += electron[k] * pureBse[k];
      kRatio[k] = pureIntensity[k] == 0.0f ? 0.0f : intensity[k] / pureIntensity[k];
      if (kRatio[k] != 0.0f) {
        massError[k] = (mass[k] - kRatio[k]) / kRatio[k];
        electronError[k] = (electron[k] - kRatio[k]) / kRatio[k];
      }
    }
    const float massBseError = (massBse - compound.Bse) / compound.Bse;
    const float electronBseError = (electronBse - compound.Bse) / compound.Bse;

    std::vector<std::string> bseHeading{"Compound Name"}, xrayHeading{"Compound Name"};
    std::vector<std::string> bseLine{"\"" + name + "\""}, xrayLine{"\"" + name + "\""};
    PerElement(bseHeading, "symbols");
    PerElement(xrayHeading, "symbols");
    for (const std::string& s : symbols) {
      bseLine.push_back(s);
      xrayLine.push_back(s);
    }

    bseHeading.push_back("BSE (MQ calc., " + kiloVoltsText + " KeV)");
    bseHeading.insert(
        bseHeading.end(),
        {"BSE (mass fraction prediction)", "BSE (electron fraction prediction)",
         "Error (BSE mass fraction prediction)", "Error (BSE electron fraction prediction)"});
    for (float v : {compound.Bse, massBse, electronBse, massBseError, electronBseError})
      bseLine.push_back(MqOptionsFormat(v));
    PerElement(bseHeading, "pure BSE");
    Numbers(bseLine, pureBse);
    for (const char* label : kExponentLabels)
      bseHeading.push_back("n=" + std::string(label) + " mass zbar");
    for (float v : massZbar) bseLine.push_back(MqOptionsFormat(v));
    for (const char* label : kExponentLabels)
      bseHeading.push_back("n=" + std::string(label) + " elec zbar");
    for (float v : electronZbar) bseLine.push_back(MqOptionsFormat(v));
    PerElement(bseHeading, "mass fraction");
    Numbers(bseLine, mass);
    PerElement(bseHeading, "electron fraction");
    Numbers(bseLine, electron);

    PerElement(xrayHeading, "pure (gen.) intensities");
    Numbers(xrayLine, pureIntensity);
    PerElement(xrayHeading, "compound (gen.) intensities");
    Numbers(xrayLine, intensity);
    PerElement(xrayHeading, "k-ratio (gen.)");
    Numbers(xrayLine, kRatio);
    PerElement(xrayHeading, "mass fraction");
    Numbers(xrayLine, mass);
    PerElement(xrayHeading, "electron fraction");
    Numbers(xrayLine, electron);
    PerElement(xrayHeading, "mass fraction prediction error");
    Numbers(xrayLine, massError);
    PerElement(xrayHeading, "electron fraction prediction error");
    Numbers(xrayLine, electronError);

    const fs::path folder = fs::path(path).parent_path();
    for (const auto& [file, heading, line] :
         {std::tuple{kMqExtractBseFile, &bseHeading, &bseLine},
          std::tuple{kMqExtractXrayFile, &xrayHeading, &xrayLine}}) {
      const std::string result = (folder / file).string();
      MqAppendRunFile(env, result, ResultLine(Quoted(*heading)), ResultLine(*line));
      env.Out.line("MQ data from " + path + " extracted to " + result);
    }
    return true;
  });
}

}  // namespace korvant
