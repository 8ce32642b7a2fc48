// The default STANDARD.MDB that the build writes into the program folder.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DbFixture.h"
#include "chem/Element.h"
#include "chem/Formula.h"
#include "core/Format.h"
#include "core/ListInput.h"
#include "core/PrivateProfile.h"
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
    ASSERT_TRUE(InitCrystals(ui, *crystals, ctx.xray.Crystals));
    ASSERT_TRUE(InitElements(ui, *elements, ctx.xray.Crystals, ctx.chem));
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
      // Stored as the formula arithmetic gives them in single precision.
      EXPECT_NEAR(s.WeightPercents[k], 100.0 * c.formula.at(sym) * AtomicWeight(sym) / mw, 2e-5)
          << sym;
      if (c.oxides.count(sym)) {
        EXPECT_EQ(s.NumCations[k], c.oxides.at(sym).first) << sym;
        EXPECT_EQ(s.NumOxygens[k], c.oxides.at(sym).second) << sym;
      }
    }
  }
}

// The weights are stored bit for bit as the formula parser gives them, not rounded to the
// three decimals of an exchange file: an oxide's oxygen is exactly its cations' oxygen, with
// no excess of +-.001 and no total of 99.999 or 100.001.
TEST_F(DefaultDatabase, StoresTheFormulaWeightsExactlyAndTheConfiguredUserName) {
  for (const auto& [number, formula] : std::vector<std::pair<int16_t, std::string>>{
           {100, "MgO"}, {106, "Fe2O3"}, {400, "Mg2SiO4"}}) {
    SCOPED_TRACE(formula);
    const Sample stored = Get(number);
    Sample parsed;
    ASSERT_TRUE(InitSample(ui, parsed));
    ASSERT_TRUE(FormulaFormulaToSample(ctx, formula, parsed));
    ASSERT_EQ(stored.ChannelCount, parsed.ChannelCount);
    for (int c = 1; c <= stored.ChannelCount; ++c) {
      const auto k = static_cast<std::size_t>(c);
      EXPECT_EQ(stored.ElementSymbols[k], parsed.ElementSymbols[k]);
      EXPECT_EQ(Bits(stored.WeightPercents[k]), Bits(parsed.WeightPercents[k]))
          << stored.ElementSymbols[k] << " " << stored.WeightPercents[k] << " "
          << parsed.WeightPercents[k];
    }
  }
  // Periclase: MgO, the oxygen of one Mg; three decimals would leave 0.001 of excess.
  const Sample periclase = Get(100);
  const double mg = periclase.WeightPercents[1], o = periclase.WeightPercents[2];
  EXPECT_NEAR(o, mg * AtomicWeight("O") / AtomicWeight("Mg"), 1e-5);

  std::string file = path;
  ASSERT_TRUE(FileInfoLoadData(ctx, kStandardDatabaseKind, file));
  const auto ini = PrivateProfile::load(std::string(KORVANT_TEST_HOME) + "/QUELLMRK.INI");
  ASSERT_TRUE(ini);
  EXPECT_EQ(ctx.db.FileInfo.User, ini->getString("General", "UserName", "User Name"));
  EXPECT_FALSE(ctx.db.FileInfo.User.empty());
}

// Through the exchange file every stored field comes back, the weights to its three decimals.
TEST_F(DefaultDatabase, ExportThenImportIntoAnEmptyDatabaseReproducesEveryStandard) {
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
    Sample got = Get(number);
    for (int c = 1; c <= want.ChannelCount; ++c) {
      const auto k = static_cast<std::size_t>(c);
      EXPECT_NEAR(got.WeightPercents[k], want.WeightPercents[k], 0.0005 + 1e-5) << want.Name;
      // The exchange file's column, read back as the import reads it.
      const auto column = ListInput::parseNumber(FormatColumn(want.WeightPercents[k], kDec3));
      ASSERT_TRUE(column);
      EXPECT_EQ(Bits(got.WeightPercents[k]), Bits(static_cast<float>(*column))) << want.Name;
      got.WeightPercents[k] = want.WeightPercents[k];
    }
    // Every other field of the record, the stored ones and those derived on loading.
    EXPECT_TRUE(got == want) << want.Name;
  }
}

}  // namespace
}  // namespace korvant::test
