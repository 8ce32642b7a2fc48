// The check of a table's columns against what the program reads from it: a file written by
// another program (or an older one) with a column renamed or retyped would otherwise read
// every value of that column as a text literal or 0 without a word.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvant {

class Database;

// SQLite's type affinity of a declared column type, as its rules give it: INT anywhere in the
// declaration is Integer; CHAR, CLOB or TEXT is Text; REAL, FLOA or DOUB is Real.
enum class ColumnAffinity { Integer, Real, Text, Other };

struct ColumnSpec {
  const char* Name;
  ColumnAffinity Affinity;
};

ColumnAffinity AffinityOf(std::string declared);

// One text per fault of table in db: "the table T is missing", "the column T.C is missing",
// "the column T.C is declared as TEXT where number belongs". Column names compare as SQLite
// compares them, without regard to ASCII case. Empty for a table the program can read.
std::vector<std::string> TableColumnProblems(Database& db, std::string_view table,
                                             std::span<const ColumnSpec> columns);

}  // namespace korvant
