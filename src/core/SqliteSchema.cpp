#include "core/SqliteSchema.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/Sqlite.h"

namespace korvant {

namespace {

const char* AffinityName(ColumnAffinity affinity) {
  switch (affinity) {
    case ColumnAffinity::Integer:
      return "integer";
    case ColumnAffinity::Real:
      return "number";
    case ColumnAffinity::Text:
      return "text";
    case ColumnAffinity::Other:
      break;
  }
  return "other";
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

ColumnAffinity AffinityOf(std::string declared) {
  for (char& c : declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto has = [&](const char* part) { return declared.find(part) != std::string::npos; };
  if (has("INT")) return ColumnAffinity::Integer;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return ColumnAffinity::Text;
  if (has("REAL") || has("FLOA") || has("DOUB")) return ColumnAffinity::Real;
  return ColumnAffinity::Other;
}

std::vector<std::string> TableColumnProblems(Database& db, std::string_view table,
                                             std::span<const ColumnSpec> columns) {
  const std::string name(table);
  if (!db.tableExists(name)) return {"the table " + name + " is missing"};
  std::vector<std::pair<std::string, std::string>> present;  // name, declared type
  Statement info = db.prepare("SELECT \"name\", \"type\" FROM pragma_table_info(?)");
  info.bindText(1, name);
  while (info.step()) present.emplace_back(info.columnText(0), info.columnText(1));
  std::vector<std::string> problems;
  for (const ColumnSpec& c : columns) {
    const auto found = std::find_if(present.begin(), present.end(),
                                    [&](const auto& p) { return SameName(p.first, c.Name); });
    const std::string column = "the column " + name + "." + c.Name;
    if (found == present.end())
      problems.push_back(column + " is missing");
    else if (AffinityOf(found->second) != c.Affinity)
      problems.push_back(
          column + " is declared " +
          (found->second.empty() ? std::string("without a type") : "as " + found->second) +
          " where " + AffinityName(c.Affinity) + " belongs");
  }
  return problems;
}

}  // namespace korvant
