#include <gtest/gtest.h>

#include "forms/FormEmp.h"
#include "matrix/MatrixSetupFixture.h"

namespace korvant::test {
namespace {

const char* kEmpMac =
    "\"fe\", \"ka\", \"si\", 100.5, \"test one\"\r\n"
    "\" SI \",\"KA\",\"Fe\",2000,\"upper case\"\r\n"
    "o, ka, fe, 4500, \"oxygen in iron\"\r\n"
    "fe, ka, si, 101, \"same triple again\"\r\n";

struct EmpFixture : MatrixFixture {
  FormEmp form;
  EmpFixture(const std::string& text = kEmpMac) { WriteFileBytes(file("EMPMAC.DAT"), text); }
  bool add(int availableIndex) {
    form.AvailableSelected = availableIndex;
    return EmpAddEmp(ctx, form);
  }
};

TEST(EmpiricalMac, LoadListsTheFileWithRecordNumbers) {
  EmpFixture f;
  ASSERT_TRUE(EmpLoad(f.ctx, f.form));
  EXPECT_EQ(f.form.Caption, "Add Empirical MACs (mass absorption coefficients) to Run");
  EXPECT_EQ(f.form.LabelAvailable, "Available Empirical MACs from " + f.file("EMPMAC.DAT"));
  EXPECT_EQ(f.form.LabelCurrent, "Current Empirical MACs in Run");
  ASSERT_EQ(f.form.Available.size(), 4u);
  EXPECT_EQ(f.form.Available[0].Text, "Fe ka in Si\t" + AutoFormatColumn(100.5f) + " test one");
  EXPECT_EQ(f.form.Available[1].Text, "Si ka in Fe\t" + AutoFormatColumn(2000.0f) + " upper case");
  EXPECT_EQ(f.form.Available[2].Text.substr(0, 11), " O ka in Fe");
  EXPECT_EQ(f.form.Available[3].Data, 4);
  EXPECT_TRUE(f.form.Current.empty());
}

TEST(EmpiricalMac, MissingFileOrBadSymbol) {
  MatrixFixture missing;
  FormEmp form;
  EXPECT_FALSE(EmpLoad(missing.ctx, form));
  ASSERT_EQ(missing.ui.boxes.size(), 1u);
  EXPECT_EQ(missing.ui.boxes[0].title, "EmpLoad");
  EXPECT_EQ(missing.ui.boxes[0].kind, BoxKind::Error);

  EmpFixture bad("fe, ka, si, 100, \"ok\"\r\nxx, ka, si, 1, \"bad\"\r\nfe, la, si, 5, \"\"\r\n");
  EXPECT_TRUE(EmpLoad(bad.ctx, bad.form));
  EXPECT_TRUE(bad.ui.hasBox("EmpLoadListAvailable", "Bad element or x-ray symbol in " +
                                                        bad.file("EMPMAC.DAT") + " on line  2"));
  EXPECT_EQ(bad.form.Available.size(), 1u);
}

TEST(EmpiricalMac, AddDuplicateDeleteAndPackedSave) {
  EmpFixture f;
  ASSERT_TRUE(EmpLoad(f.ctx, f.form));
  f.form.AvailableSelected = -1;
  EXPECT_TRUE(EmpAddEmp(f.ctx, f.form));  // nothing selected: nothing happens
  EXPECT_TRUE(f.form.Current.empty());

  ASSERT_TRUE(f.add(0));
  EXPECT_FALSE(f.add(3));  // same emitter, line and absorber as record 1
  EXPECT_TRUE(
      f.ui.hasBox("EmpCheckEmp", "Element, xray and absorber combination is already loaded"));
  ASSERT_TRUE(f.add(1));
  ASSERT_TRUE(f.add(2));
  ASSERT_EQ(f.form.Current.size(), 3u);
  EXPECT_EQ(f.form.Current[2].Data, 3);

  f.form.CurrentSelected = 1;  // slot 2
  ASSERT_TRUE(EmpDeleteEmp(f.ctx, f.form));
  EXPECT_EQ(f.form.Current.size(), 2u);
  EXPECT_EQ(f.form.Working[2].Emitter, 0);

  f.ctx.matrix.FactorsNeedUpdate = false;
  ASSERT_TRUE(EmpSave(f.ctx, f.form));
  const EmpiricalMacList& run = f.ctx.matrix.EmpiricalMacs;
  EXPECT_EQ(run[1], (EmpiricalMac{26, 1, 14, 100.5f, "test one"}));
  EXPECT_EQ(run[2], (EmpiricalMac{8, 1, 26, 4500.0f, "oxygen in iron"}));
  EXPECT_EQ(run[3].Emitter, 0);
  EXPECT_TRUE(f.ctx.matrix.MacOverridesActive);
  EXPECT_TRUE(f.ctx.matrix.FactorsNeedUpdate);

  // Reopening lists the run in its packed slots.
  FormEmp again;
  ASSERT_TRUE(EmpLoad(f.ctx, again));
  ASSERT_EQ(again.Current.size(), 2u);
  EXPECT_EQ(again.Current[1].Data, 2);
}

TEST(EmpiricalMac, DeletingSlotThreeOfFivePacksFourEntries) {
  EmpFixture f;
  FormEmp& form = f.form;
  ASSERT_TRUE(EmpLoad(f.ctx, form));
  for (int z = 1; z <= 5; ++z)
    ASSERT_TRUE(EmpLoadArray(f.ctx, form, {int16_t(z), 1, 26, 10.0f * z, ""}));
  form.CurrentSelected = 2;
  ASSERT_TRUE(EmpDeleteEmp(f.ctx, form));
  ASSERT_TRUE(EmpSave(f.ctx, form));
  const int expected[] = {1, 2, 4, 5, 0};
  for (int slot = 1; slot <= 5; ++slot)
    EXPECT_EQ(f.ctx.matrix.EmpiricalMacs[slot].Emitter, expected[slot - 1]) << slot;

  form.Current.push_back({"stale", 21});
  form.CurrentSelected = static_cast<int>(form.Current.size()) - 1;
  EXPECT_FALSE(EmpDeleteEmp(f.ctx, form));
  EXPECT_TRUE(f.ui.hasBox("EmpDeleteEmp", "Bad array row"));
}

TEST(EmpiricalMac, TheRunListHoldsTwentyEntries) {
  EmpFixture f;
  ASSERT_TRUE(EmpLoad(f.ctx, f.form));
  for (int z = 1; z <= MaxEmpiricalMacs; ++z)
    ASSERT_TRUE(EmpLoadArray(f.ctx, f.form, {int16_t(z), 1, 26, 1.0f, ""}));
  EXPECT_FALSE(f.add(0));
  EXPECT_TRUE(
      f.ui.hasBox("EmpLoadArray", "No more room in arrays to add another empirical MAC value"));
  EXPECT_EQ(f.form.Current.size(), 20u);
}

TEST(EmpiricalMac, RecordBeyondTheEndOfTheFile) {
  EmpFixture f;
  EXPECT_FALSE(EmpGetEmpParameters(f.ctx, 5));
  EXPECT_TRUE(f.ui.hasBox("EmpGetEmpParameters",
                          "Could not find data for line  5 in file " + f.file("EMPMAC.DAT")));
  auto second = EmpGetEmpParameters(f.ctx, 2);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (EmpiricalMac{14, 1, 26, 2000.0f, "upper case"}));
}

TEST(EmpiricalMac, LookupLastMatchWinsAndOnlyKindOne) {
  MatrixFixture f;
  f.ctx.matrix.EmpiricalMacs[2] = {26, 1, 14, 100.0f, "first"};
  f.ctx.matrix.EmpiricalMacs[7] = {26, 1, 14, 120.0f, "second"};
  f.ctx.matrix.EmpiricalMacs[9] = {26, 3, 14, 500.0f, "other line"};
  auto v = EmpLoadMACAPF(f.ctx, 1, 26, 1, 14);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Value, 120.0f);
  EXPECT_EQ(v->Comment, "second");
  EXPECT_EQ(EmpLoadMACAPF(f.ctx, 1, 14, 1, 26)->Value, 0.0f);
  EXPECT_EQ(EmpLoadMACAPF(f.ctx, 2, 26, 1, 14)->Value, 0.0f);
}

}  // namespace
}  // namespace korvant::test
