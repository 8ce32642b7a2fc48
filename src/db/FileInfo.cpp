#include "db/FileInfo.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
#include "db/DbState.h"
#include "db/Schema.h"

namespace korvant {

namespace {

// Custom texts exist in File rows written by version 2.05 and later.
constexpr float kCustomTextsVersion = 2.05f;
// Files older than this come from the 16-bit program and must be converted by an import.
constexpr float kOldestVersion = 4.0f;

std::string TagOf(int kind) {
  if (kind != kStandardDatabaseKind) fault("Invalid database file kind " + std::to_string(kind));
  return kStandardDatabaseTag;
}

std::string FileModifiedText(const std::string& path) {
  const auto ft = std::filesystem::last_write_time(path);
  const auto sys = std::chrono::file_clock::to_sys(ft);
  const std::time_t t = std::chrono::system_clock::to_time_t(sys);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

}  // namespace

bool FileInfoGetMDBFileName(const DbEnv& env, int kind, std::string& path) {
  return guard(env.Out, "FileInfoGetMDBFileName", [&] {
    TagOf(kind);
    if (path.empty()) path = env.ProgramPath + kStandardDatabaseName;
    return true;
  });
}

bool FileInfoMakeNewTable(const DbEnv& env, int kind, std::string path) {
  if (!FileInfoGetMDBFileName(env, kind, path)) return false;
  return guard(env.Out, "FileInfoMakeNewTable", [&] {
    Database db(path, OpenMode::ReadWrite);
    LocalTransaction tx(db);
    CreateFileTables(db);
    Statement row = db.prepare(
        "INSERT INTO \"File\" (\"Type\", \"Version\", \"Title\", \"User\", \"Description\", "
        "\"Custom1\", \"Custom2\", \"Custom3\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    row.bindText(1, TagOf(kind), kTypeTagLength)
        .bindSingle(2, ProgramVersion, "Version")
        .bindText(3, "Default Standard Database", kNameLength)
        .bindText(4, env.UserName, kNameLength)
        .bindText(5, "Standard Composition (Quellmark)", kDescriptionLength);
    for (int i = 1; i <= 3; ++i)
      row.bindText(5 + i, env.CustomTexts[static_cast<std::size_t>(i)], kNameLength);
    row.run();
    const std::string now = CurrentDateText();
    db.prepare("INSERT INTO \"FileDates\" (\"DateCreated\", \"LastUpdated\") VALUES (?, ?)")
        .bindText(1, now)
        .bindText(2, now)
        .run();
    tx.commit();
    return true;
  });
}

std::optional<float> FileInfoGetVersion(const DbEnv& env, const std::string& path,
                                        const std::string& tag) {
  return guard(env.Out, "FileInfoGetVersion", [&]() -> std::optional<float> {
    const char* title = "FileInfoGetVersion";
    if (path.empty()) {
      env.Out.warning(title, "Database file name is blank");
      return std::nullopt;
    }
    const std::string wrongType = "File " + path + " is not a " + tag + " database";
    std::string type;
    float version = 0.0f;
    try {
      Database db(path, OpenMode::ReadOnly);
      if (!db.tableExists("File")) {
        env.Out.warning(title, wrongType);
        return std::nullopt;
      }
      Statement st =
          db.prepare("SELECT \"Type\", \"Version\" FROM \"File\" ORDER BY rowid LIMIT 1");
      if (!st.step()) {
        env.Out.warning(title, wrongType);
        return std::nullopt;
      }
      type = Trim(st.columnText(0));
      version = st.columnSingle(1);
    } catch (const DbError& e) {
      if (!e.notADatabase()) throw;
      env.Out.warning(title, "File " + path + " is not a database file");
      return std::nullopt;
    }
    if (type != tag) {
      env.Out.warning(title, wrongType);
      return std::nullopt;
    }
    if (version > ProgramVersion) {
      env.Out.warning(title, "The database file version number (v. " + NumStr(version) + ") is " +
                                 "newer than the program version number (v. " +
                                 NumStr(ProgramVersion) + "). " +
                                 "Please upgrade the program files to v. " + NumStr(version) +
                                 " or higher and try again.");
      return std::nullopt;
    }
    if (version < kOldestVersion) {
      env.Out.warning(title, "The database file version number (v. " + NumStr(version) +
                                 ") indicates " + "that " + path +
                                 " is a 16 bit database. Please convert the database file to the " +
                                 "new 32 bit database format by using the appropriate Import "
                                 "feature.");
      return std::nullopt;
    }
    return version;
  });
}

bool FileInfoLoadData(const DbEnv& env, int kind, std::string& path) {
  if (!FileInfoGetMDBFileName(env, kind, path)) return false;
  return guard(env.Out, "FileInfoLoadData", [&] {
    if (!std::filesystem::exists(path)) {
      env.Out.warning("FileInfoLoadData", "The selected database file " + path + " was not found");
      return false;
    }
    if (!FileInfoGetVersion(env, path, TagOf(kind))) return false;

    FileInformation info;
    Database db(path, OpenMode::ReadOnly);
    Statement st = db.prepare(
        "SELECT \"Version\", \"Type\", \"Title\", \"User\", \"Description\", \"Custom1\", "
        "\"Custom2\", \"Custom3\" FROM \"File\" ORDER BY rowid LIMIT 1");
    if (!st.step()) fault("The File table of " + path + " has no row");
    info.Version = st.columnSingle(0);
    info.Type = Trim(st.columnText(1));
    info.Title = Trim(st.columnText(2));
    info.User = Trim(st.columnText(3));
    info.Description = Trim(st.columnText(4));
    if (info.Version >= kCustomTextsVersion) {
      info.Custom1 = Trim(st.columnText(5));
      info.Custom2 = Trim(st.columnText(6));
      info.Custom3 = Trim(st.columnText(7));
    }
    if (db.tableExists("FileDates")) {
      Statement dates =
          db.prepare("SELECT \"DateCreated\", \"LastUpdated\" FROM \"FileDates\" LIMIT 1");
      if (dates.step()) {
        info.DateCreated = dates.columnText(0);
        info.LastUpdated = dates.columnText(1);
      }
    }
    info.DateModified = FileModifiedText(path);
    env.FileInfo = info;
    return true;
  });
}

bool FileInfoSaveData(const DbEnv& env, const std::string& path) {
  return guard(env.Out, "FileInfoSaveData", [&] {
    const FileInformation& info = env.FileInfo;
    Database db(path, OpenMode::ReadWrite);
    LocalTransaction tx(db);
    const bool customs = info.Version >= kCustomTextsVersion;
    std::string sql = "UPDATE \"File\" SET \"User\" = ?, \"Title\" = ?, \"Description\" = ?";
    if (customs) sql += ", \"Custom1\" = ?, \"Custom2\" = ?, \"Custom3\" = ?";
    sql += " WHERE rowid = (SELECT min(rowid) FROM \"File\")";
    Statement st = db.prepare(sql);
    st.bindText(1, info.User, kNameLength)
        .bindText(2, info.Title, kNameLength)
        .bindText(3, info.Description, kDescriptionLength);
    if (customs)
      st.bindText(4, info.Custom1, kNameLength)
          .bindText(5, info.Custom2, kNameLength)
          .bindText(6, info.Custom3, kNameLength);
    st.run();
    if (db.changes() != 1) fault("The File table of " + path + " has no row");
    if (db.tableExists("FileDates")) {
      db.prepare("UPDATE \"FileDates\" SET \"LastUpdated\" = ?")
          .bindText(1, CurrentDateText())
          .run();
    }
    tx.commit();
    return true;
  });
}

}  // namespace korvant
