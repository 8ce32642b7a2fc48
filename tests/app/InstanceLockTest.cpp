// One running copy per program folder: a second lock on the same folder (however it is
// named) is refused with a message for this platform; another folder is independent; the
// lock ends with its holder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/InstanceLock.h"
#include "support/ScriptedUi.h"

namespace korvant::test {
namespace {

TEST(InstanceLock, OneCopyPerProgramFolder) {
  TempDir a, b;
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

}  // namespace
}  // namespace korvant::test
