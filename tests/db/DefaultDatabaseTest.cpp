// The default STANDARD.MDB that the build writes into the program folder.
#include <cmath>
#include <filesystem>
#include <map>

#include "DbFixture.h"
#include "chem/Element.h"
#include "core/ListInput.h"
#include "db/FileInfo.h"
#include "db/StandardStore.h"
#include "xray/Crystals.h"

namespace korvant::test {
namespace {

class DefaultDatabase : public DbTest {
 protected:
  void SetUp() override {
    const std::string built = std::string(KORVANT_TEST_HOME) + "/STANDARD.MDB";
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    // The program's element table, as start-up reads it.
    ctx.chem = ChemState{};
    InitXraySymbols(ctx.chem);
    auto crystals = ListInput::open(std::string(KORVANT_TEST_HOME) + "/" + kCrystalsFileName);
    auto elements = ListInput::open(std::string(KORVANT_TEST_HOME) + "/" + kElementsFileName);
    ASSERT_TRUE(crystals && elements);
    ASSERT_TRUE(InitCrystals(ui, *crystals, ctx.chem.Crystals));
    ASSERT_TRUE(InitElements(ui, *elements, ctx.chem));
    path = home.file("STANDARD.MDB");
    std::filesystem::copy_file(built, path);
    ctx.db.DatabasePath = path;
    ASSERT_TRUE(StandardGetMDBIndex(ctx));
  }

  double AtomicWeight(const std::string& symbol) {
    for (const ElementEntry& e : ctx.chem.ElementTable)
      if (e.DisplaySymbol == symbol) return e.AtomicWeight;
    ADD_FAILURE() << symbol;
    return 0;
  }

  std::string path;
};

TEST_F(DefaultDatabase, HoldsRealStandardsGroupedByNumberRangeWithTheirProvenance) {
  std::string file = path;
  ASSERT_TRUE(FileInfoLoadData(ctx, kStandardDatabaseKind, file));
  EXPECT_EQ(ctx.db.FileInfo.Type, "STANDARD");
  EXPECT_EQ(ctx.db.FileInfo.Version, 6.09f);

  const StandardIndexTable& index = ctx.db.StandardIndex;
  EXPECT_GE(index.Count, 150);
  for (int i = 1; i <= index.Count; ++i) {
    const StandardRow& row = index.Rows[static_cast<std::size_t>(i)];
    SCOPED_TRACE(row.Name);
    EXPECT_GE(row.Number, 1);
    EXPECT_LE(row.Number, 999);
    const Sample s = Get(row.Number);
    ASSERT_GE(s.ChannelCount, 1);
    double sum = 0;
    for (int c = 1; c <= s.ChannelCount; ++c) {
      const auto k = static_cast<std::size_t>(c);
      sum += s.WeightPercents[k];
      EXPECT_FALSE(s.XrayLines[k].empty()) << s.ElementSymbols[k];
      EXPECT_GT(s.NumCations[k], 0);
    }
    EXPECT_NEAR(sum, 100.0, 0.01);
    // Pure elements 1-99 by atomic number, elemental groups 200-399, oxide groups.
    if (row.Number < 100) {
      EXPECT_EQ(s.ChannelCount, 1);
      EXPECT_EQ(AtomicWeight(s.ElementSymbols[1]),
                ctx.chem.ElementTable[static_cast<std::size_t>(row.Number)].AtomicWeight);
      EXPECT_NE(row.Description.find("Pure element"), std::string::npos);
    } else {
      EXPECT_NE(row.Description.find("wt% computed from the formula"), std::string::npos);
    }
    const bool oxideGroup = (row.Number >= 100 && row.Number < 200) || row.Number >= 400;
    EXPECT_EQ(s.DisplayAsOxide, oxideGroup ? -1 : 0);
  }
}

// Compositions against the formula worked out here from the element table's weights.
TEST_F(DefaultDatabase, CompositionsFollowTheFormulas) {
  struct Case {
    int16_t number;
    std::map<std::string, int> formula;
    std::map<std::string, std::pair<int, int>> oxides;  // cations, oxygens where checked
  } cases[] = {
      {400, {{"Mg", 2}, {"Si", 1}, {"O", 4}}, {{"Mg", {1, 1}}, {"Si", {1, 2}}}},
      {401, {{"Fe", 2}, {"Si", 1}, {"O", 4}}, {{"Fe", {1, 1}}}},
      {550, {{"Na", 1}, {"Al", 1}, {"Si", 3}, {"O", 8}}, {{"Na", {2, 1}}, {"Al", {2, 3}}}},
      {750, {{"Ca", 5}, {"P", 3}, {"O", 12}, {"F", 1}}, {{"P", {2, 5}}, {"F", {1, 0}}}},
      {461, {{"Ca", 2}, {"Mg", 5}, {"Si", 8}, {"O", 24}, {"H", 2}}, {{"H", {2, 1}}}},
      {380, {{"Ga", 1}, {"As", 1}}, {}},
      {200, {{"Na", 1}, {"Cl", 1}}, {}},
      {106, {{"Fe", 2}, {"O", 3}}, {{"Fe", {2, 3}}}},
  };
  for (const Case& c : cases) {
    const Sample s = Get(c.number);
    SCOPED_TRACE(s.Name);
    double mw = 0;
    for (const auto& [sym, n] : c.formula) mw += n * AtomicWeight(sym);
    ASSERT_EQ(s.ChannelCount, static_cast<int>(c.formula.size()));
    for (int ch = 1; ch <= s.ChannelCount; ++ch) {
      const auto k = static_cast<std::size_t>(ch);
      const std::string sym = s.ElementSymbols[k];
      ASSERT_TRUE(c.formula.count(sym)) << sym;
      // Stored to the exchange file's three decimals.
      EXPECT_NEAR(s.WeightPercents[k], 100.0 * c.formula.at(sym) * AtomicWeight(sym) / mw, 0.0006)
          << sym;
      if (c.oxides.count(sym)) {
        EXPECT_EQ(s.NumCations[k], c.oxides.at(sym).first) << sym;
        EXPECT_EQ(s.NumOxygens[k], c.oxides.at(sym).second) << sym;
      }
    }
  }
}

TEST_F(DefaultDatabase, ExportThenImportIntoAnEmptyDatabaseReproducesEveryStandardExactly) {
  const std::string dat = home.file("standard.dat");
  ASSERT_TRUE(RunExchange(1, dat)) << ::testing::PrintToString(ui.boxLines());
  const StandardIndexTable source = ctx.db.StandardIndex;

  NewDatabase("EMPTY.MDB");
  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  ASSERT_TRUE(RunExchange(2, dat)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxLines());

  ASSERT_TRUE(StandardGetMDBIndex(ctx));
  ASSERT_EQ(ctx.db.StandardIndex.Count, source.Count);
  const std::string imported = ctx.db.DatabasePath;
  for (int i = 1; i <= source.Count; ++i) {
    const int16_t number = source.Rows[static_cast<std::size_t>(i)].Number;
    ctx.db.DatabasePath = path;
    const Sample want = Get(number);
    ctx.db.DatabasePath = imported;
    const Sample got = Get(number);
    // Every field of the record, the stored ones and those derived on loading.
    EXPECT_TRUE(got == want) << want.Name;
    for (int c = 1; c <= want.ChannelCount; ++c)
      EXPECT_EQ(Bits(got.WeightPercents[static_cast<std::size_t>(c)]),
                Bits(want.WeightPercents[static_cast<std::size_t>(c)]));
  }
}

}  // namespace
}  // namespace korvant::test
