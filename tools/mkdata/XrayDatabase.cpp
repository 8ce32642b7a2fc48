#include "XrayDatabase.h"

#include <sqlite3.h>
#include <xraylib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <vector>

#include "MacAbsorber.h"
#include "MacLineEnergy.h"
#include "SourceTable.h"
#include "XrayData.h"
#include "XraylibLineNames.h"

namespace korvant::mkdata {

namespace {

constexpr int kFirstZ = 3, kLastZ = 100;
constexpr int kMaxOrder = 10;
constexpr double kMaxLambda = 200.0;  // angstroms, wavelength x order
constexpr double kHcKevAngstrom = 12.39854;
constexpr double kBetheOvervoltage = 4.0;  // beam energy / deepest edge of the family
// The smallest minimum intensity the line window accepts: a weaker line could never be
// listed, so it is not stored.
constexpr float kSmallestListed = 0.005f;
// Electrons of the filled inner shells K, L1..L3, M1..M5, where xraylib has no
// configuration for the element.
constexpr std::array<double, 9> kFullShells = {2, 2, 2, 4, 2, 2, 4, 4, 6};

// xraylib shells K, L1..L3, M1..M5, N1..N7 (codes 0..15) and their names.
constexpr int kShellCount = 16;
constexpr std::array<const char*, kShellCount> kShellNames = {
    "K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5", "N1", "N2", "N3", "N4", "N5", "N6", "N7"};

// Siegbahn names of the IUPAC transitions (Jenkins, Manne, Robin & Senemaud 1991, Pure Appl.
// Chem. 63, 735, table 3); the other transitions keep their IUPAC names.
const std::map<std::string, std::string>& SiegbahnNames() {
  static const std::map<std::string, std::string> names = {
      {"KL3", "Ka1"},   {"KL2", "Ka2"},   {"KM3", "Kb1"},    {"KM2", "Kb3"},  {"KN3", "Kb2I"},
      {"KN2", "Kb2II"}, {"KN5", "Kb4I"},  {"KN4", "Kb4II"},  {"KM5", "Kb5I"}, {"KM4", "Kb5II"},
      {"L3M5", "La1"},  {"L3M4", "La2"},  {"L2M4", "Lb1"},   {"L3N5", "Lb2"}, {"L1M3", "Lb3"},
      {"L1M2", "Lb4"},  {"L3O4", "Lb5I"}, {"L3O5", "Lb5II"}, {"L3N1", "Lb6"}, {"L1M5", "Lb9"},
      {"L1M4", "Lb10"}, {"L3N4", "Lb15"}, {"L2M3", "Lb17"},  {"L2N4", "Lg1"}, {"L1N2", "Lg2"},
      {"L1N3", "Lg3"},  {"L1O3", "Lg4"},  {"L1O2", "Lg4'"},  {"L2N1", "Lg5"}, {"L2O4", "Lg6"},
      {"L2O1", "Lg8"},  {"L1N5", "Lg11"}, {"L2M1", "Ln"},    {"L3M1", "Ll"},  {"L3M3", "Ls"},
      {"L3M2", "Lt"},   {"L3N6", "LuI"},  {"L3N7", "LuII"},  {"L2N6", "Lv"},  {"M5N7", "Ma"},
      {"M5N6", "Ma2"},  {"M4N6", "Mb"},   {"M3N5", "Mg"},    {"M5N3", "Mz1"}, {"M4N2", "Mz2"}};
  return names;
}

double Xrl(double (*fn)(int, int, xrl_error**), int z, int item) {
  return XraylibOrZero(fn, z, item);
}

// Initial and final shell (0..) of an IUPAC name such as "L3M5"; -1 for the summed
// transitions (KO, L1N67, L3P45, ...) and for names beyond the shells of the database.
std::pair<int, int> Shells(const std::string& iupac) {
  static const std::regex pattern("^(K|[LMNOP][1-7])([K-Q][1-7])$");
  std::smatch m;
  if (!std::regex_match(iupac, m, pattern)) return {-1, -1};
  auto index = [](const std::string& shell) -> int {
    if (shell == "K") return 0;
    static const std::string letters = "LMNOPQ";
    static const std::array<int, 6> first = {1, 4, 9, 16, 23, 28};
    return first[letters.find(shell[0])] + (shell[1] - '1');
  };
  return {index(m[1]), index(m[2])};
}

// Family of an initial shell: 0 K, 1 L, 2 M, 3 N and beyond.
int Family(int shell) {
  return shell == 0 ? 0 : shell <= 3 ? 1 : shell <= 8 ? 2 : 3;
}

// Vacancies in the subshells of a family per ionisation of the atom: direct ionisation by
// electrons (Bethe: occupancy x ln U / (U E^2), at a beam energy of kBetheOvervoltage times
// the deepest edge of the family), then Coster-Kronig transfers down the family,
// n_j = sigma_j + sum over i < j of n_i f_ij.
std::array<double, kShellCount> Vacancies(int z) {
  std::array<double, kShellCount> n{};
  struct FamilyShells {
    int first, last;
  };
  static constexpr FamilyShells kFamilies[] = {{0, 0}, {1, 3}, {4, 8}};
  static const std::map<std::pair<int, int>, int> kTransitions = {
      {{1, 2}, FL12_TRANS}, {{1, 3}, FL13_TRANS}, {{2, 3}, FL23_TRANS}, {{4, 5}, FM12_TRANS},
      {{4, 6}, FM13_TRANS}, {{4, 7}, FM14_TRANS}, {{4, 8}, FM15_TRANS}, {{5, 6}, FM23_TRANS},
      {{5, 7}, FM24_TRANS}, {{5, 8}, FM25_TRANS}, {{6, 7}, FM34_TRANS}, {{6, 8}, FM35_TRANS},
      {{7, 8}, FM45_TRANS}};
  for (const auto& f : kFamilies) {
    const double deepest = Xrl(EdgeEnergy, z, f.first);
    if (deepest <= 0.0) continue;
    const double beam = kBetheOvervoltage * deepest;
    for (int j = f.first; j <= f.last; ++j) {
      const double edge = Xrl(EdgeEnergy, z, j);
      if (edge <= 0.0) continue;
      const double u = beam / edge;
      double electrons = Xrl(ElectronConfig, z, j);
      if (electrons <= 0.0) electrons = kFullShells[static_cast<std::size_t>(j)];
      n[j] = electrons * std::log(u) / (u * edge * edge);
      for (int i = f.first; i < j; ++i) {
        auto t = kTransitions.find({i, j});
        if (t != kTransitions.end()) n[j] += n[i] * Xrl(CosKronTransProb, z, t->second);
      }
    }
  }
  return n;
}

struct Line {
  std::string name;
  int family = 0;
  int initial = 0;  // initial subshell (xraylib shell code)
  double energyKev = 0.0;
  // n_i x omega_i x rate until Normalise(), then relative: strongest of the family 100.
  double intensity = 0.0;
  const char* reference = "XRL4";
};

// The main components of the six analytical lines of XLINE.DAT (Ka KL3, Kb KM3, La L3M5,
// Lb L2M4, Ma M5N7, Mb M4N6): the line stands for its analytical line where xraylib has an
// energy but no radiative rate (K lines of Es and Fm, M lines of the light lanthanides), so
// that XLINE.DAT and the database always agree.
bool MainComponent(const std::string& iupac) {
  return iupac == "KL3" || iupac == "KM3" || iupac == "L3M5" || iupac == "L2M4" ||
         iupac == "M5N7" || iupac == "M4N6";
}

// Emission lines of element z: the tabulated transitions with energy and radiative rate,
// intensity n_i x omega_i x rate (not yet normalised); main components without a rate are
// kept with intensity 0 for Borrow() to fill.
std::vector<Line> EmissionLines(int z) {
  std::vector<Line> lines;
  const auto vacancies = Vacancies(z);
  for (std::size_t code = 1; code <= kXraylibLineNames.size(); ++code) {
    const std::string iupac = kXraylibLineNames[code - 1];
    const auto [initial, final] = Shells(iupac);
    if (initial < 0 || initial >= kShellCount) continue;
    const int xrlCode = -static_cast<int>(code);
    const double energy = Xrl(LineEnergy, z, xrlCode);
    if (energy <= 0.0) continue;
    const double rate = Xrl(RadRate, z, xrlCode);
    // Es and Fm have radiative rates but no fluorescence yields: the nearest lighter
    // element's yield stands in.
    double yield = Xrl(FluorYield, z, initial);
    for (int lighter = z - 1; yield <= 0.0 && rate > 0.0 && lighter >= kFirstZ; --lighter)
      yield = Xrl(FluorYield, lighter, initial);
    Line line;
    auto siegbahn = SiegbahnNames().find(iupac);
    line.name = siegbahn != SiegbahnNames().end() ? siegbahn->second : iupac;
    line.family = Family(initial);
    line.initial = initial;
    line.energyKev = energy;
    line.intensity = vacancies[initial] * yield * rate;
    if (line.intensity <= 0.0) {
      if (!MainComponent(iupac)) continue;
      line.intensity = 0.0;
      line.reference = "XRL4I";
    }
    lines.push_back(line);
  }
  // A main component without a rate stands in only where its unresolved partner has none
  // either, as in XLINE.DAT (the partner alone gives the line's energy otherwise).
  static const std::map<std::string, std::string> kPartners = {
      {"Ka1", "Ka2"}, {"Kb1", "Kb3"}, {"La1", "La2"}, {"Ma", "Ma2"}};
  std::erase_if(lines, [&](const Line& l) {
    auto partner = kPartners.find(l.name);
    return l.intensity <= 0.0 && partner != kPartners.end() &&
           std::any_of(lines.begin(), lines.end(), [&](const Line& other) {
             return other.name == partner->second && other.intensity > 0.0;
           });
  });
  // Li and Be: valence-band K emission that xraylib does not tabulate; the energies of
  // XLINE.DAT (Bearden 1967).
  const bool hasK =
      std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.family == 0; });
  if (!hasK && z <= 4 && MacLineEnergyEv(z, 1) > 0.0)
    lines.push_back({"Ka", 0, 0, MacLineEnergyEv(z, 1) / 1000.0, 100.0, "BRD67"});
  return lines;
}

