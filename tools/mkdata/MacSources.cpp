/*
 * Loads three sets of photon cross-section tables into memory and interpolates them by element and
 * energy. The Elam and Chantler tables come from an SQLite file whose columns hold JSON number
 * arrays, the Henke tables from one text file per element. Each constructor reads everything,
 * throws std::runtime_error on malformed data, and stores logarithms in a vector indexed by z - 1
 * after removing rows that break the energy order. The lookups are const, rely on that ascending
 * order for their binary searches, and return 0 where an element or energy is not covered.
 */
#include "MacSources.h"

#include <sqlite3.h>
#include <xraylib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace korvant {

namespace {

// 2 r_e h c N_A in cm^2 eV / mol: mu/rho = kHenkeFactor * f2 / (A * E[eV]) (Henke et al.
// 1993, eq. for the photoabsorption cross section mu_a = 2 r_e lambda f2). CODATA 2018:
// r_e = 2.8179403262e-13 cm, h c = 1.239841984e-4 eV cm, N_A = 6.02214076e23 /mol.
constexpr double kHenkeFactor = 2.0 * 2.8179403262e-13 * 1.239841984e-4 * 6.02214076e23;

// These bounds match the 100 entries of each elements_ vector, so a z that passes can be used as
// index z - 1.
bool ValidZ(int z) {
  return z >= 1 && z <= 100;
}

bool IsJsonBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Runs one SELECT on the read-only database and hands every row to `row`.
void ForEachRow(const std::string& path, const char* sql,
                const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3* db = nullptr;
  // A failed open can still leave a handle that carries the error message and has to be closed.
  // The handle is null only when SQLite could not allocate it, and closing null does nothing.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("Cannot open " + path + ": " + text);
  }
  sqlite3_stmt* statement = nullptr;
  std::string failure;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close below; the exception
    // is thrown only after both handles are released.
    failure = sqlite3_errmsg(db);
  } else {
    try {
      int rc;
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
      // Rows read before an error have already been passed to the callback, so a caller may hold
      // partial data when this function throws.
      if (rc != SQLITE_DONE) failure = sqlite3_errmsg(db);
    } catch (...) {
      // The callbacks throw on malformed arrays; without this handler the statement and the
      // connection would leak.
      sqlite3_finalize(statement);
      sqlite3_close(db);
      throw;
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  if (!failure.empty()) throw std::runtime_error("Reading " + path + ": " + failure);
}

// Rows whose first column is an atomic number 1..100.
void ForEachElementRow(const std::string& path, const char* sql,
                       const std::function<void(int z, sqlite3_stmt*)>& row) {
  ForEachRow(path, sql, [&](sqlite3_stmt* statement) {
    const int z = sqlite3_column_int(statement, 0);
    // Other atomic numbers are skipped silently; a NULL in the first column reads as 0 and is
    // skipped as well.
    if (ValidZ(z)) row(z, statement);
  });
}

// Copies the text because SQLite's pointer does not outlive the current row. NULL becomes an empty
// string, which ParseJsonNumberArray then rejects for lack of an opening bracket.
std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

// A few source rows stand out of energy order (Elam Cm: a 4000 eV row with an above-edge
// value after its 4009 eV M5 edge; Henke Si: two rows at the K edge). Such a row is left out,
// so the rows around it interpolate as they do elsewhere. A repeated energy is kept: it is an
// absorption edge, below then above.
void DropOutOfOrder(std::vector<double>& key, std::vector<std::vector<double>*> others) {
  // Compacts all columns in place; kept never exceeds i, so no unread row is overwritten. Each row
  // is compared with the last one kept: keys 1, 3, 2, 4 become 1, 3, 4. The other columns must be
  // at least as long as key.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (kept > 0 && key[i] < key[kept - 1]) continue;
    key[kept] = key[i];
    for (auto* values : others) (*values)[kept] = (*values)[i];
    ++kept;
  }
  key.resize(kept);
  for (auto* values : others) values->resize(kept);
}

