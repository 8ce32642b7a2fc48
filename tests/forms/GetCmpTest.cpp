// The composition entry dialog and its element dialog, driven through their controllers as
// the window drives them, on a copy of the default standard database.
#include <gtest/gtest.h>

#include "MainFixture.h"
#include "core/Format.h"
#include "forms/GetCmp.h"
#include "forms/StanFormCommands.h"

namespace korvant::test {
namespace {

class GetCmpTest : public ::testing::Test {
 protected:
  void SetUp() override { p.startWithDefaultDb(); }

  // The dialog on a standard of the database (Modify).
  FormGetCmp load(int16_t number) {
    Sample s;
    EXPECT_TRUE(StandardGetMDBStandard(p.ctx, number, s));
    return open(s, kGetCmpModeModify);
  }
  // The dialog of New on an empty record.
  FormGetCmp loadNew() {
    Sample s;
    InitSample(p.ui, s);
    s.Name = "Standard Name";
    s.Description = "Standard Description";
    return open(s, kGetCmpModeNew);
  }
  FormGetCmp open(const Sample& s, int mode) {
    FormGetCmp form;
    EXPECT_TRUE(GetCmpLoad(p.ctx, form, s, mode)) << testing::PrintToString(p.ui.boxLines());
    return form;
  }

  bool enter(FormGetCmp& form, int row, const std::string& element, const std::string& weight) {
    return EnterElement(p.ctx, form, row, element, weight);
  }

  MainProgram p;
};

TEST_F(GetCmpTest, NewStandardOpensWithTheNextFreeNumberAndTheConfiguredEntry) {
  for (int16_t configured : {1, 2}) {
    p.ctx.app.OxideOrElemental = configured;
    FormGetCmp seen;
    ModalDialogs dialogs;
    dialogs.Composition = [&](FormGetCmp& form) {
      seen = form;
      GetCmpCancel(form);
    };
    EXPECT_FALSE(StanFormNew(p.ctx, p.form, dialogs));  // cancelled
    // The default database starts its elements at 4: 1 is the lowest free number.
    EXPECT_EQ(seen.TextNumber, " 1");
    EXPECT_EQ(seen.TextName, "Standard Name");
    EXPECT_EQ(seen.TextDescription, "Standard Description");
    EXPECT_TRUE(seen.NumberEnabled);
    EXPECT_TRUE(seen.FormulaEnabled);
    EXPECT_EQ(seen.EnterOxide, configured == 1);
    EXPECT_EQ(seen.DisplayAsOxide, configured == 1);
    EXPECT_EQ(seen.Grid.cell(0, 0), "Channel");
    EXPECT_EQ(seen.Grid.cell(0, 7), "Atomic");
    EXPECT_EQ(seen.Grid.cell(1, 1), "");
  }
  EXPECT_EQ(StandardGetRow(p.ctx, 1), 0);  // nothing stored
}

TEST_F(GetCmpTest, ModifyShowsTheOxideGridWithTotalsAndOxygenFields) {
  FormGetCmp form = load(102);  // Quartz, displayed as oxide
  EXPECT_FALSE(form.NumberEnabled);
  EXPECT_FALSE(form.FormulaEnabled);
  EXPECT_TRUE(form.EnterOxide);
  EXPECT_TRUE(form.DisplayAsOxide);
  EXPECT_EQ(form.TextNumber, " 102");
  const Sample& w = form.Working;
  ASSERT_EQ(w.ChannelCount, 2);
  // Row 1: si, ka, one cation and two oxygens, its elemental, oxide and atomic percents.
  const GridRow expected = {"1",
                            "Si",
                            "ka",
                            "1",
                            "2",
                            FormatColumn(w.WeightPercents[1], kDec3),
                            FormatColumn(form.Percents.OxidePercents[1], kDec3),
                            FormatColumn(form.Percents.AtomicPercents[1], kDec3)};
  EXPECT_EQ(form.Grid.Cells[1], expected);
  EXPECT_EQ(form.Grid.cell(2, 1), "O");
  // SiO2 from Si with AW(Si) = 28.09 and AW(O) = 16.00 of the element table.
  const float si = w.WeightPercents[1];
  EXPECT_NEAR(form.Percents.OxidePercents[1], si * (28.09f + 32.0f) / 28.09f, 1e-3);
  EXPECT_NEAR(form.Percents.AtomicPercents[1], 100.0f / 3.0f, 2e-3);
  // The oxygen row of an oxide standard holds the excess oxygen, here about 0.
  EXPECT_EQ(form.Percents.OxidePercents[2], form.Analysis.ExcessOxygen);
  EXPECT_NEAR(form.Analysis.ExcessOxygen, 0.0f, 2e-3);
  EXPECT_EQ(form.TextExcessOxygen, FormatColumn(form.Analysis.ExcessOxygen, kDec3));
  EXPECT_EQ(form.LabelElemental, " 100.000");
  EXPECT_EQ(form.LabelAtomic, " 100.000");
  EXPECT_EQ(form.LabelOxide, " 100.000");
  const float fromCations = form.Percents.OxidePercents[1] - si;
  EXPECT_EQ(form.LabelOxygenFromCations, FormatColumn(fromCations, kDec3));
  EXPECT_EQ(form.LabelOxygenFromHalogens, "    .000");
  EXPECT_EQ(form.LabelHalogenCorrectedOxygen, FormatColumn(fromCations, kDec3));

  // An elemental display blanks the oxide columns, the oxide total and the oxygen fields.
  ASSERT_TRUE(GetCmpClickDisplayAsOxide(p.ctx, form, false));
  form.EnterOxide = false;
  ASSERT_TRUE(GetCmpLoadGrid(p.ctx, form));
  EXPECT_EQ(form.Grid.cell(1, 3), "");
  EXPECT_EQ(form.Grid.cell(1, 6), "");
  EXPECT_EQ(form.LabelOxide, "");
  EXPECT_EQ(form.LabelOxygenFromCations, "");
  EXPECT_EQ(form.TextExcessOxygen, "");
}

TEST_F(GetCmpTest, AnEmptiedRowDisappearsAndTheRowsAfterItMoveUp) {
  FormGetCmp form = load(303);  // Chalcopyrite: cu, fe, s
  FormSetCmp sub;
  ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, form, 1, sub));
  ASSERT_TRUE(GetCmpSetCmpClear(p.ctx, sub));
  EXPECT_EQ(sub.ComboElement, "");
  ASSERT_TRUE(GetCmpSetCmpSave(p.ctx, form, sub));
  EXPECT_FALSE(sub.Open);
  ASSERT_EQ(form.Working.ChannelCount, 2);
  EXPECT_EQ(form.Grid.cell(1, 1), "Fe");
  EXPECT_EQ(form.Grid.cell(2, 1), "S");
  EXPECT_EQ(form.Grid.cell(3, 1), "");

