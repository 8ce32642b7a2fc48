// Creating and opening a standard database file.
#pragma once

#include <string>

namespace korvant {

struct DbEnv;
class ListModel;

// Create a new standard database at path (the five data tables and the File row) and make
// it the current one. The path is the controller's choice, with any old file of that name
// already removed.
bool StandardOpenNewFile(const DbEnv& env, const std::string& path);

// Check the standard database at path, build the standard index and fill the list; the user
// data folder becomes the file's folder. The current database stays as it was when the file
// is refused.
bool StandardOpenMDBPath(const DbEnv& env, ListModel& list, std::string path);

// The open database, STANDARD.MDB in the program folder when none is open yet (which then
// becomes the open one).
const std::string& CurrentDatabasePath(const DbEnv& env);

}  // namespace korvant
