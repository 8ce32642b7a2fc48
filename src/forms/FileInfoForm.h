// Controller of the File Information dialog (FormFILEINFO): shows the identification row of
// the open standard database with its dates, and lets the user edit the user, title,
// description and custom texts. The window copies its text boxes into the controller and
// redraws from it.
#pragma once

#include <string>

namespace korvant {

struct Context;

struct FileInfoForm {
  static constexpr const char* Caption = "File Information";
  static constexpr const char* HelpContextKey = "FormFILEINFO";

  // Bordered labels.
  std::string LabelFileName;
  std::string LabelVersion;  // general number form
  std::string LabelType;
  std::string LabelDateCreated;
  std::string LabelLastUpdated;
  std::string LabelDateModified;
  // Captions of the three custom text boxes (configuration CustomLabel1..3).
  std::string CaptionCustom1;
  std::string CaptionCustom2;
  std::string CaptionCustom3;
  // Text boxes.
  std::string TextUser;
  std::string TextTitle;
  std::string TextCustom1;
  std::string TextCustom2;
  std::string TextCustom3;
  std::string TextDescription;

  bool Open = false;       // shown; false once OK has saved or Cancel was pressed
  bool Cancelled = false;  // closed by Cancel
};

// Load the file information of the database at path (kind 1 = standard database) and fill
// the dialog. False (the dialog is then not shown) after the file's checks refused it.
bool FileInfoLoad(Context& ctx, FileInfoForm& form, int kind, const std::string& path);

// OK: write the text boxes to the File row and close; a blank file name is refused with the
// dialog left open.
bool FileInfoSave(Context& ctx, FileInfoForm& form);

// Cancel: close without writing.
void FileInfoCancel(FileInfoForm& form);

}  // namespace korvant