// Linear interpolation of ln y against ln E; an energy exactly on a repeated (edge) energy
// takes the value above the edge. 0 outside the tabulated range.
double LogLogInterpolate(const std::vector<double>& lnE, const std::vector<double>& lnY,
                         double energyEv) {
  if (lnE.size() < 2 || !(energyEv > 0.0)) return 0.0;
  double x = std::log(energyEv);
  if (x < lnE.front() || x > lnE.back()) return 0.0;
  // The first key above x becomes hi, so on a repeated energy lo is the second copy, the value
  // above the edge. With energies 100, 100, 400 and values 2, 8, 2, a lookup at 100 gives 8, and
  // one at 200 lies halfway in ln E and gives 4.
  auto hiIt = std::upper_bound(lnE.begin(), lnE.end(), x);
  // Reached only when x equals the last key, where there is no upper neighbour to interpolate
  // towards.
  if (hiIt == lnE.end()) return std::exp(lnY.back());
  std::size_t hi = static_cast<std::size_t>(hiIt - lnE.begin());
  std::size_t lo = hi - 1;
  double t = (x - lnE[lo]) / (lnE[hi] - lnE[lo]);
  return std::exp(lnY[lo] + t * (lnY[hi] - lnY[lo]));
}

}  // namespace

// xraylib allocates the returned string, so it is copied and then released with xrlFree. A failed
// lookup gives an empty string rather than an exception.
std::string ElementSymbol(int z) {
  xrl_error* error = nullptr;
  char* symbol = AtomicNumberToSymbol(z, &error);
  if (error != nullptr) xrl_error_free(error);
  std::string result = symbol != nullptr ? symbol : "";
  if (symbol != nullptr) xrlFree(symbol);
  return result;
}

// Accepts exactly one flat array of finite numbers with optional blanks around the tokens; "[]"
// gives an empty vector. Whatever follows the closing bracket, other than blanks, is an error.
std::vector<double> ParseJsonNumberArray(const std::string& text, const std::string& what) {
  std::vector<double> values;
  std::size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < text.size() && IsJsonBlank(text[pos])) ++pos;
  };
  // Builds the exception from pos at the moment of failure, counted from 1. For "[1,]" the number
  // after the comma is missing and character 4 is reported.
  auto bad = [&]() -> std::runtime_error {
    return std::runtime_error("Malformed number array in " + what + " at character " +
                              std::to_string(pos + 1));
  };
  skipBlanks();
  if (pos >= text.size() || text[pos] != '[') throw bad();
  ++pos;
  skipBlanks();
  if (pos < text.size() && text[pos] == ']') {
    ++pos;
  } else {
    while (true) {
      skipBlanks();
      double value = 0.0;
      const char* first = text.data() + pos;
      const char* last = text.data() + text.size();
      auto [end, ec] = std::from_chars(first, last, value);
      // from_chars also accepts "inf" and "nan", which the isfinite test turns away.
      if (ec != std::errc() || !std::isfinite(value)) throw bad();
      values.push_back(value);
      pos = static_cast<std::size_t>(end - text.data());
      skipBlanks();
      if (pos >= text.size()) throw bad();
      if (text[pos] == ']') {
        ++pos;
        break;
      }
      if (text[pos] != ',') throw bad();
      ++pos;
    }
  }
  skipBlanks();
  if (pos != text.size()) throw bad();
  return values;
}

// Elam's cubic spline in ln-ln form, as the tables are meant to be evaluated (Elam, Ravel &
// Sieber 2002; the Numerical Recipes "splint" form with tabulated second derivatives).
double ElamTables::Spline::at(double energyEv) const {
  if (lnE.size() < 2 || !(energyEv > 0.0)) return 0.0;
  double x = std::log(energyEv);
  if (x < lnE.front() || x > lnE.back()) return 0.0;
  auto loIt = std::lower_bound(lnE.begin(), lnE.end(), x);
  // The two searches differ only when x is itself a tabulated energy. Returning here also covers x
  // equal to the last key, for which hi would point past the end. Below this point x lies strictly
  // between two neighbouring keys, so h is positive and no edge is crossed.
  auto hiIt = std::upper_bound(lnE.begin(), lnE.end(), x);
  // On a tabulated energy: its value (above the edge for a repeated edge energy).
  if (hiIt != loIt) return std::exp(lnValue[static_cast<std::size_t>(hiIt - lnE.begin()) - 1]);
  std::size_t hi = static_cast<std::size_t>(hiIt - lnE.begin());
  std::size_t lo = hi - 1;
  double h = lnE[hi] - lnE[lo];
  double a = (lnE[hi] - x) / h;
  double b = (x - lnE[lo]) / h;
  // Linear interpolation plus a curvature term that vanishes at both ends. Midway a = b = 0.5,
  // each cubic factor is -0.375, and the correction is -h * h / 16 times the sum of the two second
  // derivatives.
  double y = a * lnValue[lo] + b * lnValue[hi] +
             (h * h / 6.0) * ((a * a * a - a) * second[lo] + (b * b * b - b) * second[hi]);
  return std::exp(y);
}

