#include "app/FileDialogs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/Context.h"
#include "core/Failure.h"
#include "core/TextUtil.h"

namespace korvant {

namespace {

// Names of the program's (and the family's) own files that no user file may replace.
constexpr const char* kReservedNames[] = {
    "SETUP.MDB",  "POSITION.MDB", "TEMP.MDB",   "XRAY.MDB",   "MOTORS.DAT",   "SCALERS.DAT",
    "XLINE.DAT",  "XEDGE.DAT",    "XFLUR.DAT",  "ABSORB.DAT", "CRYSTALS.DAT", "ELEMENTS.DAT",
    "EMPMAC.DAT", "EMPAPF.DAT",   "EMPFAC.DAT", "EMPPHA.DAT", "QUELLMRK."};

std::string upperCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Extension of the file-name part of a path (text after its last point), or empty.
std::string extensionOf(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

bool AllowedDatabaseFileName(Ui& ui, int mode, const std::string& path) {
  return guard(ui, "MiscCheckName", [&] {
    bool reserved = std::any_of(std::begin(kReservedNames), std::end(kReservedNames),
                                [&](const char* n) { return path.find(n) != std::string::npos; });
    if (mode != 1 && path.find("STANDARD.MDB") != std::string::npos) reserved = true;
    if (mode != 2 && path.find("USER.MDB") != std::string::npos) reserved = true;
    if (reserved) {
      ui.warning("MiscCheckName",
                 "Filename " + path + " is a reserved filename, please select another filename");
      return false;
    }
    return true;
  });
}

bool IOGetFileName(Context& ctx, int mode, const std::string& kind, std::string& path) {
  return guard(ctx.ui, "IOGetFileName", [&] {
    FileRequest request;
    const bool open = mode == 2;
    if (kind == "DAT") {
      request.filter = "ASCII Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|";
      request.title =
          open ? "Open File To Read ASCII Data From" : "Open File To Save ASCII Data To";
      request.defaultName = path.empty() ? "untitled.dat" : path;
    } else {
      request.filter = "Quellmark Output Files (*.OUT)|*.OUT|All Files (*.*)|*.*|";
      request.title =
          open ? "Open File To Input Quellmark Data From" : "Open File To Output Quellmark Data To";
      request.defaultName = path.empty() ? "untitled.out" : path;
    }
    request.save = !open;
    request.overwritePrompt = mode == 1;
    request.mustExist = open;
    request.startFolder = ctx.app.UserDataDirectory;
    request.defaultExtension = kind;

    std::optional<std::string> chosen = ctx.ui.chooseFile(request);
    if (!chosen) return false;  // cancelled: no message

    // File names compare without regard to case, as on the file systems the data comes from.
    if (upperCase(extensionOf(*chosen)) != upperCase(kind)) {
      ctx.ui.warning("IOGetFileName", "Missing or wrong ." + kind + " extension in data file name");
      return false;
    }
    if (!open && !AllowedDatabaseFileName(ctx.ui, 0, *chosen)) return false;
    // An existing file of that name stays until its writer has the new one complete: the
    // export writes beside it and renames, so a refusal, a full disk or a Cancel keeps it.
    path = *chosen;
    return true;
  });
}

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
    ctx.app.UserDataDirectory = FolderWithoutSeparator(path);

    if (ToUpper(std::filesystem::path(path).extension().string()) != ".MDB") {
      ctx.ui.warning("IOGetMDBFileName", "Missing or wrong .MDB extension on database file name");
      return false;
    }
    // An existing file of that name stays until the new one is complete: New and Save As
    // write beside it and rename, so a full disk or a killed program keeps it.
    if (mode == 3 && !AllowedDatabaseFileName(ctx.ui, 1, path)) return false;
    return true;
  });
}

}  // namespace korvant
