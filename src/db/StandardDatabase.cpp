#include "db/StandardDatabase.h"

#include "core/Failure.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
#include "db/DbState.h"
#include "db/FileInfo.h"
#include "db/Schema.h"
#include "db/StandardStore.h"
#include "db/Transaction.h"

namespace korvant {

bool StandardOpenNewFile(const DbEnv& env, const std::string& path) {
  InitStandardIndex(env);
  const bool created = WriteGuard(env, "StandardOpenNewFile", [&] {
    Database db(path, OpenMode::Create);
    if (!TransactionBegin(env, db, "StandardOpenNewFile", path)) return false;
    CreateStandardTables(db);
    return TransactionCommit(env, "StandardOpenNewFile", path);
  });
  if (!created) return false;
  if (!FileInfoMakeNewTable(env, kStandardDatabaseKind, path)) return false;
  env.DatabasePath = path;
  env.DatabaseCaption = "Standard Database [" + path + "]";
  return true;
}

bool StandardOpenMDBPath(const DbEnv& env, ListModel& list, std::string path) {
  env.UserDataDirectory = FolderWithoutSeparator(path);
  try {
    // The checks come first: a refused file leaves the current database open.
    if (!FileInfoLoadData(env, kStandardDatabaseKind, path)) return false;
    env.DatabasePath = path;
    // A database whose standards cannot all be read is not opened: every command would
    // otherwise work on part of it.
    if (!StandardGetMDBIndex(env) || !StandardLoadList(env, list)) {
      env.DatabasePath.clear();
      InitStandardIndex(env);
      list.clear();
      return false;
    }
    env.DatabaseCaption = "Standard Database [" + path + "]";
    return true;
  } catch (const std::exception& e) {
    env.Out.error("StandardOpenMDBFile", e.what());
    env.DatabasePath.clear();
    return false;
  }
}

const std::string& CurrentDatabasePath(const DbEnv& env) {
  if (env.DatabasePath.empty()) env.DatabasePath = env.ProgramPath + kStandardDatabaseName;
  return env.DatabasePath;
}

}  // namespace korvant
