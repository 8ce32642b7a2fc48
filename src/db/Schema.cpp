#include "db/Schema.h"

#include <ctime>

#include "core/Sqlite.h"

namespace korvant {

std::string CreateTableSql(const std::string& table, std::initializer_list<FieldSpec> fields) {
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

void CreateStandardTables(Database& db) {
  using T = FieldType;
  db.exec(CreateTableSql("Standard", {{"Numbers", T::Integer},
                                      {"Names", T::Text, kNameLength},
                                      {"Descriptions", T::Text, kDescriptionLength},
                                      {"DisplayAsOxideFlags", T::Integer}}));
  db.exec("CREATE UNIQUE INDEX \"Standard Numbers\" ON \"Standard\" (\"Numbers\")");
  db.exec(CreateTableSql("Element", {{"Number", T::Integer},
                                     {"Symbol", T::Text, kSymbolLength},
                                     {"Percent", T::Single},
                                     {"NumCat", T::Integer},
                                     {"NumOxd", T::Integer}}));
  db.exec("CREATE INDEX \"Element Numbers\" ON \"Element\" (\"Number\")");
  db.exec(CreateTableSql("Groups", {{"GroupNumbers", T::Integer},
                                    {"GroupNames", T::Text, kNameLength},
                                    {"NumberofPhases", T::Integer},
                                    {"MinimumTotals", T::Single},
                                    {"DoEndMembers", T::Integer},
                                    {"NormalizeFlags", T::Integer},
                                    {"WeightFlags", T::Integer}}));
  db.exec("CREATE INDEX \"Group Numbers\" ON \"Groups\" (\"GroupNumbers\")");
  db.exec(CreateTableSql("Phase", {{"PhaseToRow", T::Integer},
                                   {"PhaseOrder", T::Integer},
                                   {"PhaseNames", T::Text, kNameLength},
                                   {"NumberofStandards", T::Integer},
                                   {"MinimumVectors", T::Single},
                                   {"EndMemberNumbers", T::Integer}}));
  db.exec(CreateTableSql("ModalStd", {{"StdToRow", T::Integer},
                                      {"PhaseOrder", T::Integer},
                                      {"StdOrder", T::Integer},
                                      {"Numbers", T::Integer}}));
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
