// The common file dialogs for the program's text files and standard databases, and the
// reserved-file-name check.
#pragma once

#include <string>

namespace korvant {

struct Context;
class Ui;

// Common file dialog for text files of kind "DAT" or "OUT". Mode 0: save; mode 1: save with
// the overwrite question (an existing file of the chosen name is left for the writer to
// replace once its new content is complete); mode 2: open an existing file. path gives the default
// name and receives the chosen path. false when the dialog is cancelled (silently), the extension
// is not the kind, or the name is reserved.
bool IOGetFileName(Context& ctx, int mode, const std::string& kind, std::string& path);

// File dialog for a standard database: mode 3 a new file (save dialog; an existing file of
// the chosen name is deleted, the dialog having asked), mode 4 an existing one. path gives
// the default name and receives the choice; the user data folder becomes the file's folder.
// Cancel fails silently; a name without the .MDB extension or a reserved name is refused.
bool IOGetMDBFileName(Context& ctx, int mode, std::string& path, const std::string& title = {});

// Refuse a path that contains (case-sensitively) the name of one of the program's own
// files; STANDARD.MDB is allowed in mode 1 and USER.MDB in mode 2. true when allowed.
bool AllowedDatabaseFileName(Ui& ui, int mode, const std::string& path);

}  // namespace korvant