const Line* Find(const std::vector<Line>& lines, const std::string& name) {
  for (const Line& l : lines)
    if (l.name == name) return &l;
  return nullptr;
}

bool Rated(const Line* l) {
  return l != nullptr && l->reference == std::string("XRL4") && l->intensity > 0.0;
}

// A main component without a radiative rate takes its intensity from the nearest element
// that has one (the next heavier first), on this element's own scale: as a multiple of
// the strongest line from the same initial subshell that both elements have rates for
// (Ma of Nd = Mz1 of Nd x Ma/Mz1 of Pm or Sm). Where xraylib lacks a subshell's main
// transitions, its other rates share out the whole radiative decay between themselves
// (the Mz lines of Ce to Sm come out as strong as Ma otherwise); the neighbour's branching
// puts the main line back at its place in the family. Without a common line the family's
// relative value of the neighbour stands in.
void Borrow(std::vector<std::vector<Line>>& elements) {
  auto familyStrongest = [](const std::vector<Line>& lines, int family) {
    double strongest = 0.0;
    for (const Line& l : lines)
      if (l.family == family) strongest = std::max(strongest, l.intensity);
    return strongest;
  };
  std::vector<std::vector<Line>> filled = elements;
  for (int z = kFirstZ; z <= kLastZ; ++z) {
    const std::vector<Line>& own = elements[static_cast<std::size_t>(z)];
    for (Line& line : filled[static_cast<std::size_t>(z)]) {
      if (line.intensity > 0.0) continue;
      for (int d = 1; d <= kLastZ && line.intensity <= 0.0; ++d) {
        for (int other : {z + d, z - d}) {
          if (other < kFirstZ || other > kLastZ || line.intensity > 0.0) continue;
          const std::vector<Line>& near = elements[static_cast<std::size_t>(other)];
          const Line* main = Find(near, line.name);
          if (!Rated(main)) continue;
          const Line* reference = nullptr;  // the neighbour's strongest common line
          for (const Line& l : near) {
            if (l.initial != line.initial || !Rated(&l) || !Rated(Find(own, l.name))) continue;
            if (reference == nullptr || l.intensity > reference->intensity) reference = &l;
          }
          if (reference != nullptr) {
            line.intensity =
                Find(own, reference->name)->intensity * main->intensity / reference->intensity;
          } else {
            const double ownStrongest = familyStrongest(own, line.family);
            const double nearStrongest = familyStrongest(near, line.family);
            line.intensity = ownStrongest > 0.0 ? ownStrongest * main->intensity / nearStrongest
                                                : main->intensity;
          }
        }
      }
    }
  }
  elements = std::move(filled);
}

