#include "DbFixture.h"

#include <cstring>

#include "db/StandardDatabase.h"
#include "db/StandardExchange.h"
#include "db/StandardStore.h"
#include "forms/FormMain.h"

namespace korvant::test {

Sample MakeStandard(int16_t number, const std::string& name,
                    std::initializer_list<ElementRowSpec> elements, const std::string& description,
                    int16_t displayAsOxide) {
  Sample s;
  s.Number = number;
  s.Name = name;
  s.Description = description;
  s.DisplayAsOxide = displayAsOxide;
  for (const ElementRowSpec& e : elements) {
    const auto c = static_cast<std::size_t>(++s.ChannelCount);
    s.ElementSymbols[c] = e.Symbol;
    s.WeightPercents[c] = e.Percent;
    s.NumCations[c] = e.Cations;
    s.NumOxygens[c] = e.Oxygens;
  }
  s.AnalyzedChannelCount = s.ChannelCount;
  return s;
}

void FillSmallElementTable(ChemState& chem) {
  struct Row {
    int z;
    const char *sym, *disp, *line, *crystal;
    float weight;
    int16_t cat, oxd;
    float charge;
  } rows[] = {
      {1, "h", "H", "ka", "LDEB", 1.008f, 2, 1, 1},
      {6, "c", "C", "ka", "LDEB", 12.011f, 1, 2, 4},
      {8, "o", "O", "ka", "LDE1", 15.999f, 1, 0, -2},
      {9, "f", "F", "ka", "LDE1", 18.998f, 1, 0, -1},
      {11, "na", "Na", "ka", "TAP", 22.990f, 2, 1, 1},
      {12, "mg", "Mg", "ka", "TAP", 24.305f, 1, 1, 2},
      {13, "al", "Al", "ka", "TAP", 26.982f, 2, 3, 3},
      {14, "si", "Si", "ka", "TAP", 28.086f, 1, 2, 4},
      {16, "s", "S", "ka", "PET", 32.06f, 1, 3, 6},
      {17, "cl", "Cl", "ka", "PET", 35.45f, 1, 0, -1},
      {19, "k", "K", "ka", "PET", 39.098f, 2, 1, 1},
      {20, "ca", "Ca", "ka", "PET", 40.078f, 1, 1, 2},
      {22, "ti", "Ti", "ka", "PET", 47.867f, 1, 2, 4},
      {26, "fe", "Fe", "ka", "LIF", 55.845f, 2, 3, 3},
      {28, "ni", "Ni", "ka", "LIF", 58.693f, 1, 1, 2},
      {29, "cu", "Cu", "ka", "LIF", 63.546f, 1, 1, 2},
      {30, "zn", "Zn", "ka", "LIF", 65.38f, 1, 1, 2},
      {31, "ga", "Ga", "ka", "LIF", 69.723f, 2, 3, 3},
      {33, "as", "As", "la", "TAP", 74.922f, 2, 5, 5},
      {82, "pb", "Pb", "ma", "PET", 207.2f, 1, 1, 2},
  };
  for (const Row& r : rows) {
    ElementEntry& e = chem.ElementTable[static_cast<std::size_t>(r.z)];
    e.Symbol = r.sym;
    e.DisplaySymbol = r.disp;
    e.AtomicNumber = static_cast<int16_t>(r.z);
    e.DefaultXray = r.line;
    e.DefaultCrystal = r.crystal;
    e.AtomicWeight = r.weight;
    e.DefaultCations = r.cat;
    e.DefaultOxygens = r.oxd;
    e.Charge = r.charge;
  }
}

DbTest::DbTest() {
  ctx.app.ProgramPath = home.path() + "/";
  ctx.app.UserDataDirectory = home.path();
  ctx.app.UserName = "Analyst";
  FillSmallElementTable(ctx.chem);
}

std::string DbTest::NewDatabase(const std::string& name) {
  const std::string path = home.file(name);
  ui.files.push_back(path);
  EXPECT_TRUE(MainNewDatabase(ctx)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_EQ(ctx.db.DatabasePath, path);
  return path;
}

void DbTest::Add(const Sample& sample) {
  ASSERT_TRUE(StandardAddRecord(ctx, sample)) << ::testing::PrintToString(ui.boxLines());
}

Sample DbTest::Get(int16_t number) {
  Sample s;
  EXPECT_TRUE(StandardGetMDBStandard(ctx, number, s)) << ::testing::PrintToString(ui.boxLines());
  return s;
}

bool DbTest::RunExchange(int mode, const std::string& path) {
  ui.files.push_back(path);
  ListModel list;
  if (!MainOpenExchangeFile(ctx, mode, list)) return false;
  const bool ok =
      mode == 1 ? StandardWriteDATFile(ctx) : StandardReadDATFile(ctx, asker.question());
  return StandardCloseDATFile(ctx, ok) && ok;
}

RawDb::RawDb(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
}

RawDb::~RawDb() {
  sqlite3_close(db_);
}

void RawDb::exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (err ? err : "?");
    sqlite3_free(err);
  }
}

std::string RawDb::scalar(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    return out;
  }
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return out;
}

int64_t RawDb::count(const std::string& table) {
  return std::stoll(scalar("SELECT count(*) FROM \"" + table + "\""));
}

uint32_t Bits(float value) {
  uint32_t u;
  std::memcpy(&u, &value, sizeof u);
  return u;
}

}  // namespace korvant::test
