#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/ProgramFiles.h"

namespace korvant {

namespace {

// FNV-1a: a stable short name for a folder path (not a security measure).
uint64_t PathHash(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// A folder only this user can change: owned by the user, not writable by group or others.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string InstanceLockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/' && PrivateFolder(runtime)) return runtime;
  std::string data = UserDataHome();
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  return data;
}

std::string InstanceLockPath(const std::string& programFolder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path folder = fs::weakly_canonical(fs::absolute(programFolder, error), error);
  std::string key = folder.string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  char name[64];
  std::snprintf(name, sizeof name, "korvant-%u-%016llx.lock", static_cast<unsigned>(getuid()),
                static_cast<unsigned long long>(PathHash(key)));
  return (fs::path(InstanceLockFolder()) / name).string();
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

bool InstanceLock::acquire(const std::string& programFolder, std::string& message) {
  const std::string path = InstanceLockPath(programFolder);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // O_NOFOLLOW: a link at the lock's name is refused, never followed to the file it names;
  // O_NONBLOCK: a FIFO there cannot hold the start-up. Nothing is truncated before fstat has
  // shown a regular file of this user with no other name.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  const auto refuse = [&] {
    message = "The lock file " + path +
              " is not a regular file of this user (a link, a folder or another user's "
              "file). KORVANT did not start: remove " +
              path + " and start KORVANT again.";
    return false;
  };
  if (fd < 0) {
    if (errno == ELOOP || errno == EISDIR || errno == EACCES) return refuse();
    return true;  // no lock can be kept here: run unguarded rather than not at all
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
    close(fd);
    return refuse();
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char pid[32] = {};
    const ssize_t n = pread(fd, pid, sizeof pid - 1, 0);
    close(fd);
    std::string holder = n > 0 ? std::string(pid, static_cast<std::size_t>(n)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    message = "KORVANT is already running on the program folder " + programFolder +
              (holder.empty() ? std::string() : " (process " + holder + ")") +
              ". Switch to its window, or close it (or end that process) and start KORVANT "
              "again.";
    return false;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The process id is only for the message of a second copy.
  }
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return true;
}

}  // namespace korvant
