#include "app/ProgramFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/Context.h"
#include "core/Failure.h"
#include "core/PrivateProfile.h"

namespace korvant {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

// Create the user data folder and copy the examples into it. When a copy fails the new
// folder is removed again, so that the next start creates it anew with every example
// instead of keeping a half-filled folder for good.
void CreateUserDataFolder(const std::string& programPath, const std::string& userData) {
  fs::create_directory(userData);
  try {
    for (const char* name : kOptionalExampleFiles)
      if (fs::exists(programPath + name))
        fs::copy_file(programPath + name, userData + kSeparator + name);
    for (const char* name : kExampleDataFiles)
      fs::copy_file(programPath + name, userData + kSeparator + name);
  } catch (...) {
    std::error_code ec;
    fs::remove_all(userData, ec);
    throw;
  }
}

// $name when it is an absolute path, else home + fallback; + "korvant" + separator.
std::string XdgFolder(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  fs::path base;
  if (value && *value && fs::path(value).is_absolute()) {
    base = value;
  } else {
    const char* home = std::getenv("HOME");
    std::string homeFolder = home && *home ? home : "";
    if (homeFolder.empty())
      if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeFolder = pw->pw_dir;
    base = fs::path(homeFolder) / fallback;
  }
  return (base / "korvant").string() + kSeparator;
}

}  // namespace

std::string UserDataHome() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string UserConfigHome() {
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

bool FolderWritable(const std::string& folder) {
  return access(folder.c_str(), W_OK) == 0;
}

bool InitFiles(Context& ctx, const std::string& programFolder) {
  return guard(ctx.ui, "InitFiles", [&] {
    AppState& app = ctx.app;
    std::string path = fs::absolute(programFolder).lexically_normal().string();
    if (path.empty() || path.back() != kSeparator) path += kSeparator;
    // A program folder that is not there (a mistyped --home) is refused before anything is
    // made: no per-user folder, no copied files.
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      ctx.ui.warning("InitFiles", "The program folder " + path +
                                      " was not found. Start KORVANT with the folder that "
                                      "holds its program and data files.");
      return false;
    }
    app.ProgramPath = path;

    app.IniFile = app.ProgramPath + kIniFileName;
    app.HelpFile = app.ProgramPath + kHelpFileName;
    app.HelpContextFile = app.ProgramPath + kHelpContextFileName;

    // An installed program folder belongs to another user: what the program writes (user
    // data, disk logs, scratch and result files) then goes to the per-user data folder.
    if (!app.AssumeReadOnlyProgramFolder && FolderWritable(app.ProgramPath)) {
      app.WritablePath = app.ProgramPath;
    } else {
      app.WritablePath = UserDataHome();
      fs::create_directories(app.WritablePath);
    }

    const std::string userData = app.WritablePath + kUserDataFolderName;
    if (!fs::exists(userData)) CreateUserDataFolder(app.ProgramPath, userData);
    app.UserDataDirectory = userData;
    return true;
  });
}

bool InitCheckFiles(Context& ctx) {
  return guard(ctx.ui, "InitCheckFiles", [&] {
    for (const char* name : kRequiredFiles) {
      std::string path = ctx.app.ProgramPath + name;
      if (!fs::exists(path)) {
        ctx.ui.warning("InitCheckFiles", "The " + path + " file was not found");
        return false;
      }
    }
    return true;
  });
}

int32_t IOGetHelpContextID(Context& ctx, const std::string& formName) {
  return guard(ctx.ui, "IOGetHelpContextID", [&]() -> int32_t {
    auto file = PrivateProfile::load(ctx.app.HelpContextFile);
    if (!file) return 1;
    const std::string& section = ctx.app.ExecutableName;
    int32_t id = file->getInt(section, "FormMAIN", 1);
    if (!formName.empty()) id = file->getInt(section, formName, id);
    return id;
  });
}

std::string ExecutableFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

}  // namespace korvant
