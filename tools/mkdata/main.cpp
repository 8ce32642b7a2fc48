// mkdata: writes the physical data files of the program folder from xraylib, the
// published compilations named in docs/data-sources.md and the hand-written tables of
// data/tables. Usage: mkdata TABLES_DIR OUTPUT_DIR. Exit status 1 (with the reason on
// standard error) when a table is malformed or a check fails, which fails the build.
#include <exception>
#include <iostream>
#include <string>

#include "Crystals.h"
#include "Elements.h"
#include "Empirical.h"
#include "Instrument.h"
#include "MacTables.h"
#include "SourceTable.h"
#include "XrayData.h"
#include "XrayDatabase.h"

int main(int argc, char** argv) {
  using namespace korvant::mkdata;
  if (argc != 3) {
    std::cerr << "usage: mkdata TABLES_DIR OUTPUT_DIR\n";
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
