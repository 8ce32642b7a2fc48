#include "montecarlo/McInput.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/TextUtil.h"

namespace korvant {

namespace {

// Fields of one line, separated by commas or blanks (empty fields are not kept).
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string current;
  bool any = false;
  for (char c : line) {
    if (c == ',' || c == ' ' || c == '\t') {
      if (any) fields.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) fields.push_back(current);
  return fields;
}

class LineReader {
 public:
  LineReader(const std::string& text, const std::string& source)
      : lines_(SplitLines(text)), source_(source) {}

  // The fields of the next line; at least `count` of them are required.
  bool next(std::size_t count, std::vector<std::string>& fields, std::string& error) {
    if (index_ >= lines_.size()) {
      error = source_ + ", line " + std::to_string(index_ + 1) + ": unexpected end of file";
      return false;
    }
    fields = SplitFields(lines_[index_++]);
    if (fields.size() < count) {
      error = where() + ": " + std::to_string(count) + " field(s) expected";
      return false;
    }
    return true;
  }
  bool number(const std::string& field, double& value, std::string& error) const {
    const auto parsed = ParseNumber(Trim(field));
    if (!parsed) {
      error = where() + ": \"" + field + "\" is not a number";
      return false;
    }
    value = *parsed;
    return true;
  }
  std::string where() const { return source_ + ", line " + std::to_string(index_); }

 private:
  std::vector<std::string> lines_;
  std::string source_;
  std::size_t index_ = 0;
};

bool ReadLayerElements(LineReader& reader, int count, std::vector<McLayerElement>& out,
                       std::string& error) {
  std::vector<std::string> f;
  double total = 0.0;
  for (int k = 0; k < count; ++k) {
    if (!reader.next(2, f, error)) return false;
    McLayerElement e;
    double z = 0.0;
    if (!reader.number(f[0], z, error) || !reader.number(f[1], e.MassFraction, error)) return false;
    e.Z = static_cast<int>(std::lround(z));
    if (e.Z < 1 || e.Z > 99 || z != e.Z) {
      error = reader.where() + ": atomic number " + Trim(f[0]) + " is out of range (1-99)";
      return false;
    }
    if (!(e.MassFraction >= 0.0 && e.MassFraction <= 1.0001)) {
      error = reader.where() + ": mass fraction " + Trim(f[1]) + " is out of range (0-1)";
      return false;
    }
    const std::string family = f.size() > 2 ? Trim(f[2]) : "K";
    e.Family = family.empty() ? 'K' : static_cast<char>(std::toupper(family[0]));
    if (e.Family != 'K' && e.Family != 'L' && e.Family != 'M') {
      error = reader.where() + ": line \"" + family + "\" is not K, L or M";
      return false;
    }
    total += e.MassFraction;
    out.push_back(e);
  }
  if (count > 0 && !(total > 0.0)) {
    error = reader.where() + ": the mass fractions of the layer add up to zero";
    return false;
  }
  return true;
}

// Reads one line holding one number into value, checked against (low, high].
bool ReadValue(LineReader& reader, double& value, double low, double high, const char* what,
               std::string& error) {
  std::vector<std::string> f;
  if (!reader.next(1, f, error) || !reader.number(f[0], value, error)) return false;
  if (!(value > low && value <= high)) {
    error = reader.where() + ": " + what + " " + Trim(f[0]) + " is out of range";
    return false;
  }
  return true;
}

}  // namespace

bool McParseInput(const std::string& text, const std::string& sourceName, McInputFile& input,
                  std::string& error) {
  input = McInputFile{};
  input.Path = sourceName;
  LineReader reader(text, sourceName);
  std::vector<std::string> f;
  double v = 0.0;

  if (!reader.next(1, f, error)) return false;
  input.Unit = Trim(f[0]);
  if (input.Unit != "u" && input.Unit != "U") {
    error = reader.where() + ": only micrometre units (\"u\") are known";
    return false;
  }
  if (!ReadValue(reader, v, 0.0, 1.0, "number of film layers", error)) return false;
  input.FilmLayers = 1;

  if (!reader.next(2, f, error) || !reader.number(f[0], v, error)) return false;
  const int nF = static_cast<int>(std::lround(v));
  if (nF < 1 || nF > 40 || v != nF) {
    error = reader.where() + ": number of film elements " + Trim(f[0]) + " is out of range";
    return false;
  }
  if (!reader.number(f[1], input.FilmDensity, error)) return false;
  if (!(input.FilmDensity > 0.0 && input.FilmDensity <= 100.0)) {
    error = reader.where() + ": film density is out of range";
    return false;
  }
  if (!ReadValue(reader, input.FilmThickness, 0.0, 1e7, "film thickness", error)) return false;
  if (!ReadLayerElements(reader, nF, input.Film, error)) return false;

  if (!reader.next(2, f, error) || !reader.number(f[0], v, error)) return false;
  const int nS = static_cast<int>(std::lround(v));
  if (nS < 0 || nS > 40 || v != nS) {
    error = reader.where() + ": number of substrate elements " + Trim(f[0]) + " is out of range";
    return false;
  }
  if (!reader.number(f[1], input.SubstrateDensity, error)) return false;
  if (nS > 0 && !(input.SubstrateDensity > 0.0 && input.SubstrateDensity <= 100.0)) {
    error = reader.where() + ": substrate density is out of range";
    return false;
  }
  if (!ReadValue(reader, input.SubstrateThickness, -1.0, 1e7, "substrate thickness", error))
    return false;
  if (input.SubstrateThickness < 0.0) input.SubstrateThickness = 0.0;
  if (!ReadLayerElements(reader, nS, input.Substrate, error)) return false;

  if (!ReadValue(reader, input.DetectorAngle, -0.001, 89.999, "detector angle", error))
    return false;
  if (!ReadValue(reader, input.BeamAngle, 0.0, 90.0, "beam angle", error)) return false;
  if (!ReadValue(reader, v, -1.0, 1.8e19, "random seed", error)) return false;
  input.Seed = static_cast<uint64_t>(v);
  if (!ReadValue(reader, input.BeamEnergy, 0.05, 1000.0, "beam energy", error)) return false;
  if (!ReadValue(reader, v, 0.0, 1000.0, "number of beam energies", error)) return false;
  input.BeamEnergies = static_cast<int>(std::lround(v));
  if (!ReadValue(reader, input.BeamDiameter, -1.0, 1e6, "beam diameter", error)) return false;
  if (!ReadValue(reader, v, -1.0, 1.0, "fluorescence flag", error)) return false;
  input.FluorescenceFlag = static_cast<int>(std::lround(v));
  if (!ReadValue(reader, v, 0.0, 1e10, "number of trajectories", error)) return false;
  input.Trajectories = static_cast<int64_t>(std::llround(v));
  if (!ReadValue(reader, input.HistogramRange, 0.0, 1e6, "histogram range", error)) return false;
  if (!ReadValue(reader, input.MinimumEnergy, 0.0, input.BeamEnergy, "minimum energy", error))
    return false;
  return true;
}

bool McReadTextFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "File " + path + " was not found";
    return false;
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  text = whole.str();
  return true;
}

bool McReadInput(const std::string& path, McInputFile& input, std::string& error) {
  std::string text;
  return McReadTextFile(path, text, error) && McParseInput(text, path, input, error);
}

}  // namespace korvant
