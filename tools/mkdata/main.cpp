// mkdata: writes the physical data files of the program folder from xraylib, the
// published compilations named in docs/data-sources.md and the hand-written tables of
// data/tables. Usage: mkdata TABLES_DIR OUTPUT_DIR; mkdata --check-mac PROGRAM_DIR checks
// the MAC tables of a program folder alone. Exit status 1 (with the reason on
// standard error) when a table is malformed or a check fails, which fails the build.
#include <exception>
#include <iostream>
#include <string>

#include "Crystals.h"
#include "Elements.h"
#include "Empirical.h"
#include "Instrument.h"
#include "MacCheck.h"
#include "MacTables.h"
#include "SourceTable.h"
#include "XrayData.h"
#include "XrayDatabase.h"

int main(int argc, char** argv) {
  using namespace korvant::mkdata;
  if (argc == 3 && std::string(argv[1]) == "--check-mac") {
    // The check of the MAC tables alone, on the files of a program folder.
    try {
      korvant::MacCheckResult result = korvant::CheckMacTablesInFolder(argv[2]);
      for (const std::string& failure : result.failures) std::cerr << failure << "\n";
      if (!result.failures.empty()) {
        std::cerr << "mkdata: error: " << result.failures.size()
                  << " failed checks of the MAC tables\n";
        return 1;
      }
    } catch (const std::exception& e) {
      std::cerr << "mkdata: error: " << e.what() << "\n";
      return 1;
    }
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: mkdata TABLES_DIR OUTPUT_DIR\n       mkdata --check-mac PROGRAM_DIR\n";
    return 2;
  }
  const std::string tables = argv[1];
  const std::string out = argv[2];
  try {
    std::vector<Crystal> crystals = LoadCrystals(tables + "/crystals.csv");
    Instrument instrument(tables, crystals);
    std::vector<ElementDefaults> elements = LoadElements(tables + "/elements.csv");
    CheckDefaultLines(elements, crystals, instrument);

    WriteElementDataFiles(out);
    WriteCrystals(crystals, out + "/CRYSTALS.DAT");
    WriteElements(elements, out + "/ELEMENTS.DAT");
    instrument.writeHardwareFiles(out);
    instrument.writePeakCalibrations(elements, crystals, out);
    WriteEmpiricalFiles(elements, tables, out);
    WriteXrayDatabase(out);

    std::string error;
    if (!korvant::WriteMacTables(out, error)) throw GenError(error);
  } catch (const std::exception& e) {
    std::cerr << "mkdata: error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
