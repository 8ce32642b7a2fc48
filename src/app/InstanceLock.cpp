#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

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

}  // namespace

std::string InstanceLockPath(const std::string& programFolder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path folder = fs::weakly_canonical(fs::absolute(programFolder, error), error);
  std::string key = folder.string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  fs::path temp = fs::temp_directory_path(error);
  if (error) temp = "/tmp";
  char name[64];
  std::snprintf(name, sizeof name, "korvant-%u-%016llx.lock", static_cast<unsigned>(getuid()),
                static_cast<unsigned long long>(PathHash(key)));
  return (temp / name).string();
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

bool InstanceLock::acquire(const std::string& programFolder, std::string& message) {
  const std::string path = InstanceLockPath(programFolder);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no lock can be kept here: run unguarded rather than not at all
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