// Relative intensities: the strongest line of each family of each element 100.
void Normalise(std::vector<std::vector<Line>>& elements) {
  for (std::vector<Line>& lines : elements) {
    for (int family = 0; family <= 3; ++family) {
      double strongest = 0.0;
      for (const Line& l : lines)
        if (l.family == family) strongest = std::max(strongest, l.intensity);
      for (Line& l : lines)
        if (l.family == family && strongest > 0.0) l.intensity = 100.0 * l.intensity / strongest;
    }
  }
}

class Writer {
 public:
  explicit Writer(const std::string& path) {
    std::filesystem::remove(path);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail();
    exec("PRAGMA journal_mode=OFF");
    exec(
        "CREATE TABLE \"Xray\" ("
        "\"XrayAtomNum\" SMALLINT CHECK (\"XrayAtomNum\" BETWEEN -32768 AND 32767), "
        "\"XrayOrder\" SMALLINT CHECK (\"XrayOrder\" BETWEEN -32768 AND 32767), "
        "\"XraySymbol\" VARCHAR(2) CHECK (length(\"XraySymbol\") <= 2), "
        "\"XrayLine\" VARCHAR(8) CHECK (length(\"XrayLine\") <= 8), "
        "\"XrayAbsEdge\" VARCHAR(3) CHECK (length(\"XrayAbsEdge\") <= 3), "
        "\"XrayReference\" VARCHAR(5) CHECK (length(\"XrayReference\") <= 5), "
        "\"XrayLambda\" FLOAT, \"XrayEnergy\" FLOAT, \"XrayIntensity\" FLOAT)");
    exec("BEGIN");
    if (sqlite3_prepare_v2(db_, "INSERT INTO \"Xray\" VALUES (?,?,?,?,?,?,?,?,?)", -1, &insert_,
                           nullptr) != SQLITE_OK)
      fail();
  }
  ~Writer() {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }
  void row(int z, int order, const std::string& symbol, const std::string& line, bool edge,
           const char* reference, float lambda, float energy, float intensity) {
    std::string padded = line;
    padded.resize(8, ' ');
    sqlite3_bind_int(insert_, 1, z);
    sqlite3_bind_int(insert_, 2, order);
    sqlite3_bind_text(insert_, 3, symbol.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 4, padded.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 5, edge ? "ABS" : "", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert_, 6, reference, -1, SQLITE_STATIC);
    // Single fields hold the float's exact value, as the program's own writer does.
    sqlite3_bind_double(insert_, 7, lambda);
    sqlite3_bind_double(insert_, 8, energy);
    sqlite3_bind_double(insert_, 9, intensity);
    if (sqlite3_step(insert_) != SQLITE_DONE) fail();
    sqlite3_reset(insert_);
    ++rows_;
  }
  void finish() {
    // A covering index of the query's conditions: the count that sets the intensity
    // threshold reads the index alone, in wavelength order.
    exec(
        "CREATE INDEX \"Xray Lambdas\" ON \"Xray\" (\"XrayLambda\", \"XrayEnergy\", "
        "\"XrayIntensity\", \"XrayAbsEdge\")");
    exec("COMMIT");
  }
  int rows() const { return rows_; }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  }
  [[noreturn]] void fail() {
    throw GenError(std::string("XRAY.MDB: ") + (db_ ? sqlite3_errmsg(db_) : "cannot open"));
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  int rows_ = 0;
};

}  // namespace

