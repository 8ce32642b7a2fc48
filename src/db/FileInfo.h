// The identification row of a database file (table File): creating it, checking a file's
// kind and version before it is used, and loading and saving the file information that
// the File Information dialog shows.
#pragma once

#include <optional>
#include <string>

namespace korvant {

struct DbEnv;

inline constexpr int kStandardDatabaseKind = 1;
inline constexpr const char* kStandardDatabaseTag = "STANDARD";
inline constexpr const char* kStandardDatabaseName = "STANDARD.MDB";

// If path is empty, set it to STANDARD.MDB in the program folder (kind 1).
bool FileInfoGetMDBFileName(const DbEnv& env, int kind, std::string& path);

// Add the File table with its one row (type tag, version 6.09, the default title and
// description, the configured user name and custom texts) to the database at path.
bool FileInfoMakeNewTable(const DbEnv& env, int kind, std::string path);

// Check the identification row of the file: blank name, not a database, another type,
// a version newer than the program or older than 4.0 are refused with their warnings.
// Returns the file's version.
std::optional<float> FileInfoGetVersion(const DbEnv& env, const std::string& path,
                                        const std::string& tag);

// Check the file and load its file information into env.FileInfo (unchanged on failure).
bool FileInfoLoadData(const DbEnv& env, int kind, std::string& path);

// Write the in-memory User, Title, Description and (files of version 2.05 or later) custom
// texts back to the File row, each cut to its field length; the row's last-update date
// becomes now.
bool FileInfoSaveData(const DbEnv& env, const std::string& path);

}  // namespace korvant
