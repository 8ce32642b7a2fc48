#include "Empirical.h"

#include "SourceTable.h"
#include "XrayData.h"

namespace korvant::mkdata {

namespace {

bool IsElement(const std::vector<ElementDefaults>& elements, const std::string& symbol) {
  for (const ElementDefaults& e : elements)
    if (e.symbol == symbol) return true;
  return false;
}

bool IsLine(const std::string& symbol) {
  for (const char* s : kXrayLineNames)
    if (symbol == s) return true;
  return false;
}

// Every row: `fields` items, the emitter symbol, its line and the absorber (matrix) symbol
// at the given positions, and a positive coefficient at `valueField`.
void CheckRecords(const std::vector<ElementDefaults>& elements, const std::string& path,
                  std::size_t fields, std::size_t emitter, std::size_t absorber,
                  std::size_t valueField) {
  for (const Row& row : ReadRows(path, false)) {
    if (row.fields.size() != fields)
      throw RowError(path, row, "expected " + std::to_string(fields) + " fields");
    if (!IsElement(elements, row.fields[emitter]) || !IsElement(elements, row.fields[absorber]) ||
        !IsLine(row.fields[emitter + 1]))
      throw RowError(path, row, "bad element or line symbol");
    if (!(NumberField(path, row, valueField) > 0.0))
      throw RowError(path, row, "coefficient must be positive");
  }
}

}  // namespace

void WriteEmpiricalFiles(const std::vector<ElementDefaults>& elements, const std::string& tablesDir,
                         const std::string& outDir) {
  // EMPMAC.DAT and EMPAPF.DAT: emitter, line, absorber, value, comment.
  CheckRecords(elements, tablesDir + "/EMPMAC.DAT", 5, 0, 2, 3);
  CheckRecords(elements, tablesDir + "/EMPAPF.DAT", 5, 0, 2, 3);
  // EMPFAC.DAT: take-off, kilovolts, fit type, emitter, line, matrix, three coefficients,
  // comment.
  CheckRecords(elements, tablesDir + "/EMPFAC.DAT", 10, 3, 5, 6);
  for (const char* name : {"EMPMAC.DAT", "EMPAPF.DAT", "EMPFAC.DAT", "EMPPHA.DAT"})
    CopyTextFile(tablesDir + "/" + name, outDir + "/" + name);
}

}  // namespace korvant::mkdata