  p.ui.answers.push_back(Answer::Yes);  // replace the stored standard
  ASSERT_TRUE(GetCmpSaveAll(p.ctx, form)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_FALSE(form.Open);
  Sample stored;
  ASSERT_TRUE(StandardGetMDBStandard(p.ctx, 303, stored));
  ASSERT_EQ(stored.ChannelCount, 2);
  EXPECT_EQ(stored.ElementSymbols[1], "Fe");
  EXPECT_EQ(stored.ElementSymbols[2], "S");
}

TEST_F(GetCmpTest, AnElementEnteredInALaterEmptyRowIsCompactedIntoTheNextChannel) {
  FormGetCmp form = load(26);  // Iron: one channel
  ASSERT_TRUE(enter(form, 5, "ni", "10"));
  ASSERT_EQ(form.Working.ChannelCount, 2);
  EXPECT_EQ(form.Working.ElementSymbols[2], "ni");
  EXPECT_EQ(form.Working.WeightPercents[2], 10.0f);
  EXPECT_EQ(form.Grid.cell(2, 1), "Ni");  // shown capitalised
  EXPECT_EQ(form.Grid.cell(5, 1), "");
  EXPECT_EQ(form.LabelElemental, " 110.000");
}

TEST_F(GetCmpTest, ElementDialogRefusalsKeepItOpenAndChangeNothing) {
  struct Case {
    const char* field;
    const char* value;
    const char* title;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"element", "xx", "GetCmpSetCmpSave", "Element xx is not a valid element symbol"},
      {"element", "fe", "GetCmpSetCmpSave",
       "Element fe is already entered in the standard composition"},
      {"line", "kz", "GetCmpSetCmpSave", "Xray kz is not a valid xray symbol"},
      {"line", "ma", "XrayGetKevLambda",
       "No x-ray data found in " + p.home() + "XLINE.DAT for Cu ma"},
      {"cations", "0", "GetCmpSetCmpSave", "Invalid number of cations"},
      {"cations", "10", "GetCmpSetCmpSave", "Invalid number of cations"},
      {"oxygens", "10", "GetCmpSetCmpSave", "Invalid number of oxygens"},
      {"oxygens", "-1", "GetCmpSetCmpSave", "Invalid number of oxygens"},
      {"crystal", "XYZ", "GetCmpSetCmpSave", "Invalid crystal"},
      {"crystal", "", "GetCmpSetCmpSave", "Invalid crystal"},
      {"charge", "10.5", "GetCmpSetCmpSave", "Invalid charge"},
      {"charge", "-11", "GetCmpSetCmpSave", "Invalid charge"},
      // Written as .000 in the exchange file, it could not be imported again.
      {"composition", "0.0004", "GetCmpSetCmpSave",
       "Weight percent 0.0004 is too small: the exchange file keeps three decimals. Enter 0 or "
       "at least 0.001"},
  };
  FormGetCmp form = load(303);
  const Sample before = form.Working;
  const auto table = p.ctx.chem.ElementTable;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    FormSetCmp sub;
    ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, form, 1, sub));  // cu
    const std::string field = c.field;
    if (field == "element") sub.ComboElement = c.value;
    if (field == "line") sub.ComboXRay = c.value;
    if (field == "cations") sub.ComboCations = c.value;
    if (field == "oxygens") sub.ComboOxygens = c.value;
    if (field == "crystal") sub.ComboCrystal = c.value;
    if (field == "charge") sub.TextCharge = c.value;
    sub.TextComposition = field == "composition" ? c.value : "50";
    p.ui.boxes.clear();
    EXPECT_FALSE(GetCmpSetCmpSave(p.ctx, form, sub));
    EXPECT_TRUE(sub.Open);
    ASSERT_EQ(p.ui.boxes.size(), 1u);
    EXPECT_EQ(p.ui.boxes[0].title, c.title);
    EXPECT_EQ(p.ui.boxes[0].text, c.text);
    // A refused row keeps its element, so Cancel after a refusal loses nothing.
    GetCmpSetCmpCancel(sub);
    EXPECT_EQ(form.Working, before);
    for (int z = 1; z <= MaxElm; ++z) {
      const ElementEntry &now = p.ctx.chem.ElementTable[z], &was = table[z];
      EXPECT_TRUE(now.DefaultXray == was.DefaultXray && now.DefaultCrystal == was.DefaultCrystal &&
                  now.DefaultCations == was.DefaultCations &&
                  now.DefaultOxygens == was.DefaultOxygens && now.Charge == was.Charge)
          << "element defaults of " << now.Symbol << " changed";
    }
  }
}

