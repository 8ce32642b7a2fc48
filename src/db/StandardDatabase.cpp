#include "db/StandardDatabase.h"

#include <filesystem>

#include "app/Context.h"
#include "app/FileDialogs.h"
#include "core/Failure.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
#include "db/FileInfo.h"
#include "db/Schema.h"
#include "db/StandardStore.h"
#include "db/Transaction.h"

namespace korvant {

bool IOGetMDBFileName(Context& ctx, int mode, std::string& path, const std::string& title) {
  return guard(ctx.ui, "IOGetMDBFileName", [&] {
    if (mode != 3 && mode != 4) fault("Invalid database file dialog mode " + std::to_string(mode));
    FileRequest request;
    request.filter = "Standard Databases, SQLite (*.MDB)|*.MDB|All Files (*.*)|*.*|";
    request.defaultExtension = "MDB";
    request.defaultName = path.empty() ? "*.mdb" : path;
    request.startFolder = ctx.app.ProgramPath;
    if (mode == 3) {
      request.save = true;
      request.overwritePrompt = true;
      request.title = title.empty() ? "Open New Standard Database File" : title;
    } else {
      request.mustExist = true;
      request.title = "Open Old Standard Database File";
    }
    const auto chosen = ctx.ui.chooseFile(request);
    if (!chosen) return false;
    path = *chosen;
    ctx.app.UserDataDirectory = MiscGetPathOnly2(path);

    if (ToUpper(std::filesystem::path(path).extension().string()) != ".MDB") {
      ctx.ui.warning("IOGetMDBFileName", "Missing or wrong .MDB extension on database file name");
      return false;
    }
    if (mode == 3) {
      if (!MiscCheckName(ctx.ui, 1, path)) return false;
      if (std::filesystem::exists(path)) std::filesystem::remove(path);
    }
    return true;
  });
}

bool StandardOpenNewFile(Context& ctx) {
  std::string path = "standard.mdb";
  if (!IOGetMDBFileName(ctx, 3, path)) return false;
  InitStandardIndex(ctx);
  const bool created = WriteGuard(ctx, "StandardOpenNewFile", [&] {
    Database db(path, OpenMode::Create);
    if (!TransactionBegin(ctx, db, "StandardOpenNewFile", path)) return false;
    CreateStandardTables(db);
    return TransactionCommit(ctx, "StandardOpenNewFile", path);
  });
  if (!created) return false;
  if (!FileInfoMakeNewTable(ctx, kStandardDatabaseKind, path)) return false;
  ctx.db.DatabasePath = path;
  ctx.db.DatabaseCaption = "Standard Database [" + path + "]";
  return true;
}

bool StandardOpenMDBFile(Context& ctx, ListModel& list) {
  std::string path = "standard.mdb";
  if (!IOGetMDBFileName(ctx, 4, path)) return false;
  return StandardOpenMDBPath(ctx, list, path);
}

bool StandardOpenMDBPath(Context& ctx, ListModel& list, std::string path) {
  ctx.app.UserDataDirectory = MiscGetPathOnly2(path);
  try {
    // The checks come first: a refused file leaves the current database open.
    if (!FileInfoLoadData(ctx, kStandardDatabaseKind, path)) return false;
    ctx.db.DatabasePath = path;
    // A database whose standards cannot all be read is not opened: every command would
    // otherwise work on part of it.
    if (!StandardGetMDBIndex(ctx) || !StandardLoadList(ctx, list)) {
      ctx.db.DatabasePath.clear();
      InitStandardIndex(ctx);
      list.clear();
      return false;
    }
    ctx.db.DatabaseCaption = "Standard Database [" + path + "]";
    return true;
  } catch (const std::exception& e) {
    ctx.ui.error("StandardOpenMDBFile", e.what());
    ctx.db.DatabasePath.clear();
    return false;
  }
}

const std::string& CurrentDatabasePath(Context& ctx) {
  if (ctx.db.DatabasePath.empty())
    ctx.db.DatabasePath = ctx.app.ProgramPath + kStandardDatabaseName;
  return ctx.db.DatabasePath;
}

}  // namespace korvant
