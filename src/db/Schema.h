// The tables of a standard database file: field names, types and lengths, and the SQL
// that creates them. Field types follow the program's record widths: Integer is a 16-bit
// signed integer, Single a 32-bit float, Text(n) a text of at most n characters that
// accepts the empty string.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace korvant {

class Database;

enum class FieldType { Integer, Single, Text };

struct FieldSpec {
  const char* Name;
  FieldType Type;
  int Size = 0;  // Text: maximum characters
};

// Text field lengths.
inline constexpr int kNameLength = 64;
inline constexpr int kDescriptionLength = 255;
inline constexpr int kSymbolLength = 2;
inline constexpr int kTypeTagLength = 8;

// CREATE TABLE for the fields in order; each field's type and range is checked by the file
// itself (16-bit range, text length), so a foreign writer cannot store what we cannot read.
std::string CreateTableSql(const std::string& table, std::initializer_list<FieldSpec> fields);
std::string CreateTableSql(const std::string& table, std::span<const FieldSpec> fields);

// Create Standard, Element, Groups, Phase and ModalStd with their indexes ("Standard
// Numbers" unique, "Element Numbers", "Group Numbers"), in that order.
void CreateStandardTables(Database& db);

// What a standard database file lacks of those tables, one text per fault ("the column
// Standard.Names is missing", "the column Element.Percent is declared as TEXT where number
// belongs"): Standard and Element must be there, the modal tables when present must be
// whole. Empty for a usable file. A column read under a wrong name would otherwise read as
// a text literal, and a wrong type would read every value as 0.
std::vector<std::string> StandardSchemaProblems(Database& db);

// Create the File table and its dates table (creation and last-update dates of the File
// row, which SQLite does not keep by itself).
void CreateFileTables(Database& db);

// The current local date and time as the dates table keeps them ("YYYY-MM-DD HH:MM:SS").
std::string CurrentDateText();

}  // namespace korvant
