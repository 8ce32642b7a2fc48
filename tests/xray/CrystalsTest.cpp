#include <gtest/gtest.h>

#include "app/Context.h"
#include "core/ListInput.h"
#include "support/ScriptedUi.h"
#include "xray/Crystals.h"

namespace korvant {
namespace {

using test::ScriptedUi;

const char* kGood = "\"TAP\",25.757,0.00231,\"Thallium acid phthalate\",\"ka\"\r\n";

bool Read(ScriptedUi& ui, const std::string& text, CrystalList& list) {
  ListInput in(text, "/prog/CRYSTALS.DAT");
  return InitCrystals(ui, in, list);
}

TEST(InitCrystals, ChecksEachLine) {
  struct Case {
    const char* line;  // second line of the file
    bool accepted;
  } cases[] = {
      {"\"LIF\",4.0267,0.0000535,\"Lithium fluoride\",\"ka\"", true},
      {"\"LIF\",300,0,\"x\",\" KA \"", true},  // 2d of exactly 300; line case and blanks
      {"\"LIF\",300.01,0,\"x\",\"ka\"", false},
      {"\"LIF\",1,0,\"x\",\"ka\"", false},  // 2d must be above 1
      {"\"LIF\",1.01,0,\"x\",\"ka\"", true},
      {"\"LIF\",4.0267,-0.001,\"x\",\"ka\"", false},
      {"\"LIF\",4.0267,0,\"x\",\"kc\"", false},
      {"\"LIF\",4.0267,0,\"x\"", false},           // an item short
      {"\"LIF\",4.0267,0,\"x\",\"ka\",5", false},  // an item too many
      {"\"\",0,0,\"\",\"\"", true},                // blank name: no checks
      {"\"\",-5,-1,\"\",\"zz\"", true},
      {"", true},  // a blank line is a blank entry
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    CrystalList list;
    EXPECT_EQ(Read(ui, std::string(kGood) + c.line + "\r\n" + kGood, list), c.accepted) << c.line;
    if (c.accepted) {
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_EQ(list[3].Name, "TAP") << c.line;
    } else {
      EXPECT_EQ(ui.boxLines(),
                std::vector<std::string>{
                    "InitCrystals: Invalid crystal data in /prog/CRYSTALS.DAT on line  2"})
          << c.line;
    }
  }
}

TEST(InitCrystals, ReadsFortyOfFortyOneLinesAndStopsAtTheEnd) {
  ScriptedUi ui;
  CrystalList list;
  std::string text;
  for (int i = 1; i <= 41; ++i)
    text += "\"C" + std::to_string(i) + "\"," + std::to_string(2 + i) + ",0,\"\",\"ka\"\r\n";
  text += "this line is never read\r\n";
  EXPECT_TRUE(Read(ui, text, list));
  EXPECT_EQ(list[1].Name, "C1");
  EXPECT_EQ(list[40].Name, "C40");
  EXPECT_EQ(list[40].TwoD, 42.0f);

  // A short file leaves the remaining entries empty; a reread replaces the old list.
  EXPECT_TRUE(Read(ui, kGood, list));
  EXPECT_EQ(list[1].Name, "TAP");
  EXPECT_EQ(list[1].K, 0.00231f);
  EXPECT_EQ(list[1].Note, "Thallium acid phthalate");
  EXPECT_EQ(list[2].Name, "");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(InitCrystals, AnUnreadableNumberIsAnError) {
  ScriptedUi ui;
  CrystalList list;
  EXPECT_FALSE(Read(ui, "\"TAP\",wide,0,\"\",\"ka\"\r\n", list));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(ui.boxes[0].title, "InitCrystals");
}

TEST(FindCrystalParameters, FindsByNameIgnoringCaseAndBlanks) {
  ScriptedUi ui;
  Context ctx(ui);
  ctx.app.ProgramPath = "/prog/";
  ASSERT_TRUE(Read(ui, std::string(kGood) + "\"LIF\",4.0267,0.0000535,\"LiF (200)\",\"kb\"\r\n",
                   ctx.xray.Crystals));
  auto lif = FindCrystalParameters(ctx, " lif ");
  ASSERT_TRUE(lif);
  EXPECT_EQ(lif->TwoD, 4.0267f);
  EXPECT_EQ(lif->K, 0.0000535f);
  EXPECT_EQ(lif->Note, "LiF (200)");
  EXPECT_EQ(lif->Line, "kb");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(FindCrystalParameters(ctx, "PET"));
  EXPECT_EQ(ui.boxLines(),
            std::vector<std::string>{"MiscGetCrystalParameters: Crystal name not "
                                     "found in crystal list from /prog/CRYSTALS.DAT"});
}

}  // namespace
}  // namespace korvant