ElamTables::ElamTables(const std::string& sqlitePath) : elements_(100) {
  // Column 1 holds the energies, firstColumn the values and the next column their second
  // derivatives, so the indices depend on the column order in the SELECT statements. Values arrive
  // as logarithms and are stored unchanged. Every spline parses its own copy of the energies
  // because DropOutOfOrder trims it together with its values.
  auto load = [&](sqlite3_stmt* row, int firstColumn, const std::string& what, Spline& spline) {
    spline.lnE = ParseJsonNumberArray(ColumnText(row, 1), what + " energies");
    spline.lnValue = ParseJsonNumberArray(ColumnText(row, firstColumn), what);
    spline.second = ParseJsonNumberArray(ColumnText(row, firstColumn + 1), what + " spline");
    if (spline.lnValue.size() != spline.lnE.size() || spline.second.size() != spline.lnE.size())
      throw std::runtime_error("Array lengths differ in " + what);
    DropOutOfOrder(spline.lnE, {&spline.lnValue, &spline.second});
  };
  ForEachElementRow(sqlitePath,
                    "SELECT e.atomic_number, p.log_energy, p.log_photoabsorption, "
                    "p.log_photoabsorption_spline FROM photoabsorption p "
                    "JOIN elements e ON e.element = p.element ORDER BY e.atomic_number",
                    [&](int z, sqlite3_stmt* row) {
                      load(row, 2, "Elam photoabsorption Z=" + std::to_string(z),
                           elements_[z - 1].photo);
                    });
  ForEachElementRow(sqlitePath,
                    "SELECT e.atomic_number, s.log_energy, s.log_coherent_scatter, "
                    "s.log_coherent_scatter_spline, s.log_incoherent_scatter, "
                    "s.log_incoherent_scatter_spline FROM scattering s "
                    "JOIN elements e ON e.element = s.element ORDER BY e.atomic_number",
                    [&](int z, sqlite3_stmt* row) {
                      std::string name = " scattering Z=" + std::to_string(z);
                      load(row, 2, "Elam coherent" + name, elements_[z - 1].coherent);
                      load(row, 4, "Elam incoherent" + name, elements_[z - 1].incoherent);
                    });
  // A query that returns no rows is not an error in itself, so iron serves as a probe for all
  // three tables. Other elements may be absent and then evaluate to 0.
  if (!has(26)) throw std::runtime_error("No Elam cross sections in " + sqlitePath);
}

// Requires all three tables, so photo also returns 0 for an element that has photoabsorption data
// but no scattering data.
bool ElamTables::has(int z) const {
  if (!ValidZ(z)) return false;
  const Element& e = elements_[z - 1];
  return !e.photo.lnE.empty() && !e.coherent.lnE.empty() && !e.incoherent.lnE.empty();
}

double ElamTables::photo(int z, double energyEv) const {
  return has(z) ? elements_[z - 1].photo.at(energyEv) : 0.0;
}
double ElamTables::coherent(int z, double energyEv) const {
  return has(z) ? elements_[z - 1].coherent.at(energyEv) : 0.0;
}
double ElamTables::incoherent(int z, double energyEv) const {
  return has(z) ? elements_[z - 1].incoherent.at(energyEv) : 0.0;
}

double ElamTables::total(int z, double energyEv) const {
  double p = photo(z, energyEv);
  double c = coherent(z, energyEv);
  double i = incoherent(z, energyEv);
  // All three parts or nothing: a partial sum is no attenuation coefficient.
  if (p <= 0.0 || c <= 0.0 || i <= 0.0) return 0.0;
  return p + c + i;
}

