#include "app/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/Context.h"
#include "app/FileDialogs.h"
#include "core/Failure.h"

extern char** environ;

namespace korvant {

namespace fs = std::filesystem;

namespace {

void openDiskLogStream(AppState& app, const std::string& path, std::ios::openmode mode) {
  app.DiskLog.clear();
  app.DiskLog.open(path, std::ios::binary | std::ios::out | mode);
  if (!app.DiskLog) fault("Unable to open file " + path + " (" + std::strerror(errno) + ")");
}

void closeDiskLogStream(AppState& app) {
  if (app.DiskLog.is_open()) app.DiskLog.close();
}

void writeDiskLog(AppState& app, const std::string& text) {
  app.DiskLog << text;
  app.DiskLog.flush();
  if (!app.DiskLog) fault("Unable to write to file " + app.DiskLogPath);
}

// The viewer command split into words at blanks; double quotes keep blanks in a word.
std::vector<std::string> commandWords(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// Start the viewer on a file without waiting; 0 or the error number.
int startViewer(AppState& app, const std::string& file) {
  // Viewers started before have usually ended by now: collect them.
  std::erase_if(app.ViewerProcesses, [](int pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
  std::vector<std::string> words = commandWords(app.FileViewer);
  if (words.empty()) return ENOENT;
  words.push_back(file);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc == 0) app.ViewerProcesses.push_back(pid);
  return rc;
}

}  // namespace

void IOWriteLog(Context& ctx, const std::string& text) {
  guard(ctx.ui, "IOWriteLog", [&] {
    ctx.app.LogBuffer += text;
    ctx.app.LogBuffer += "\r\n";
    if (ctx.app.LogBuffer.size() > kLogFlushLength) IODumpLog(ctx);
  });
}

void IODumpLog(Context& ctx) {
  guard(ctx.ui, "IODumpLog", [&] {
    AppState& app = ctx.app;
    if (app.LogBuffer.empty()) return;
    // Taken out first, so that a flush reached again from within this one (or a failing
    // disk write) never shows the same text twice.
    std::string batch = std::move(app.LogBuffer);
    app.LogBuffer.clear();
    if (ctx.logSink) {
      LogSink& window = *ctx.logSink;
      if (window.length() > static_cast<std::size_t>(app.LogWindowBufferSize))
        window.trimFront(std::min(kLogTrimLength, window.length()));
      window.append(batch);
    }
    if (app.DiskLogOpen) writeDiskLog(app, batch);
  });
}

bool IOOpenOUTFile(Context& ctx) {
  return guard(ctx.ui, "IOOpenOUTFile", [&] {
    AppState& app = ctx.app;
    std::string path;
    if (!IOGetFileName(ctx, 0, "OUT", path)) return false;
    std::ios::openmode mode = std::ios::app;
    if (fs::exists(path)) {
      Answer answer = ctx.ui.ask(
          "IOOpenOUTFile",
          "Output File: \n" + path +
              "\n already exists, are you sure you want to overwrite it (click No to append)?",
          Answer::No);
      if (answer == Answer::Cancel) return false;
      if (answer == Answer::Yes) mode = std::ios::trunc;
    }
    closeDiskLogStream(app);
    app.DiskLogOpen = false;
    openDiskLogStream(app, path, mode);
    app.DiskLogPath = path;
    app.DiskLogOpen = true;
    return true;
  });
}

void IOOpenDebugLog(Context& ctx) {
  AppState& app = ctx.app;
  closeDiskLogStream(app);
  app.DiskLogOpen = false;
  std::string path = app.WritableFolder() + app.ExecutableName + ".OUT";
  openDiskLogStream(app, path, std::ios::trunc);
  app.DiskLogPath = path;
  app.DiskLogOpen = true;
}

void IOCloseOUTFile(Context& ctx) {
  guard(ctx.ui, "IOCloseOUTFile", [&] {
    closeDiskLogStream(ctx.app);
    ctx.app.DiskLogOpen = false;
  });
}

void IOSendLog(Context& ctx, int characterCode) {
  guard(ctx.ui, "IOSendLog", [&] {
    if (!ctx.app.DiskLogOpen) return;
    std::string text(1, static_cast<char>(characterCode));
    if (characterCode == 13) text += '\n';
    writeDiskLog(ctx.app, text);
  });
}

bool IOViewLog(Context& ctx) {
  return guard(ctx.ui, "IOViewLog", [&] {
    AppState& app = ctx.app;
    if (app.DiskLogPath.empty()) {
      ctx.ui.warning("IOViewLog", "There is no current disk log file");
      return false;
    }
    // The user data folder follows the open database, which may sit in a read-only
    // program folder: the scratch copy then goes to the writable folder.
    const std::string& folder = access(app.UserDataDirectory.c_str(), W_OK) == 0
                                    ? app.UserDataDirectory
                                    : app.WritableFolder();
    const std::string copy = (fs::path(folder) / "temp.out").string();
    const bool wasOpen = app.DiskLogOpen;
    if (wasOpen) closeDiskLogStream(app);
    std::error_code copyError;
    fs::copy_file(app.DiskLogPath, copy, fs::copy_options::overwrite_existing, copyError);
    // Reopened before anything can fail, so that no later line misses the disk log.
    if (wasOpen) openDiskLogStream(app, app.DiskLogPath, std::ios::app);
    if (copyError)
      throw fs::filesystem_error("Unable to copy the disk log", app.DiskLogPath, copy, copyError);

    if (int rc = startViewer(app, copy); rc != 0) {
      ctx.ui.error("IOViewLog", std::string(std::strerror(rc)) + "\n" +
                                    "Make sure that the file viewer executable " + app.FileViewer +
                                    ", is correctly specified.");
      return false;
    }
    return true;
  });
}

}  // namespace korvant
