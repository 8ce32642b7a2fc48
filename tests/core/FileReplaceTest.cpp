// The writer of every file the program makes: replaced whole, never through a link, the old
// file kept when the new one is not complete, permission bits kept or given; the appender
// and the bounded reader refuse what is not a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Failure.h"
#include "core/FileReplace.h"
#include "support/ScriptedUi.h"

namespace korvant::test {
namespace {

namespace fs = std::filesystem;

int FilesIn(const std::string& folder) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(folder)) n += e.is_symlink() || e.is_regular_file();
  return n;
}

fs::perms Perms(const std::string& path) {
  return fs::symlink_status(path).permissions();
}

TEST(FileReplace, ALinkAtTheNameIsReplacedAndItsTargetKept) {
  TempDir dir, elsewhere;
  const std::string victim = elsewhere.file("victim");
  WriteFileBytes(victim, "victim\n");
  fs::create_symlink(victim, dir.file("out.dat"));
  ReplaceFile(dir.file("out.dat"), "new\n");
  EXPECT_EQ(ReadFileBytes(victim), "victim\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("out.dat"))));
  EXPECT_EQ(ReadFileBytes(dir.file("out.dat")), "new\n");
  EXPECT_EQ(FilesIn(dir.path()), 1);

  // Appending to a link: the link is replaced by a file of the new bytes alone.
  fs::remove(dir.file("out.dat"));
  fs::create_symlink(victim, dir.file("out.dat"));
  AppendToFile(dir.file("out.dat"), "line\n");
  EXPECT_EQ(ReadFileBytes(victim), "victim\n");
  EXPECT_EQ(ReadFileBytes(dir.file("out.dat")), "line\n");
  AppendToFile(dir.file("out.dat"), "two\n");
  EXPECT_EQ(ReadFileBytes(dir.file("out.dat")), "line\ntwo\n");
}

TEST(FileReplace, AnUncommittedReplacementLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("MODAL.OUT");
  WriteFileBytes(path, "old and complete\n");
  {
    FileReplacement file(path);
    file.write(std::string(200000, 'x'));  // past the buffer: bytes reach the temporary file
    EXPECT_TRUE(fs::exists(file.temporaryPath()));
    EXPECT_EQ(fs::path(file.temporaryPath()).parent_path(), dir.path());
  }
  EXPECT_EQ(ReadFileBytes(path), "old and complete\n");
  EXPECT_EQ(FilesIn(dir.path()), 1);

  FileReplacement file(path);
  file.write("new\n");
  file.commit();
  EXPECT_EQ(ReadFileBytes(path), "new\n");
  EXPECT_FALSE(file.open());
  EXPECT_THROW(file.write("more"), Fault);
}

TEST(FileReplace, PermissionBitsAreKeptOrGiven) {
  TempDir dir;
  const std::string kept = dir.file("kept.ini");
  WriteFileBytes(kept, "x");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ReplaceFile(kept, "y");
  EXPECT_EQ(Perms(kept), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ReplaceFile(dir.file("run.sh"), "#!/bin/sh\n", FileKind::Executable);
  EXPECT_NE(Perms(dir.file("run.sh")) & fs::perms::owner_exec, fs::perms::none);
  EXPECT_NE(Perms(dir.file("run.sh")) & fs::perms::others_exec, fs::perms::none);
  // A new plain file is not made private (mkstemp's 0600) nor executable.
  ReplaceFile(dir.file("new.INP"), "u\r\n");
  EXPECT_NE(Perms(dir.file("new.INP")) & fs::perms::owner_read, fs::perms::none);
  EXPECT_EQ(Perms(dir.file("new.INP")) & fs::perms::owner_exec, fs::perms::none);
}

TEST(FileReplace, FailuresNameTheFile) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(ReplaceFile(dir.file("missing/folder/x.dat"), "x", error));
  EXPECT_NE(error.find(dir.file("missing/folder/x.dat")), std::string::npos) << error;
  fs::create_directory(dir.file("folder.dat"));
  EXPECT_FALSE(ReplaceFile(dir.file("folder.dat"), "x", error));
  EXPECT_TRUE(fs::is_directory(dir.file("folder.dat")));
  EXPECT_THROW(AppendToFile(dir.file("folder.dat"), "x"), Fault);
  EXPECT_EQ(FilesIn(dir.path()), 0);
}

TEST(ReadRegularFile, RefusesLinksSpecialFilesAndFilesOverTheBound) {
  TempDir dir;
  WriteFileBytes(dir.file("a.dat"), "12345");
  EXPECT_EQ(ReadRegularFile(dir.file("a.dat"), 5), "12345");
  fs::create_symlink(dir.file("a.dat"), dir.file("link.dat"));
  ASSERT_EQ(mkfifo(dir.file("fifo.dat").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::size_t bound;
    const char* says;
  } cases[] = {
      {dir.file("a.dat"), 4, "is larger than 4 bytes"},
      {dir.file("link.dat"), 100, "Cannot read the file"},
      {dir.file("fifo.dat"), 100, "is not a regular file"},
      {dir.path(), 100, "is a folder"},
      {"/dev/zero", 100, "is not a regular file"},
      {dir.file("none.dat"), 100, "Cannot read the file"},
  };
  for (const auto& c : cases) {
    try {
      ReadRegularFile(c.path, c.bound);
      ADD_FAILURE() << c.path << " was read";
    } catch (const Fault& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace korvant::test
