// Building the default standard database from the seed list of reference materials.
#pragma once

#include <string>
#include <vector>

#include "core/Sample.h"

namespace korvant {

struct Context;

// One line of the seed list.
struct SeedStandard {
  int Number = 0;
  std::string Name;
  std::string Formula;
  int DisplayAsOxide = 0;
  std::string OxideForms;  // "fe:1:1 mn:1:2"
  std::string Kind;        // E element, M mineral, S synthetic compound
  std::string Note;
  int Line = 0;  // line of the seed file, for messages
};

// Read the seed list (list input, lines beginning with "!" are comments). Throws Fault
// naming the file and line for a malformed line.
std::vector<SeedStandard> ReadSeedList(const std::string& path);

// The standard of a seed line: composition from the formula by the program's formula
// arithmetic, oxide forms, description with the provenance. Throws Fault when the line
// cannot be made into a standard.
Sample MakeSeedStandard(Context& ctx, const SeedStandard& seed);

// The example modal group of the default database ("Gabbro (example)": plagioclase,
// clinopyroxene, orthopyroxene and olivine, each as the mixtures of two end-member standards
// of the seed list), so that Modal Analysis Start on the example MODAL.DAT runs on a fresh
// install. Throws Fault when it cannot be stored.
void AddExampleModalGroup(Context& ctx);

// Load the element table (crystals, then elements) from the program folder.
void LoadElementTable(Context& ctx);

// The user name of QUELLMRK.INI in the program folder (key UserName of [General], default
// "User Name", as the start-up reads it), for the File row of the new database. Throws
// Fault when the file cannot be read.
std::string ConfiguredUserName(const std::string& programPath);

}  // namespace korvant