TEST_F(GetCmpTest, ElementDialogLoadsTheRowAndTheElementDefaults) {
  FormGetCmp form = load(102);  // Quartz, oxide entry
  FormSetCmp sub;
  ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, form, 1, sub));
  EXPECT_EQ(sub.Frame, "Enter Element Properties and Concentration For : Si ka");
  EXPECT_EQ(sub.LabelComposition, "Enter Composition In SiO2 Oxide Weight Percent ");
  EXPECT_EQ(sub.ElementItems.size(), 100u);
  EXPECT_EQ(sub.ElementItems[13], "si");
  EXPECT_EQ(sub.XrayItems, (std::vector<std::string>{"ka", "kb", "la", "lb", "ma", "mb"}));
  EXPECT_EQ(sub.CationItems.front(), "1");
  EXPECT_EQ(sub.OxygenItems.front(), "0");
  EXPECT_EQ(sub.ComboCations, "1");
  EXPECT_EQ(sub.ComboOxygens, "2");
  EXPECT_EQ(sub.ComboCrystal, "TAP");  // the element's default crystal
  EXPECT_TRUE(sub.CationsEnabled);
  // Under oxide entry the concentration box shows the oxide percent.
  EXPECT_EQ(sub.TextComposition, Format(form.Percents.OxidePercents[1], kDec3));
  EXPECT_FALSE(GetCmpSetCmpLoadElement(p.ctx, form, 0, sub));
  EXPECT_FALSE(GetCmpSetCmpLoadElement(p.ctx, form, 41, sub));

  FormGetCmp iron = load(26);  // elemental
  ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, iron, 1, sub));
  EXPECT_EQ(sub.LabelComposition, "Enter Composition In Fe Elemental Weight Percent ");
  EXPECT_FALSE(sub.CationsEnabled);
  EXPECT_FALSE(sub.OxygensEnabled);
  EXPECT_EQ(sub.TextComposition, "100.000");
  // Choosing another element takes its defaults; an empty row has none to keep.
  sub.ComboElement = "ni";
  ASSERT_TRUE(GetCmpSetCmpUpdateCombo(p.ctx, iron, sub));
  EXPECT_EQ(sub.ComboXRay, "ka");
  EXPECT_EQ(sub.ComboCrystal, "LIF");
  EXPECT_EQ(sub.TextCharge, Format(p.ctx.chem.ElementTable[28].Charge, kDec3));
  ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, iron, 3, sub));
  EXPECT_EQ(sub.Frame, "Enter Element Properties and Concentration For :  ");
  EXPECT_EQ(sub.ComboCations, "");
}

