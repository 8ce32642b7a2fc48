// One running copy per program folder: a second lock on the same folder (however it is
// named) is refused with a message for this platform; another folder is independent; the
// lock ends with its holder. The lock lives in a folder of the user's own and is never
// followed through a link or opened when it is not a regular file of the user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/InstanceLock.h"
#include "support/ScriptedUi.h"

namespace korvant::test {
namespace {

TEST(InstanceLock, OneCopyPerProgramFolder) {
  TempDir a, b, runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  std::string message;
  {
    InstanceLock first;
    ASSERT_TRUE(first.acquire(a.path(), message));
    InstanceLock second;
    // The same folder by another name (a trailing separator, a "." step).
    EXPECT_FALSE(second.acquire(a.path() + "/./", message));
    EXPECT_NE(message.find("KORVANT is already running on the program folder " + a.path()),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("(process " + std::to_string(getpid()) + ")"), std::string::npos)
        << message;
    for (const char* windows : {"Windows", "Task Manager", "KORVANT.EXE", "<ctrl>"})
      EXPECT_EQ(message.find(windows), std::string::npos) << windows;
    InstanceLock other;
    EXPECT_TRUE(other.acquire(b.path(), message));
  }
  // Released with its holder.
  InstanceLock again;
  EXPECT_TRUE(again.acquire(a.path(), message));
  EXPECT_TRUE(std::filesystem::exists(InstanceLockPath(a.path())));
}

// The lock is in the user's runtime folder, never the shared temporary folder; a runtime
// folder that others may write to is passed over for the per-user data folder.
TEST(InstanceLock, LivesInAFolderOfTheUsersOwn) {
  TempDir runtime, data, program;
  ScopedEnv xdgData("XDG_DATA_HOME", data.path());
  {
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    EXPECT_EQ(std::filesystem::path(InstanceLockPath(program.path())).parent_path(),
              runtime.path());
  }
  chmod(runtime.path().c_str(), 0777);
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  EXPECT_EQ(std::filesystem::path(InstanceLockPath(program.path())).parent_path(),
            data.path() + "/korvant");
  std::string message;
  InstanceLock lock;
  EXPECT_TRUE(lock.acquire(program.path(), message)) << message;
  EXPECT_TRUE(std::filesystem::is_regular_file(InstanceLockPath(program.path())));
}

// A link, a folder or a FIFO at the lock's name refuses the start, names the path and
// leaves whatever the link points at untouched.
TEST(InstanceLock, RefusesALockPathThatIsNotARegularFileOfTheUser) {
  TempDir runtime, program, elsewhere;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  const std::string lock = InstanceLockPath(program.path());
  const std::string victim = elsewhere.file("victim.txt");
  const auto plant = [&](int kind) {
    std::filesystem::remove_all(lock);
    if (kind == 0) std::filesystem::create_symlink(victim, lock);
    if (kind == 1) std::filesystem::create_directory(lock);
    if (kind == 2) {
      ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    }
    if (kind == 3) std::filesystem::create_hard_link(victim, lock);
  };
  for (int kind = 0; kind < 4; ++kind) {
    WriteFileBytes(victim, "keep me\n");
    plant(kind);
    InstanceLock instance;
    std::string message;
    EXPECT_FALSE(instance.acquire(program.path(), message)) << kind;
    EXPECT_NE(message.find("The lock file " + lock + " is not a regular file of this user"),
              std::string::npos)
        << message;
    EXPECT_EQ(ReadFileBytes(victim), "keep me\n") << kind;
  }
}

}  // namespace
}  // namespace korvant::test
