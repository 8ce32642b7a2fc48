#include "forms/FileInfoForm.h"

#include "app/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "db/FileInfo.h"

namespace korvant {

bool FileInfoLoad(Context& ctx, FileInfoForm& form, int kind, const std::string& path) {
  std::string file = path;
  if (!FileInfoLoadData(ctx, kind, file)) return false;
  return guard(ctx.ui, "FileInfoLoad", [&] {
    const FileInformation& info = ctx.db.FileInfo;
    FileInfoForm f;
    f.LabelFileName = file;
    f.LabelVersion = NumStr(info.Version);
    f.LabelType = info.Type;
    f.LabelDateCreated = info.DateCreated;
    f.LabelLastUpdated = info.LastUpdated;
    f.LabelDateModified = info.DateModified;
    f.CaptionCustom1 = ctx.app.CustomLabels[1];
    f.CaptionCustom2 = ctx.app.CustomLabels[2];
    f.CaptionCustom3 = ctx.app.CustomLabels[3];
    f.TextUser = info.User;
    f.TextTitle = info.Title;
    f.TextCustom1 = info.Custom1;
    f.TextCustom2 = info.Custom2;
    f.TextCustom3 = info.Custom3;
    f.TextDescription = info.Description;
    f.Open = true;
    form = f;
    return true;
  });
}

bool FileInfoSave(Context& ctx, FileInfoForm& form) {
  const bool saved = guard(ctx.ui, "FileInfoSave", [&] {
    if (form.LabelFileName.empty()) {
      ctx.ui.warning("FileInfoSave", "The database file name is blank");
      return false;
    }
    FileInformation& info = ctx.db.FileInfo;
    info.User = form.TextUser;
    info.Title = form.TextTitle;
    info.Description = form.TextDescription;
    info.Custom1 = form.TextCustom1;
    info.Custom2 = form.TextCustom2;
    info.Custom3 = form.TextCustom3;
    return FileInfoSaveData(ctx, form.LabelFileName);
  });
  if (saved) form.Open = false;
  return saved;
}

void FileInfoCancel(FileInfoForm& form) {
  form.Open = false;
  form.Cancelled = true;
}

}  // namespace korvant
