#include "xray/XrayLines.h"

#include <algorithm>
#include <filesystem>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/Sqlite.h"
#include "core/SqliteSchema.h"
#include "core/TextUtil.h"
#include "xray/ElementFiles.h"
#include "xray/XraySymbols.h"

namespace korvant {

namespace {

// The energy and wavelength limits shared by both statements: ?1 kilovolts, ?2 low, ?3 high.
const std::string kInRange =
    " FROM \"Xray\" WHERE \"XrayEnergy\" <= ?1 AND \"XrayLambda\" > ?2 AND \"XrayLambda\" < ?3";

// The columns the queries read, with the affinities the generated database gives them.
constexpr ColumnSpec kXrayColumns[] = {
    {"XrayAtomNum", ColumnAffinity::Integer}, {"XrayOrder", ColumnAffinity::Integer},
    {"XraySymbol", ColumnAffinity::Text},     {"XrayLine", ColumnAffinity::Text},
    {"XrayAbsEdge", ColumnAffinity::Text},    {"XrayReference", ColumnAffinity::Text},
    {"XrayLambda", ColumnAffinity::Real},     {"XrayEnergy", ColumnAffinity::Real},
    {"XrayIntensity", ColumnAffinity::Real}};

// A damaged or foreign X-ray database is refused by name rather than listing nothing: the
// table with every column, at least one line, and numbers in the number columns (a column's
// affinity alone lets a text that is not a number be stored there).
void CheckXrayTable(Database& db, const std::string& path) {
  std::string problems;
  for (const std::string& p : TableColumnProblems(db, "Xray", kXrayColumns))
    problems += (problems.empty() ? "" : "; ") + p;
  if (!problems.empty()) fault("The X-ray database " + path + " cannot be used: " + problems);
  Statement st = db.prepare(
      "SELECT COUNT(*), COALESCE(SUM(typeof(\"XrayLambda\") NOT IN ('real', 'integer') OR "
      "typeof(\"XrayEnergy\") NOT IN ('real', 'integer') OR "
      "typeof(\"XrayIntensity\") NOT IN ('real', 'integer')), 0) FROM \"Xray\"");
  st.step();
  if (st.columnInt64(0) == 0) fault("The X-ray database " + path + " holds no X-ray lines");
  if (const int64_t bad = st.columnInt64(1); bad > 0)
    fault("The X-ray database " + path + " cannot be used: " + std::to_string(bad) +
          " of its lines hold something other than a number in XrayLambda, XrayEnergy or "
          "XrayIntensity");
}

void BindRange(Statement& st, const XrayQuery& q) {
  // Single fields hold a float's exact value, so the settings' floats compare exactly: a
  // line whose wavelength is the start or stop value itself is not listed.
  st.bindSingle(1, q.KiloVolts, "XrayEnergy");
  st.bindSingle(2, std::min(q.Start, q.Stop), "XrayLambda");
  st.bindSingle(3, std::max(q.Start, q.Stop), "XrayLambda");
}

// The first number of a fixed-position piece of an entry.
float PieceNumber(const std::string& entry, std::size_t from, std::size_t length) {
  if (entry.size() < from) return 0.0f;
  return static_cast<float>(LeadingNumber(Trim(entry.substr(from - 1, length))));
}

}  // namespace

std::string XrayDatabasePath(const XrayEnv& env) {
  return (std::filesystem::path(env.ProgramPath) / kXrayDatabaseName).string();
}

XrayQueryResult XrayQueryDatabase(const std::string& path, const XrayQuery& query) {
  if (!std::filesystem::exists(path)) fault("File not found: " + path);
  Database db(path, OpenMode::ReadOnly);
  CheckXrayTable(db, path);

  // One pass over the index of the rows in range (rows below the minimum never count)
  // gives what the repeated queries of the doubling threshold would see: row, intensity
  // and edge flag. The rows of the final threshold are then read by their row numbers.
  struct Candidate {
    int64_t row;
    float intensity;
    bool edge;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(4096);
  {
    Statement st =
        db.prepare("SELECT rowid, \"XrayIntensity\", \"XrayAbsEdge\" = 'ABS'" + kInRange +
                   " AND (\"XrayIntensity\" >= ?4 OR \"XrayAbsEdge\" = 'ABS')");
    BindRange(st, query);
    st.bindSingle(4, query.MinimumIntensity, "XrayIntensity");
    while (st.step())
      candidates.push_back({st.columnInt64(0), st.columnSingle(1), st.columnInt64(2) != 0});
  }
  auto listed = [&](const Candidate& c, float threshold) {
    return (query.Edges && c.edge) || c.intensity >= threshold;
  };
  // Rows listed at the thresholds min, 2 min, 4 min, ... (each doubling of a float is exact):
  // the edges when shown, and the other rows by the highest threshold they reach.
  float largest = 0.0f;
  for (const Candidate& c : candidates) largest = std::max(largest, c.intensity);
  std::vector<float> steps{query.MinimumIntensity};
  while (steps.back() > 0.0f && steps.back() <= largest) steps.push_back(steps.back() * 2.0f);
  std::vector<std::ptrdiff_t> reaching(steps.size() + 1, 0);  // rows whose highest step is k
  std::ptrdiff_t edges = 0;
  for (const Candidate& c : candidates) {
    if (query.Edges && c.edge) {
      ++edges;
      continue;
    }
    const auto k = std::upper_bound(steps.begin(), steps.end(), c.intensity) - steps.begin();
    if (k > 0) ++reaching[static_cast<std::size_t>(k - 1)];
  }
  std::ptrdiff_t count = edges;
  for (std::ptrdiff_t n : reaching) count += n;  // at the minimum

  XrayQueryResult result;
  float threshold = query.MinimumIntensity;
  bool capped = false;
  for (std::size_t k = 0; count >= kXrayListCap; ++k) {
    if (threshold > largest || threshold <= 0.0f) {
      capped = true;  // the edges alone fill the list
      break;
    }
    count -= reaching[k];
    threshold *= 2.0f;
  }
  result.Threshold = threshold;

  std::vector<int64_t> rows;
  for (const Candidate& c : candidates)
    if (listed(c, threshold)) rows.push_back(c.row);
  std::sort(rows.begin(), rows.end());  // table order
  if (capped) rows.resize(kXrayListCap - 1);

  Statement st = db.prepare(
      "SELECT \"XrayAtomNum\", \"XrayOrder\", \"XraySymbol\", \"XrayLine\", \"XrayAbsEdge\", "
      "\"XrayReference\", \"XrayLambda\", \"XrayEnergy\", \"XrayIntensity\" FROM \"Xray\" "
      "WHERE rowid = ?1");
  for (int64_t row : rows) {
    st.bindInt64(1, row);
    if (!st.step()) fault("Row " + std::to_string(row) + " vanished from " + path);
    XrayRow r;
    r.AtomNum = st.columnInt16(0, "XrayAtomNum");
    r.Order = st.columnInt16(1, "XrayOrder");
    r.Symbol = st.columnText(2);
    r.Line = st.columnText(3);
    r.AbsEdge = st.columnText(4);
    r.Reference = st.columnText(5);
    r.Lambda = st.columnSingle(6);
    r.Energy = st.columnSingle(7);
    r.Intensity = st.columnSingle(8);
    result.Rows.push_back(std::move(r));
    st.reset();
  }
  return result;
}

std::optional<XrayQueryResult> XrayLoadRows(const XrayEnv& env, const XrayQuery& query) {
  return guard(env.Out, "XrayLoadDatabase", [&]() -> std::optional<XrayQueryResult> {
    return XrayQueryDatabase(XrayDatabasePath(env), query);
  });
}

std::string XrayListEntry(const XrayRow& row) {
  std::string symbol = row.Symbol, line = row.Line;
  symbol.resize(2, ' ');
  line.resize(8, ' ');
  std::string order = "    ";
  if (row.Order > 1 && row.Order <= static_cast<int>(kXrayOrderNames.size())) {
    order = kXrayOrderNames[static_cast<std::size_t>(row.Order - 1)];
    order.resize(4, ' ');
  }
  return symbol + " " + line + " " + order + "\t" + AutoFormatColumn(row.Lambda) + " " +
         AutoFormatColumn(row.Energy) + " " + AutoFormatColumn(row.Intensity) + " " +
         FormatText(row.AbsEdge, kAlign3) + "\t" + row.Reference;
}

std::optional<XrayEntryFields> XrayParseEntry(const std::string& entry) {
  if (entry.size() < 47) return std::nullopt;
  XrayEntryFields f;
  f.Symbol = Trim(entry.substr(0, 2));
  f.Line = Trim(entry.substr(3, 8));
  const std::string order = Trim(entry.substr(12, 4));
  if (!order.empty()) {
    const auto name = std::find_if(kXrayOrderNames.begin(), kXrayOrderNames.end(),
                                   [&](const char* n) { return order == n; });
    if (name == kXrayOrderNames.end()) return std::nullopt;
    f.Order = static_cast<int>(name - kXrayOrderNames.begin()) + 1;
  }
  f.Lambda = PieceNumber(entry, 18, 8);
  f.Energy = PieceNumber(entry, 27, 8);
  f.Intensity = PieceNumber(entry, 36, 8);
  f.Edge = Trim(entry.substr(44, 3)) == "ABS";
  return f;
}

}  // namespace korvant
