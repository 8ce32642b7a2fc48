#include "db/Schema.h"

#include <ctime>
#include <string_view>
#include <utility>

#include "core/Sqlite.h"
#include "core/SqliteSchema.h"

namespace korvant {

namespace {

using T = FieldType;

constexpr FieldSpec kStandardFields[] = {{"Numbers", T::Integer},
                                         {"Names", T::Text, kNameLength},
                                         {"Descriptions", T::Text, kDescriptionLength},
                                         {"DisplayAsOxideFlags", T::Integer}};
constexpr FieldSpec kElementFields[] = {{"Number", T::Integer},
                                        {"Symbol", T::Text, kSymbolLength},
                                        {"Percent", T::Single},
                                        {"NumCat", T::Integer},
                                        {"NumOxd", T::Integer}};
constexpr FieldSpec kGroupsFields[] = {
    {"GroupNumbers", T::Integer},   {"GroupNames", T::Text, kNameLength},
    {"NumberofPhases", T::Integer}, {"MinimumTotals", T::Single},
    {"DoEndMembers", T::Integer},   {"NormalizeFlags", T::Integer},
    {"WeightFlags", T::Integer}};
constexpr FieldSpec kPhaseFields[] = {
    {"PhaseToRow", T::Integer},           {"PhaseOrder", T::Integer},
    {"PhaseNames", T::Text, kNameLength}, {"NumberofStandards", T::Integer},
    {"MinimumVectors", T::Single},        {"EndMemberNumbers", T::Integer}};
constexpr FieldSpec kModalStdFields[] = {{"StdToRow", T::Integer},
                                         {"PhaseOrder", T::Integer},
                                         {"StdOrder", T::Integer},
                                         {"Numbers", T::Integer}};

struct TableSpec {
  const char* Name;
  std::span<const FieldSpec> Fields;
  bool Required;  // the standards' tables; the modal tables may be missing in older files
};

constexpr TableSpec kStandardTables[] = {{"Standard", kStandardFields, true},
                                         {"Element", kElementFields, true},
                                         {"Groups", kGroupsFields, false},
                                         {"Phase", kPhaseFields, false},
                                         {"ModalStd", kModalStdFields, false}};

ColumnAffinity AffinityFor(FieldType type) {
  return type == T::Integer  ? ColumnAffinity::Integer
         : type == T::Single ? ColumnAffinity::Real
                             : ColumnAffinity::Text;
}

}  // namespace

std::string CreateTableSql(const std::string& table, std::span<const FieldSpec> fields) {
  std::string sql = "CREATE TABLE \"" + table + "\" (";
  bool first = true;
  for (const FieldSpec& f : fields) {
    const std::string q = std::string("\"") + f.Name + "\"";
    if (!first) sql += ", ";
    first = false;
    switch (f.Type) {
      case FieldType::Integer:
        sql += q + " SMALLINT CHECK (" + q + " BETWEEN -32768 AND 32767)";
        break;
      case FieldType::Single:
        sql += q + " FLOAT";
        break;
      case FieldType::Text:
        sql += q + " VARCHAR(" + std::to_string(f.Size) + ") CHECK (length(" + q +
               ") <= " + std::to_string(f.Size) + ")";
        break;
    }
  }
  return sql + ")";
}

std::string CreateTableSql(const std::string& table, std::initializer_list<FieldSpec> fields) {
  return CreateTableSql(table, std::span<const FieldSpec>(fields.begin(), fields.size()));
}

void CreateStandardTables(Database& db) {
  for (const TableSpec& t : kStandardTables) {
    db.exec(CreateTableSql(t.Name, t.Fields));
    if (std::string_view(t.Name) == "Standard")
      db.exec("CREATE UNIQUE INDEX \"Standard Numbers\" ON \"Standard\" (\"Numbers\")");
    if (std::string_view(t.Name) == "Element")
      db.exec("CREATE INDEX \"Element Numbers\" ON \"Element\" (\"Number\")");
    if (std::string_view(t.Name) == "Groups")
      db.exec("CREATE INDEX \"Group Numbers\" ON \"Groups\" (\"GroupNumbers\")");
  }
}

std::vector<std::string> StandardSchemaProblems(Database& db) {
  std::vector<std::string> problems;
  for (const TableSpec& t : kStandardTables) {
    if (!t.Required && !db.tableExists(t.Name)) continue;
    std::vector<ColumnSpec> columns;
    for (const FieldSpec& f : t.Fields) columns.push_back({f.Name, AffinityFor(f.Type)});
    for (std::string& p : TableColumnProblems(db, t.Name, columns))
      problems.push_back(std::move(p));
  }
  return problems;
}

void CreateFileTables(Database& db) {
  using T = FieldType;
  db.exec(CreateTableSql("File", {{"Type", T::Text, kTypeTagLength},
                                  {"Version", T::Single},
                                  {"Title", T::Text, kNameLength},
                                  {"User", T::Text, kNameLength},
                                  {"Description", T::Text, kDescriptionLength},
                                  {"Custom1", T::Text, kNameLength},
                                  {"Custom2", T::Text, kNameLength},
                                  {"Custom3", T::Text, kNameLength}}));
  db.exec("CREATE TABLE \"FileDates\" (\"DateCreated\" TEXT, \"LastUpdated\" TEXT)");
}

std::string CurrentDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

}  // namespace korvant
