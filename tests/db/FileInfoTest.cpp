// File Information: the dialog's controller over the File row.
#include "DbFixture.h"
#include "db/FileInfo.h"
#include "forms/FileInfoForm.h"

namespace korvant::test {
namespace {

using FileInfo = DbTest;

TEST_F(FileInfo, AfterFileNewTheDialogShowsTheNewFile) {
  ctx.app.CustomLabels[1] = "Department";
  ctx.app.CustomLabels[2] = "Account #";
  ctx.app.CustomLabels[3] = "Group";
  ctx.app.CustomTexts[2] = "4711";
  const std::string path = NewDatabase();
  FileInfoForm form;
  ASSERT_TRUE(FileInfoLoad(ctx, form, kStandardDatabaseKind, path));
  EXPECT_TRUE(form.Open);
  EXPECT_EQ(form.LabelFileName, path);
  EXPECT_EQ(form.LabelVersion, " 6.09");
  EXPECT_EQ(form.LabelType, "STANDARD");
  EXPECT_EQ(form.TextTitle, "Default Standard Database");
  EXPECT_EQ(form.TextUser, "Analyst");
  EXPECT_EQ(form.TextDescription, "Standard Composition (Quellmark)");
  EXPECT_EQ(form.TextCustom2, "4711");
  EXPECT_EQ(form.CaptionCustom2, "Account #");
  EXPECT_FALSE(form.LabelDateCreated.empty());
  EXPECT_EQ(form.LabelLastUpdated, form.LabelDateCreated);
  EXPECT_FALSE(form.LabelDateModified.empty());
  EXPECT_STREQ(FileInfoForm::Caption, "File Information");
}

TEST_F(FileInfo, OkWritesTheTextsCutToTheirFieldsAndCancelWritesNothing) {
  const std::string path = NewDatabase();
  RawDb(path).exec(
      "UPDATE FileDates SET DateCreated = '2001-02-03 04:05:06', "
      "LastUpdated = '2001-02-03 04:05:06'");
  FileInfoForm form;
  ASSERT_TRUE(FileInfoLoad(ctx, form, kStandardDatabaseKind, path));
  form.TextTitle = "Cancelled title";
  FileInfoCancel(form);
  EXPECT_FALSE(form.Open);
  EXPECT_TRUE(form.Cancelled);
  ASSERT_TRUE(FileInfoLoad(ctx, form, kStandardDatabaseKind, path));
  EXPECT_EQ(form.TextTitle, "Default Standard Database");

  form.TextTitle = "Microprobe lab standards";
  form.TextUser = std::string(70, 'u');
  form.TextDescription = std::string(300, 'd');
  form.TextCustom3 = "Petrology";
  ASSERT_TRUE(FileInfoSave(ctx, form)) << ::testing::PrintToString(ui.boxLines());
  EXPECT_FALSE(form.Open);
  FileInfoForm again;
  ASSERT_TRUE(FileInfoLoad(ctx, again, kStandardDatabaseKind, path));
  EXPECT_EQ(again.TextTitle, "Microprobe lab standards");
  EXPECT_EQ(again.TextUser, std::string(64, 'u'));
  EXPECT_EQ(again.TextDescription, std::string(255, 'd'));
  EXPECT_EQ(again.TextCustom3, "Petrology");
  EXPECT_EQ(again.LabelDateCreated, "2001-02-03 04:05:06");
  EXPECT_GT(again.LabelLastUpdated, "2001-02-03 04:05:06");
  EXPECT_EQ(RawDb(path).scalar("SELECT printf('%.2f', Version) FROM File"), "6.09");
}

TEST_F(FileInfo, BlankFileNameKeepsTheDialogOpenAndRefusedFilesDoNotOpenIt) {
  FileInfoForm form;
  form.Open = true;
  EXPECT_FALSE(FileInfoSave(ctx, form));
  EXPECT_TRUE(form.Open);
  EXPECT_EQ(ui.boxLines(),
            std::vector<std::string>{"FileInfoSave: The database file name is blank"});

  const std::string path = NewDatabase();
  RawDb(path).exec("UPDATE File SET Type = 'XRAY'");
  FileInfoForm other;
  EXPECT_FALSE(FileInfoLoad(ctx, other, kStandardDatabaseKind, path));
  EXPECT_FALSE(other.Open);
  EXPECT_TRUE(ui.hasBox("FileInfoGetVersion", "File " + path + " is not a STANDARD database"));
}

}  // namespace
}  // namespace korvant::test
