// Choosing, creating and opening a standard database file.
#pragma once

#include <string>

namespace korvant {

struct Context;
class ListModel;

// File dialog for a standard database: mode 3 a new file (save dialog; an existing file of
// the chosen name is deleted, the dialog having asked), mode 4 an existing one. path gives
// the default name and receives the choice; the user data folder becomes the file's folder.
// Cancel fails silently; a name without the .MDB extension or a reserved name is refused.
bool IOGetMDBFileName(Context& ctx, int mode, std::string& path, const std::string& title = {});

// Create a new standard database (the five data tables and the File row) and make it the
// current one.
bool StandardOpenNewFile(Context& ctx);

// Let the user choose an existing standard database, check it, build the standard index and
// fill the list. The current database stays as it was when the file is refused.
bool StandardOpenMDBFile(Context& ctx, ListModel& list);
// The same for a database already chosen (a recent file of the File menu).
bool StandardOpenMDBPath(Context& ctx, ListModel& list, std::string path);

// The open database, STANDARD.MDB in the program folder when none is open yet (which then
// becomes the open one).
const std::string& CurrentDatabasePath(Context& ctx);

}  // namespace korvant