ChantlerTables::ChantlerTables(const std::string& sqlitePath) : elements_(100) {
  ForEachElementRow(sqlitePath,
                    "SELECT e.atomic_number, c.energy, c.mu_total FROM Chantler c "
                    "JOIN elements e ON e.element = c.element ORDER BY e.atomic_number",
                    [&](int z, sqlite3_stmt* row) {
                      std::string what = "Chantler Z=" + std::to_string(z);
                      std::vector<double> energy = ParseJsonNumberArray(ColumnText(row, 1), what);
                      std::vector<double> mu = ParseJsonNumberArray(ColumnText(row, 2), what);
                      if (energy.size() != mu.size())
                        throw std::runtime_error("Array lengths differ in " + what);
                      Element& element = elements_[z - 1];
                      for (std::size_t i = 0; i < energy.size(); ++i) {
                        // Energy and coefficient are skipped as a pair, which avoids the logarithm
                        // of zero or a negative number and keeps both vectors aligned.
                        if (energy[i] <= 0.0 || mu[i] <= 0.0) continue;
                        element.lnE.push_back(std::log(energy[i]));
                        element.lnMu.push_back(std::log(mu[i]));
                      }
                      DropOutOfOrder(element.lnE, {&element.lnMu});
                    });
  if (elements_[25].lnE.empty()) throw std::runtime_error("No Chantler table in " + sqlitePath);
}

double ChantlerTables::total(int z, double energyEv) const {
  if (!ValidZ(z)) return 0.0;
  return LogLogInterpolate(elements_[z - 1].lnE, elements_[z - 1].lnMu, energyEv);
}

// Needs a readable file and a positive weight for each of the 92 elements, and throws at the first
// one lacking. atomicWeights is ordered by atomic number from Z = 1. Entries for Z = 93 to 100
// stay empty, so photo returns 0 for them.
HenkeTables::HenkeTables(const std::string& directory, const std::vector<double>& atomicWeights)
    : elements_(100) {
  // Henke et al. (1993) tabulate Z = 1..92.
  for (int z = 1; z <= 92; ++z) {
    std::string symbol = ElementSymbol(z);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    // Iron's file name becomes "fe.nff".
    for (char& c : symbol) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string path = directory + "/" + symbol + ".nff";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("Cannot open " + path);
    Element& element = elements_[z - 1];
    element.atomicWeight = static_cast<std::size_t>(z) <= atomicWeights.size()
                               ? atomicWeights[static_cast<std::size_t>(z - 1)]
                               : 0.0;
    if (!(element.atomicWeight > 0.0))
      throw std::runtime_error("No atomic weight for Z=" + std::to_string(z));
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
      ++lineNumber;
      if (lineNumber == 1) continue;  // column captions
      std::istringstream fields(line);
      std::string energyText, f1Text, f2Text;
      if (!(fields >> energyText)) continue;  // blank line
      // f1 is read only to reach the third column; its text is never converted or checked.
      if (!(fields >> f1Text >> f2Text))
        throw std::runtime_error("Short line " + std::to_string(lineNumber) + " in " + path);
      double energy = 0.0, f2 = 0.0;
      auto parse = [&](const std::string& text, double& value) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole field must be consumed, so a number with trailing characters is an error
        // instead of being cut short.
        if (ec != std::errc() || end != text.data() + text.size())
          throw std::runtime_error("Bad number \"" + text + "\" in " + path + ", line " +
                                   std::to_string(lineNumber));
      };
      parse(energyText, energy);
      parse(f2Text, f2);
      if (energy <= 0.0 || f2 <= 0.0) continue;
      element.lnE.push_back(std::log(energy));
      element.lnF2.push_back(std::log(f2));
    }
    // LogLogInterpolate needs at least two points and would otherwise return 0 at every energy.
    if (element.lnE.size() < 2) throw std::runtime_error("No data in " + path);
    DropOutOfOrder(element.lnE, {&element.lnF2});
  }
}

double HenkeTables::photo(int z, double energyEv) const {
  if (!ValidZ(z)) return 0.0;
  const Element& element = elements_[z - 1];
  double f2 = LogLogInterpolate(element.lnE, element.lnF2, energyEv);
  // Leaves before the division when the element has no table or the energy is outside it.
  // Otherwise, with f2 = 10, A = 50 and E = 1000 eV, the result is about 4.208e7 * 10 / 50000 =
  // 8416 cm^2/g.
  if (f2 <= 0.0) return 0.0;
  return kHenkeFactor * f2 / (element.atomicWeight * energyEv);
}

}  // namespace korvant