TEST_F(GetCmpTest, ElementDefaultsChangedByTheElementDialogLastForTheRun) {
  // Elemental display: the line, crystal and charge become the element's defaults, the
  // cations and oxygens do not.
  FormGetCmp iron = load(26);
  FormSetCmp sub;
  ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, iron, 1, sub));
  sub.ComboXRay = "kb";
  sub.ComboCations = "1";
  sub.ComboOxygens = "1";
  sub.TextCharge = "2";
  ASSERT_TRUE(GetCmpSetCmpSave(p.ctx, iron, sub)) << testing::PrintToString(p.ui.boxLines());
  const ElementEntry& fe = p.ctx.chem.ElementTable[26];
  EXPECT_EQ(fe.DefaultXray, "kb");
  EXPECT_EQ(fe.Charge, 2.0f);
  EXPECT_EQ(fe.DefaultCations, 2);
  EXPECT_EQ(fe.DefaultOxygens, 3);
  EXPECT_EQ(iron.Working.XrayLines[1], "kb");
  EXPECT_EQ(iron.Working.NumOxygens[1], 1);

  // Oxide display: cations and oxygens become defaults too.
  FormGetCmp hematite = load(106);
  ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, hematite, 1, sub));
  ASSERT_EQ(sub.ComboElement, "Fe");
  sub.ComboCations = "1";
  sub.ComboOxygens = "1";
  ASSERT_TRUE(GetCmpSetCmpSave(p.ctx, hematite, sub)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(fe.DefaultCations, 1);
  EXPECT_EQ(fe.DefaultOxygens, 1);
}

TEST_F(GetCmpTest, OxideConcentrationsAreConvertedToElementalPercents) {
  FormGetCmp form = load(102);  // oxide entry
  FormSetCmp sub;
  ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, form, 1, sub));
  sub.TextComposition = "60.09";  // % SiO2
  ASSERT_TRUE(GetCmpSetCmpSave(p.ctx, form, sub));
  EXPECT_NEAR(form.Working.WeightPercents[1], 60.09f * 28.09f / 60.09f, 1e-3);
}

