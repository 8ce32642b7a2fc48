#include <gtest/gtest.h>

#include "forms/FormCond.h"
#include "matrix/MatrixSetupFixture.h"

namespace korvant::test {
namespace {

FormCond ValidForm(const std::string& column = "") {
  FormCond form;
  form.KiloVolts = "15";
  form.Takeoff = "40";
  form.BeamCurrent = "30";
  form.BeamSize = "2";
  form.ColumnCondition = column;
  return form;
}

TEST(Conditions, RangeBoundariesAndMessages) {
  struct Case {
    const char* box;  // "kv", "to", "bc", "bs"
    const char* text;
    const char* message;  // nullptr = accepted
  };
  const Case cases[] = {
      {"kv", "50", nullptr},
      {"kv", "50.01", "50.01 kilovolts is out of range! Must be between 1 and 50."},
      {"kv", "1", nullptr},
      {"kv", "0.99", "0.99 kilovolts is out of range! Must be between 1 and 50."},
      {"kv", "", " kilovolts is out of range! Must be between 1 and 50."},
      {"kv", "20kV", nullptr},  // the leading number counts
      {"to", "90", nullptr},
      {"to", "90.5", "90.5 takeOff is out of range! Must be between 1 and 90."},
      {"bc", "0.01", nullptr},
      {"bc", "0.0099", "Beam current is out of range! Must be between 0.01 and 1000."},
      {"bc", "1000", nullptr},
      {"bs", "0", nullptr},
      {"bs", "-0.5", "Beam size is out of range! Must be between 0 and 500."},
      {"bs", "500.1", "Beam size is out of range! Must be between 0 and 500."},
  };
  for (const Case& c : cases) {
    MatrixFixture f;
    f.ctx.matrix.FactorsNeedUpdate = false;
    const AnalyticalConditions before = f.ctx.matrix.Conditions;
    FormCond form = ValidForm();
    std::string box = c.box;
    (box == "kv"   ? form.KiloVolts
     : box == "to" ? form.Takeoff
     : box == "bc" ? form.BeamCurrent
                   : form.BeamSize) = c.text;
    const bool ok = CondSave(f.ctx, form);
    EXPECT_TRUE(f.ctx.matrix.FactorsNeedUpdate);  // set whatever the outcome
    if (c.message == nullptr) {
      EXPECT_TRUE(ok) << c.box << " " << c.text;
      EXPECT_TRUE(f.ui.boxes.empty()) << c.text;
    } else {
      EXPECT_FALSE(ok) << c.text;
      ASSERT_EQ(f.ui.boxes.size(), 1u) << c.text;
      EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Warning);
      EXPECT_EQ(f.ui.boxes[0].title, "CondSave");
      EXPECT_EQ(f.ui.boxes[0].text, c.message);
      EXPECT_EQ(f.ctx.matrix.Conditions, before);
    }
  }
}

TEST(Conditions, SaveStoresTheBoxesAndAFailedSaveKeepsOnlyForceSize) {
  MatrixFixture f;
  FormCond form = ValidForm();
  form.KiloVolts = "20";
  form.BeamCurrent = "0.01";
  form.BeamSize = "0";
  form.ForceBeamSize = true;
  ASSERT_TRUE(CondSave(f.ctx, form));
  const AnalyticalConditions& c = f.ctx.matrix.Conditions;
  EXPECT_EQ(c.KiloVolts, 20.0f);
  EXPECT_EQ(c.BeamCurrent, 0.01f);
  EXPECT_EQ(c.BeamSize, 0.0f);
  EXPECT_TRUE(c.ForceBeamSize);
  EXPECT_FALSE(std::filesystem::exists(ColumnFilePath(f.ctx)));  // no name, nothing written

  form.ForceBeamSize = false;
  form.KiloVolts = "25";
  form.ColumnConditionMethod = 1;
  form.ColumnCondition = "   ";
  EXPECT_FALSE(CondSave(f.ctx, form));
  EXPECT_TRUE(f.ui.hasBox("CondSave", "No column condition was specified"));
  EXPECT_FALSE(c.ForceBeamSize);
  EXPECT_EQ(c.KiloVolts, 20.0f);
}

TEST(Conditions, ColumnFileLayoutAndOneRecordPerName) {
  MatrixFixture f;
  FormCond form = ValidForm("  Quant15  ");
  ASSERT_TRUE(CondSave(f.ctx, form));
  EXPECT_EQ(f.ctx.matrix.Conditions.ColumnConditionString, "Quant15");
  form = ValidForm("LongConditionName");
  form.KiloVolts = "20.123456789";
  ASSERT_TRUE(CondSave(f.ctx, form));
  EXPECT_EQ(ReadFileBytes(ColumnFilePath(f.ctx)),
            "Quant15     40      15      30      2       \r\n"
            "LongConditio40      20.1234530      2       \r\n");

  // Saving a name again (any case) replaces its values in place.
  form = ValidForm("QUANT15");
  form.BeamCurrent = "100";
  ASSERT_TRUE(CondSaveColumn(f.ctx, form, "QUANT15"));
  form = ValidForm("LongConditionName");
  form.BeamSize = "5";
  ASSERT_TRUE(CondSaveColumn(f.ctx, form, "LongConditionName"));
  EXPECT_EQ(ReadFileBytes(ColumnFilePath(f.ctx)),
            "Quant15     40      15      100     2       \r\n"
            "LongConditio40      15      30      5       \r\n");
}

TEST(Conditions, ColumnLookup) {
  MatrixFixture f;
  // A record of zero bytes first: it matches no name.
  WriteFileBytes(ColumnFilePath(f.ctx), std::string(46, '\0') +
                                            "Quant15     52      20      10      1       \r\n" +
                                            "LongConditio51      25      40      3       \r\n" +
                                            "quant15     99      99      99      99      \r\n");
  FormCond form = ValidForm();
  ASSERT_TRUE(CondLoadColumn(f.ctx, form, " quant15 "));
  EXPECT_EQ(form.Takeoff, "52");
  EXPECT_EQ(form.KiloVolts, "20");
  EXPECT_EQ(form.BeamCurrent, "10");
  EXPECT_EQ(form.BeamSize, "1");

  form = ValidForm();
  ASSERT_TRUE(CondLoadColumn(f.ctx, form, "LongConditionName"));  // stored cut: no match
  EXPECT_EQ(form.KiloVolts, "15");
  ASSERT_TRUE(CondLoadColumn(f.ctx, form, "LongConditio"));
  EXPECT_EQ(form.KiloVolts, "25");
  ASSERT_TRUE(CondLoadColumn(f.ctx, form, ""));
  EXPECT_EQ(form.KiloVolts, "25");

  MatrixFixture empty;  // no COLUMN.DAT: nothing happens
  form = ValidForm();
  EXPECT_TRUE(CondLoadColumn(empty.ctx, form, "Quant15"));
  EXPECT_EQ(form.KiloVolts, "15");
  EXPECT_TRUE(empty.ui.boxes.empty());
}

TEST(Conditions, LoadFillsAndDisablesTheBoxes) {
  MatrixFixture f;
  AnalyticalConditions& c = f.ctx.matrix.Conditions;
  c.KiloVolts = 20.0f;
  c.BeamCurrent = 0.5f;
  c.ColumnConditionString = "  Q15 ";
  c.ColumnConditionMethod = 1;
  FormCond form;
  ASSERT_TRUE(CondLoad(f.ctx, form));
  EXPECT_EQ(form.KiloVolts, " 20");
  EXPECT_EQ(form.Takeoff, " 40");
  EXPECT_EQ(form.BeamCurrent, " .5");
  EXPECT_EQ(form.ColumnCondition, "Q15");
  EXPECT_EQ(form.ColumnConditionMethod, 1);
  EXPECT_FALSE(form.TakeoffEnabled);
  EXPECT_TRUE(form.KiloVoltsEnabled);
  EXPECT_FALSE(form.MethodButtonsVisible);  // no column-condition hardware
  EXPECT_FALSE(form.AcquireEnabled);        // interface 0, blank pre-acquire string

  f.ctx.app.ColumnConditionPresent = true;
  f.ctx.app.InterfaceType = 5;
  c.SX50PreAcquireString = "MODE FIX";
  c.SX50PostAcquireString = "MODE TV";
  ASSERT_TRUE(CondLoad(f.ctx, form));
  EXPECT_TRUE(form.MethodButtonsVisible);
  EXPECT_TRUE(form.AcquireEnabled);
  EXPECT_EQ(form.PreAcquire, "MODE FIX");

  // A box text out of the general number form is still accepted after trimming.
  form.PreAcquire = " MODE X ";
  ASSERT_TRUE(CondSave(f.ctx, form));
  EXPECT_EQ(c.SX50PreAcquireString, "MODE X");
  EXPECT_EQ(c.KiloVolts, 20.0f);
}

TEST(Conditions, InitConditionsFromTheConfiguration) {
  MatrixFixture f;
  f.ctx.app.Conditions.KiloVolts = 0.0f;
  f.ctx.app.Conditions.Takeoff = 52.5f;
  f.ctx.app.Conditions.BeamCurrent = 0.0f;
  f.ctx.app.Conditions.BeamSize = 0.0f;
  f.ctx.app.Conditions.ColumnConditionMethod = 1;
  f.ctx.app.Conditions.ColumnConditionString = "Q15";
  f.ctx.matrix.Conditions.ForceBeamSize = true;
  InitConditions(f.ctx);
  const AnalyticalConditions& c = f.ctx.matrix.Conditions;
  EXPECT_EQ(c.KiloVolts, 15.0f);
  EXPECT_EQ(c.Takeoff, 52.5f);
  EXPECT_EQ(c.BeamCurrent, 30.0f);
  EXPECT_EQ(c.BeamSize, 0.0f);
  EXPECT_EQ(c.ColumnConditionMethod, 0);  // no column-condition hardware
  EXPECT_EQ(c.ColumnConditionString, "");
  EXPECT_TRUE(c.ForceBeamSize);
}

}  // namespace
}  // namespace korvant::test
