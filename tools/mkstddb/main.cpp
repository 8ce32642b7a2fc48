// korvant-mkstddb: builds the default STANDARD.MDB of the program folder from the seed list
// of reference materials with the program's own code: formula arithmetic for the
// compositions, then File New and the standard store's Add for each standard. The weight
// percents go into the database as the formula arithmetic gives them (single precision,
// bit for bit), not through the three decimals of an exchange file. The File row carries
// the user name configured in QUELLMRK.INI. The database is built under a temporary name
// and moved into place only when complete.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "BuildUi.h"
#include "StdDbBuild.h"
#include "app/Context.h"
#include "db/StandardDatabase.h"
#include "db/StandardStore.h"

namespace {

const char* kUsage =
    "Usage: korvant-mkstddb --home DIR --seed FILE --work DIR --out FILE\n"
    "  --home DIR   program folder holding CRYSTALS.DAT, ELEMENTS.DAT and QUELLMRK.INI\n"
    "  --seed FILE  seed list of reference materials (data/standards/standards.txt)\n"
    "  --work DIR   folder for the database while it is built\n"
    "  --out FILE   the database to write (STANDARD.MDB of the program folder)\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace korvant;
  namespace fs = std::filesystem;
  std::string home, seedPath, work, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--home")
      home = argv[i + 1];
    else if (a == "--seed")
      seedPath = argv[i + 1];
    else if (a == "--work")
      work = argv[i + 1];
    else if (a == "--out")
      out = argv[i + 1];
  }
  if (home.empty() || seedPath.empty() || work.empty() || out.empty() || argc % 2 == 0) {
    std::cerr << kUsage;
    return 2;
  }

  BuildUi ui;
  Context ctx(ui);
  ctx.app.ProgramPath = (fs::path(home) / "").string();
  ctx.app.UserDataDirectory = work;
  try {
    LoadElementTable(ctx);
    ctx.app.UserName = ConfiguredUserName(ctx.app.ProgramPath);
    const std::vector<SeedStandard> seeds = ReadSeedList(seedPath);

    // A new database, then every standard through the store.
    const std::string building = (fs::path(work) / "STANDARD-BUILD.MDB").string();
    fs::remove(building);
    if (!StandardOpenNewFile(ctx, building) || !StandardGetMDBIndex(ctx))
      throw std::runtime_error("creating " + building + " failed");
    for (const SeedStandard& seed : seeds)
      if (!StandardAddRecord(ctx, MakeSeedStandard(ctx, seed)) || ui.failed)
        throw std::runtime_error("storing standard " + std::to_string(seed.Number) + " failed");

    if (!StandardGetMDBIndex(ctx) || ctx.db.StandardIndex.Count != static_cast<int>(seeds.size()))
      throw std::runtime_error("the new database does not hold every standard of the seed list");
    AddExampleModalGroup(ctx);
    if (ui.failed) throw std::runtime_error("the example modal group was refused");

    fs::rename(building, out);
    std::cout << "korvant-mkstddb: " << seeds.size() << " standards written to " << out << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "korvant-mkstddb: " << e.what() << "\n";
    return 1;
  }
}