TEST_F(GetCmpTest, AnOxideStandardWithoutOxygenIsRefusedUntilOxygenIsEntered) {
  FormGetCmp form = loadNew();
  form.TextName = "Silicon as oxide";
  ASSERT_TRUE(GetCmpClickDisplayAsOxide(p.ctx, form, true));
  ASSERT_TRUE(enter(form, 1, "si", "46.74"));
  EXPECT_FALSE(GetCmpSaveAll(p.ctx, form));
  EXPECT_TRUE(form.Open);
  EXPECT_TRUE(p.ui.hasBox("GetCmpSave",
                          "Standard number  1 was entered or displayed as an oxide standard but "
                          "does not include oxygen as a compositional element. Enter oxygen as "
                          "an element, or choose Elemental Standard and Elemental Percent for a "
                          "composition without it."));
  ASSERT_TRUE(enter(form, 2, "o", "1"));
  ASSERT_TRUE(GetCmpSaveAll(p.ctx, form)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_FALSE(form.Open);
  Sample stored;
  ASSERT_TRUE(StandardGetMDBStandard(p.ctx, 1, stored));
  EXPECT_EQ(stored.Name, "Silicon as oxide");
  EXPECT_EQ(stored.DisplayAsOxide, -1);
  EXPECT_EQ(stored.ChannelCount, 2);
}

TEST_F(GetCmpTest, UpdateExcessSetsTheOxygenWeightButOkAloneDoesNot) {
  FormGetCmp form = load(100);  // Periclase MgO, oxygen stored at its stoichiometric amount
  const float storedOxygen = form.Working.WeightPercents[2];
  form.TextExcessOxygen = "1.5";
  ASSERT_TRUE(GetCmpChangedExcess(p.ctx, form));
  EXPECT_EQ(form.Working.WeightPercents[2], form.Analysis.CalculatedOxygen + 1.5f);
  EXPECT_NEAR(form.Working.WeightPercents[2], storedOxygen + 1.5f, 2e-3);
  EXPECT_NEAR(form.Analysis.ExcessOxygen, 1.5f, 2e-3);

  FormGetCmp direct = load(100);
  direct.TextExcessOxygen = "1.5";
  p.ui.answers.push_back(Answer::Yes);
  ASSERT_TRUE(GetCmpSaveAll(p.ctx, direct));
  Sample stored;
  ASSERT_TRUE(StandardGetMDBStandard(p.ctx, 100, stored));
  EXPECT_EQ(stored.WeightPercents[2], storedOxygen);
}

TEST_F(GetCmpTest, HeaderAndSumRefusals) {
  FormGetCmp form = load(26);
  form.TextNumber = "0";
  EXPECT_FALSE(GetCmpSave(p.ctx, form));
  EXPECT_TRUE(p.ui.hasBox("GetCmpSave",
                          "Standard number 0 is invalid. Please enter an unused standard number "
                          "from the standard list before entering the composition."));
  form.TextNumber = " 26";
  form.TextName = "  ";
  EXPECT_FALSE(GetCmpSave(p.ctx, form));
  EXPECT_TRUE(p.ui.hasBox("GetCmpSave", "Standard number  26 has a blank standard name"));

  FormGetCmp zero = loadNew();
  EXPECT_FALSE(enter(zero, 1, "si", "0"));
  EXPECT_TRUE(
      p.ui.hasBox("GetCmpSave", "Standard number  1 sum is  0. Please modify the composition."));
}

TEST_F(GetCmpTest, FormulaButtonFillsTheGridAndCancelEmptiesTheComposition) {
  FormGetCmp form = loadNew();
  FormulaDialog dialog = GetCmpFormulaDialog(form);
  EXPECT_EQ(dialog.FrameCaption, "Enter Formula String For : Standard Name");
  dialog.Text = "Fe2SiO4";
  Sample record;
  ASSERT_TRUE(FormulaSaveFormula(p.ctx, dialog, record));
  ASSERT_TRUE(GetCmpLoadFormula(p.ctx, form, dialog, record));
  ASSERT_EQ(form.Working.ChannelCount, 3);
  EXPECT_EQ(form.Working.Name, "Standard Name");  // the name box wins over the formula
  EXPECT_EQ(form.LabelElemental, " 100.000");
  EXPECT_EQ(form.Grid.cell(3, 0), "3");

  FormulaDialog cancelled = GetCmpFormulaDialog(form);
  FormulaCancel(cancelled);
  EXPECT_FALSE(GetCmpLoadFormula(p.ctx, form, cancelled, record));
  EXPECT_EQ(form.Working.ChannelCount, 0);
  EXPECT_EQ(form.Grid.cell(3, 0), "3");  // not redrawn
  EXPECT_FALSE(GetCmpSaveAll(p.ctx, form));
  EXPECT_TRUE(p.ui.hasBox("GetCmpSaveAll", "No elements entered for standard Standard Name"));
}

TEST_F(GetCmpTest, ANewCationRatioGivesTheCationItsChargeUnlessAnotherWasTyped) {
  FormGetCmp hematite = load(106);
  FormSetCmp sub;
  ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, hematite, 1, sub));
  ASSERT_EQ(sub.TextCharge, "3.000");
  sub.ComboCations = "1";
  sub.ComboOxygens = "1";
  ASSERT_TRUE(GetCmpSetCmpSave(p.ctx, hematite, sub)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_EQ(hematite.Working.Charges[1], 2.0f);  // FeO: Fe2+

  ASSERT_TRUE(GetCmpSetCmpLoadElement(p.ctx, hematite, 1, sub));
  sub.ComboCations = "3";
  sub.ComboOxygens = "4";
  sub.TextCharge = "2.5";  // typed by the analyst: kept
  ASSERT_TRUE(GetCmpSetCmpSave(p.ctx, hematite, sub));
  EXPECT_EQ(hematite.Working.Charges[1], 2.5f);
}