void WriteXrayDatabase(const std::string& outDir) {
  std::vector<std::vector<Line>> elements(kLastZ + 1);
  for (int z = kFirstZ; z <= kLastZ; ++z) elements[static_cast<std::size_t>(z)] = EmissionLines(z);
  Borrow(elements);
  Normalise(elements);

  struct XrayRow {
    int z, order;
    std::string symbol, line;
    bool edge;
    const char* reference;
    float lambda, energy, intensity;
  };
  std::vector<XrayRow> rows;
  for (int z = kFirstZ; z <= kLastZ; ++z) {
    const std::string symbol = XraySymbol(z);
    for (const Line& line : elements[static_cast<std::size_t>(z)]) {
      const float intensity = static_cast<float>(line.intensity);
      if (!(intensity >= kSmallestListed)) continue;
      const double lambda1 = kHcKevAngstrom / line.energyKev;
      for (int order = 1; order <= kMaxOrder && lambda1 * order <= kMaxLambda; ++order) {
        const float lambda = static_cast<float>(lambda1 * order);
        const float energy = static_cast<float>(kHcKevAngstrom * order / lambda);
        rows.push_back(
            {z, order, symbol, line.name, false, line.reference, lambda, energy, intensity});
      }
    }
    // Absorption edges, in first order; an edge carries no emission intensity.
    for (int shell = 0; shell < kShellCount; ++shell) {
      const double edge = Xrl(EdgeEnergy, z, shell);
      if (edge <= 0.0 || kHcKevAngstrom / edge > kMaxLambda) continue;
      const float lambda = static_cast<float>(kHcKevAngstrom / edge);
      rows.push_back({z, 1, symbol, kShellNames[static_cast<std::size_t>(shell)], true, "XRL4",
                      lambda, static_cast<float>(kHcKevAngstrom / lambda), 0.0f});
    }
  }
  // The table in wavelength order: the list reads as a spectrum, and the rows of a narrow
  // window lie together in the file, so a query touches few pages.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const XrayRow& a, const XrayRow& b) { return a.lambda < b.lambda; });
  Writer out(outDir + "/" + kXrayDatabaseName);
  for (const XrayRow& r : rows)
    out.row(r.z, r.order, r.symbol, r.line, r.edge, r.reference, r.lambda, r.energy, r.intensity);
  out.finish();
  if (out.rows() < 10000) throw GenError("XRAY.MDB: too few rows");
}

}  // namespace korvant::mkdata
