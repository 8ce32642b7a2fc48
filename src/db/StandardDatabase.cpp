#include "db/StandardDatabase.h"

#include <optional>
#include <string>
#include <vector>

#include "core/Failure.h"
#include "core/FileReplace.h"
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
  // The new database is made whole in a file of its own beside path and renamed over path
  // last: a full disk or a killed program leaves whatever was at path as it was (and no
  // half-made database under the chosen name).
  std::optional<FileReplacement> file;
  if (!guard(env.Out, "StandardOpenNewFile", [&] {
        file.emplace(path);
        return true;
      }))
    return false;
  const std::string& building = file->temporaryPath();
  const bool created = WriteGuard(env, "StandardOpenNewFile", [&] {
    Database db(building, OpenMode::Create);
    if (!TransactionBegin(env, db, "StandardOpenNewFile", path)) return false;
    CreateStandardTables(db);
    return TransactionCommit(env, "StandardOpenNewFile", path);
  });
  if (!created) return false;
  if (!FileInfoMakeNewTable(env, kStandardDatabaseKind, building)) return false;
  if (!guard(env.Out, "StandardOpenNewFile", [&] {
        file->commit();
        return true;
      }))
    return false;
  env.DatabasePath = path;
  env.DatabaseCaption = "Standard Database [" + path + "]";
  return true;
}

namespace {

// The tables and columns every command reads, checked once at the open: a renamed or
// retyped column would otherwise list every name as the column's name and every percent as
// 0 without a word.
bool StandardSchemaUsable(const DbEnv& env, const std::string& path) {
  std::vector<std::string> problems;
  {
    Database db(path, OpenMode::ReadOnly);
    problems = StandardSchemaProblems(db);
  }
  if (problems.empty()) return true;
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "; ") + p;
  env.Out.warning("StandardOpenMDBFile",
                  "The standard database " + path + " cannot be used: " + text +
                      ". Open another standard database, or make a new one and import the "
                      "standards from an exchange file.");
  return false;
}

}  // namespace

bool StandardOpenMDBPath(const DbEnv& env, ListModel& list, std::string path) {
  env.UserDataDirectory = FolderWithoutSeparator(path);
  try {
    // The checks come first: a refused file leaves the current database open.
    if (!FileInfoLoadData(env, kStandardDatabaseKind, path)) return false;
    if (!StandardSchemaUsable(env, path)) return false;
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