TEST_F(GetCmpTest, GridSymbolsAreCapitalisedAndStringDialogsNameTheTypedStandard) {
  FormGetCmp form = load(106);
  EXPECT_EQ(form.Grid.cell(1, 1), "Fe");
  EXPECT_EQ(form.Grid.cell(2, 1), "O");
  form.TextName = "Hematite, Elba";
  EXPECT_EQ(GetCmpFormulaDialog(form).FrameCaption, "Enter Formula String For : Hematite, Elba");
  FormulaDialog weight = GetCmpWeightDialog(form);
  EXPECT_EQ(weight.Kind, FormulaDialogKind::Weight);
  EXPECT_EQ(weight.FrameCaption, "Enter Weight Percent String For : Hematite, Elba");

  FormGetCmp fresh = loadNew();
  weight = GetCmpWeightDialog(fresh);
  weight.Text = "fe55si14o31";
  Sample record;
  ASSERT_TRUE(FormulaSaveWeight(p.ctx, weight, record));
  ASSERT_TRUE(GetCmpLoadFormula(p.ctx, fresh, weight, record));
  ASSERT_EQ(fresh.Working.ChannelCount, 3);
  EXPECT_EQ(fresh.Working.WeightPercents[1], 55.0f);
}

TEST_F(GetCmpTest, CancelAsksOnlyWhenSomethingChangedAndNoKeepsTheDialog) {
  FormGetCmp form = load(106);
  EXPECT_TRUE(GetCmpConfirmCancel(p.ctx, form));
  EXPECT_TRUE(p.ui.questions.empty());

  form.TextDescription = "changed";
  p.ui.answers = {Answer::No};
  EXPECT_FALSE(GetCmpConfirmCancel(p.ctx, form));
  ASSERT_EQ(p.ui.questions.size(), 1u);
  EXPECT_EQ(p.ui.questions[0].title, "GetCmpCancel");
  EXPECT_EQ(p.ui.questions[0].text,
            "The composition of standard 106 has changed. Discard the changes?");
  form.TextDescription = form.LoadedTexts[2];
  ASSERT_TRUE(enter(form, 3, "si", "1"));
  p.ui.answers = {Answer::Yes};
  EXPECT_TRUE(GetCmpConfirmCancel(p.ctx, form));
}

TEST_F(GetCmpTest, ACopyOntoATakenNumberAnsweredNoStaysInTheDialogWithTheCopy) {
  Sample hematite;
  ASSERT_TRUE(StandardGetMDBStandard(p.ctx, 106, hematite));
  FormGetCmp form = open(hematite, kGetCmpModeNew);  // Duplicate
  const std::string freeNumber = form.TextNumber;
  form.TextNumber = "26";
  p.ui.answers = {Answer::No};
  EXPECT_TRUE(GetCmpSaveAll(p.ctx, form)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_TRUE(form.Open);
  EXPECT_EQ(form.Working.Name, hematite.Name);
  EXPECT_EQ(form.Working.ChannelCount, hematite.ChannelCount);
  Sample iron;
  ASSERT_TRUE(StandardGetMDBStandard(p.ctx, 26, iron));
  EXPECT_EQ(iron.Name, "Iron");

  form.TextNumber = freeNumber;
  ASSERT_TRUE(GetCmpSaveAll(p.ctx, form)) << testing::PrintToString(p.ui.boxLines());
  EXPECT_FALSE(form.Open);
  Sample copy;
  ASSERT_TRUE(StandardGetMDBStandard(p.ctx, form.Working.Number, copy));
  EXPECT_EQ(copy.Name, hematite.Name);
}

}  // namespace
}  // namespace korvant::test
