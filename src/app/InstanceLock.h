// One running copy of the desktop program per program folder. Two copies on one folder would
// write the same configuration, log and databases; copies on different folders (a test
// folder beside the laboratory's) are independent and may run together.
#pragma once

#include <string>

namespace korvant {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Take the lock of the program folder. False when another running copy holds it; message
  // then says so, naming the folder and that copy's process id. False too when the lock path
  // holds something other than a regular file of this user (a link, a folder, another user's
  // file): message names it, and nothing there is opened or written. The lock is an advisory
  // file lock (flock), so it ends with the process however that ends: no stale lock remains
  // after a crash.
  bool acquire(const std::string& programFolder, std::string& message);

 private:
  int fd_ = -1;
};

// The folder of the lock files: $XDG_RUNTIME_DIR when it is an absolute path to a folder of
// this user that no one else may write to, else the per-user data folder (UserDataHome()).
// Never a folder shared with other users, where one could plant a link at the lock's name.
std::string InstanceLockFolder();

// The lock file of a program folder: in InstanceLockFolder(), named after the user and the
// folder's canonical path, so every way of naming the folder finds the same lock.
std::string InstanceLockPath(const std::string& programFolder);

}  // namespace korvant
