#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/AppFixture.h"
#include "app/FileDialogs.h"
#include "app/Log.h"
#include "app/LogSinks.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;
using test::ProgramFolder;
using test::ReadFileBytes;
using test::WriteFileBytes;

// A program folder with its user data folder and a log window.
struct LogFixture : ProgramFolder {
  StringLogSink window;
  LogFixture() {
    makeUserData();
    EXPECT_TRUE(InitFiles(ctx, dir.path()));
    ctx.logSink = &window;
  }
  // Open the disk log on path through the dialog, answering answer if asked.
  bool openDiskLog(const std::string& path, std::optional<Answer> answer = std::nullopt) {
    ui.files.push_back(path);
    if (answer) ui.answers.push_back(*answer);
    return IOOpenOUTFile(ctx);
  }
};

TEST(IOWriteLog, LongTextFlushesAtOnceShortLinesWaitForTheTimer) {
  LogFixture f;
  IOWriteLog(f.ctx, std::string(600, 'a'));
  EXPECT_EQ(f.window.text(), std::string(600, 'a') + "\r\n");
  EXPECT_EQ(f.ctx.app.LogBuffer, "");

  // 498 characters + CR LF = 500: not yet past the limit; one more character is.
  IOWriteLog(f.ctx, std::string(498, 'b'));
  EXPECT_EQ(f.window.length(), 602u);
  IODumpLog(f.ctx);
  IOWriteLog(f.ctx, std::string(499, 'c'));
  EXPECT_EQ(f.window.length(), 602u + 500u + 501u);

  StringLogSink fresh;
  f.ctx.logSink = &fresh;
  for (int i = 1; i <= 5; ++i) IOWriteLog(f.ctx, "line " + std::to_string(i));
  EXPECT_EQ(fresh.text(), "");
  IODumpLog(f.ctx);  // the timer tick
  EXPECT_EQ(fresh.text(), "line 1\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\n");
  IODumpLog(f.ctx);  // nothing pending: nothing happens
  EXPECT_EQ(fresh.length(), 40u);
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(IODumpLog, CutsTheOldest4000CharactersOncePerFlushBeyondTheBufferSize) {
  LogFixture f;
  f.ctx.app.LogWindowBufferSize = 5000;
  std::string old;
  for (int i = 0; i < 10000; ++i) old += static_cast<char>('a' + i % 26);
  f.window.append(old);

  IOWriteLog(f.ctx, "new");
  IODumpLog(f.ctx);
  EXPECT_EQ(f.window.text(), old.substr(4000) + "new\r\n");
  IOWriteLog(f.ctx, "newer");
  IODumpLog(f.ctx);  // 6005 held: another single cut of 4000
  EXPECT_EQ(f.window.text(), old.substr(8000) + "new\r\nnewer\r\n");
  IOWriteLog(f.ctx, "newest");
  IODumpLog(f.ctx);  // 2012 held: no cut
  EXPECT_EQ(f.window.text(), old.substr(8000) + "new\r\nnewer\r\nnewest\r\n");

  StringLogSink exact;  // exactly at the size is not beyond it
  exact.append(std::string(5000, 'x'));
  f.ctx.logSink = &exact;
  IOWriteLog(f.ctx, "y");
  IODumpLog(f.ctx);
  EXPECT_EQ(exact.length(), 5003u);
}

TEST(DiskLog, HoldsExactlyTheFlushedBatchesAndTypedKeys) {
  LogFixture f;
  const std::string path = f.dir.file("UserData/run.out");
  ASSERT_TRUE(f.openDiskLog(path));
  EXPECT_TRUE(f.ui.questions.empty());  // a new file: no question
  EXPECT_TRUE(f.ctx.app.DiskLogOpen);
  EXPECT_EQ(f.ctx.app.DiskLogPath, path);

  IOWriteLog(f.ctx, "first");
  IOWriteLog(f.ctx, std::string(520, 'z'));  // flushes both at once
  IOWriteLog(f.ctx, "third");
  IODumpLog(f.ctx);
  IOSendLog(f.ctx, 'k');
  IOSendLog(f.ctx, 13);
  IOCloseOUTFile(f.ctx);
  IOWriteLog(f.ctx, "after close");
  IODumpLog(f.ctx);

  EXPECT_EQ(ReadFileBytes(path), "first\r\n" + std::string(520, 'z') + "\r\nthird\r\n" + "k\r\n");
  EXPECT_EQ(f.window.text(), "first\r\n" + std::string(520, 'z') + "\r\nthird\r\nafter close\r\n");
  EXPECT_FALSE(f.ctx.app.DiskLogOpen);
  EXPECT_EQ(f.ctx.app.DiskLogPath, path);  // kept after closing
  IOSendLog(f.ctx, 'q');                   // closed: not written
  EXPECT_EQ(ReadFileBytes(path).back(), '\n');
}

TEST(IOOpenOUTFile, AnExistingFileIsOverwrittenAppendedOrLeftAlone) {
  struct Case {
    Answer answer;
    bool opened;
    std::string content;
  };
  const Case cases[] = {{Answer::Yes, true, "new\r\n"},
                        {Answer::No, true, "old\r\nnew\r\n"},
                        {Answer::Cancel, false, "old\r\n"}};
  for (const Case& c : cases) {
    LogFixture f;
    const std::string path = f.dir.file("UserData/existing.out");
    WriteFileBytes(path, "old\r\n");
    EXPECT_EQ(f.openDiskLog(path, c.answer), c.opened);
    ASSERT_EQ(f.ui.questions.size(), 1u);
    EXPECT_EQ(f.ui.questions[0].title, "IOOpenOUTFile");
    EXPECT_EQ(f.ui.questions[0].text,
              "Output File: \n" + path +
                  "\n already exists, are you sure you want to overwrite it (click No to "
                  "append)?");
    EXPECT_EQ(f.ctx.app.DiskLogOpen, c.opened);
    EXPECT_EQ(f.ctx.app.DiskLogPath, c.opened ? path : "");
    IOWriteLog(f.ctx, "new");
    IODumpLog(f.ctx);
    IOCloseOUTFile(f.ctx);
    EXPECT_EQ(ReadFileBytes(path), c.content);
    EXPECT_TRUE(f.ui.boxes.empty());
  }
}

TEST(IOOpenOUTFile, DialogRequestCancelAndRefusedNames) {
  LogFixture f;
  f.ui.files.push_back(std::nullopt);  // cancelled: silent
  EXPECT_FALSE(IOOpenOUTFile(f.ctx));
  ASSERT_EQ(f.ui.fileRequests.size(), 1u);
  const FileRequest& r = f.ui.fileRequests[0];
  EXPECT_TRUE(r.save);
  EXPECT_FALSE(r.overwritePrompt);
  EXPECT_EQ(r.title, "Open File To Output Quellmark Data To");
  EXPECT_EQ(r.filter, "Quellmark Output Files (*.OUT)|*.OUT|All Files (*.*)|*.*|");
  EXPECT_EQ(r.defaultName, "untitled.out");
  EXPECT_EQ(r.startFolder, f.ctx.app.UserDataDirectory);
  EXPECT_EQ(r.defaultExtension, "OUT");
  EXPECT_TRUE(f.ui.boxes.empty());

  // The reserved-name test is case-sensitive.
  const std::string refused = f.dir.file("UserData/ELEMENTS.DAT.OUT");
  EXPECT_FALSE(f.openDiskLog(refused));
  EXPECT_EQ(f.ui.boxLines(),
            std::vector<std::string>{"MiscCheckName: Filename " + refused +
                                     " is a reserved filename, please select another filename"});
  EXPECT_FALSE(fs::exists(refused));
  EXPECT_TRUE(f.openDiskLog(f.dir.file("UserData/elements.dat.out")));
  IOCloseOUTFile(f.ctx);

  EXPECT_FALSE(f.openDiskLog(f.dir.file("UserData/run.txt")));
  EXPECT_EQ(f.ui.boxLines().back(),
            "IOGetFileName: Missing or wrong .OUT extension in data file name");
}

// A viewer that copies the file it is given to viewed.txt beside itself.
std::string makeCopyingViewer(const test::TempDir& dir) {
  std::string script = dir.file("viewer.sh");
  WriteFileBytes(script, "#!/bin/sh\ncp \"$1\" \"" + dir.file("viewed.txt") + "\"\n");
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// Whether the file at path comes to hold expected within ten seconds (the viewer runs on its
// own): polled, so the test waits no longer than the writer takes.
testing::AssertionResult FileComesToHold(const std::string& path, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const bool exists = fs::exists(path);
    const std::string bytes = exists ? ReadFileBytes(path) : std::string();
    if (exists && bytes == expected) return testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= deadline)
      return testing::AssertionFailure()
             << path << " did not come to hold " << testing::PrintToString(expected)
             << " within 10 s: "
             << (exists ? "it holds " + testing::PrintToString(bytes) : "it was never written");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the polling interval
  }
}

TEST(IOViewLog, CopiesToTempOutStartsTheViewerAndKeepsLogging) {
  LogFixture f;
  EXPECT_FALSE(IOViewLog(f.ctx));
  EXPECT_EQ(f.ui.boxLines(),
            std::vector<std::string>{"IOViewLog: There is no current disk log file"});
  f.ui.boxes.clear();

  const std::string path = f.dir.file("UserData/view.out");
  ASSERT_TRUE(f.openDiskLog(path));
  IOWriteLog(f.ctx, "before");
  IODumpLog(f.ctx);
  f.ctx.app.FileViewer = makeCopyingViewer(f.dir);
  ASSERT_TRUE(IOViewLog(f.ctx));
  EXPECT_EQ(ReadFileBytes(f.dir.file("UserData/temp.out")), "before\r\n");
  EXPECT_TRUE(FileComesToHold(f.dir.file("viewed.txt"), "before\r\n"));

  EXPECT_TRUE(f.ctx.app.DiskLogOpen);
  IOWriteLog(f.ctx, "after");
  IODumpLog(f.ctx);
  EXPECT_EQ(ReadFileBytes(path), "before\r\nafter\r\n");

  f.ctx.app.FileViewer = "true";
  EXPECT_TRUE(IOViewLog(f.ctx));
  EXPECT_EQ(ReadFileBytes(f.dir.file("UserData/temp.out")), "before\r\nafter\r\n");
  EXPECT_TRUE(f.ui.boxes.empty());

  f.ctx.app.FileViewer = "/nonexistent/viewer";
  EXPECT_FALSE(IOViewLog(f.ctx));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(f.ui.boxLines()[0],
            "IOViewLog: No such file or directory\nMake sure that the file viewer executable "
            "/nonexistent/viewer, is correctly specified.");
  IOCloseOUTFile(f.ctx);
}

TEST(AllowedDatabaseFileName, ReservedNamesAreCaseSensitiveSubstrings) {
  struct Case {
    int mode;
    const char* path;
    bool allowed;
  };
  const Case cases[] = {{0, "/d/ELEMENTS.DAT.OUT", false}, {0, "/d/elements.dat.out", true},
                        {0, "/d/QUELLMRK.OUT", false},     {0, "/d/quellmrk.out", true},
                        {0, "/d/STANDARD.MDB", false},     {1, "/d/STANDARD.MDB", true},
                        {2, "/d/STANDARD.MDB", false},     {2, "/d/USER.MDB", true},
                        {0, "/d/USER.MDB", false},         {1, "/d/USER.MDB", false},
                        {1, "/d/mystandards.MDB", true},   {0, "/XRAY.MDB.d/a.dat", false}};
  for (const Case& c : cases) {
    test::ScriptedUi ui;
    EXPECT_EQ(AllowedDatabaseFileName(ui, c.mode, c.path), c.allowed) << c.mode << " " << c.path;
    EXPECT_EQ(ui.boxes.size(), c.allowed ? 0u : 1u);
  }
  for (const char* name :
       {"SETUP.MDB", "POSITION.MDB", "TEMP.MDB", "XRAY.MDB", "MOTORS.DAT", "SCALERS.DAT",
        "XLINE.DAT", "XEDGE.DAT", "XFLUR.DAT", "ABSORB.DAT", "CRYSTALS.DAT", "ELEMENTS.DAT",
        "EMPMAC.DAT", "EMPAPF.DAT", "EMPFAC.DAT", "EMPPHA.DAT"}) {
    test::ScriptedUi ui;
    for (int mode = 0; mode <= 2; ++mode)
      EXPECT_FALSE(AllowedDatabaseFileName(ui, mode, std::string("/d/") + name)) << name;
  }
}

TEST(IOGetFileName, ModesKindsAndExtensions) {
  LogFixture f;
  const std::string existing = f.dir.file("UserData/data.dat");
  WriteFileBytes(existing, "keep");

  f.ui.files.push_back(existing);  // mode 2: open, nothing deleted, no name check
  std::string path = existing;
  ASSERT_TRUE(IOGetFileName(f.ctx, 2, "DAT", path));
  EXPECT_EQ(path, existing);
  const FileRequest& open = f.ui.fileRequests.back();
  EXPECT_FALSE(open.save);
  EXPECT_TRUE(open.mustExist);
  EXPECT_EQ(open.title, "Open File To Read ASCII Data From");
  EXPECT_EQ(open.filter, "ASCII Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|");
  EXPECT_EQ(open.defaultName, existing);  // the path given is the default name
  EXPECT_TRUE(fs::exists(existing));

  path.clear();
  f.ui.files.push_back(existing);  // mode 0: save without deleting
  ASSERT_TRUE(IOGetFileName(f.ctx, 0, "DAT", path));
  EXPECT_EQ(f.ui.fileRequests.back().title, "Open File To Save ASCII Data To");
  EXPECT_EQ(f.ui.fileRequests.back().defaultName, "untitled.dat");
  EXPECT_FALSE(f.ui.fileRequests.back().overwritePrompt);
  EXPECT_TRUE(fs::exists(existing));

  f.ui.files.push_back(f.dir.file("UserData/DATA.DaT"));  // extension case does not matter
  EXPECT_TRUE(IOGetFileName(f.ctx, 0, "DAT", path));

  // Mode 1 asks before overwriting; the file stays until its writer has the new one whole.
  f.ui.files.push_back(existing);
  ASSERT_TRUE(IOGetFileName(f.ctx, 1, "DAT", path));
  EXPECT_TRUE(f.ui.fileRequests.back().overwritePrompt);
  EXPECT_TRUE(fs::exists(existing));

  f.ui.files.push_back(f.dir.file("UserData/in.out"));
  path.clear();
  ASSERT_TRUE(IOGetFileName(f.ctx, 2, "OUT", path));
  EXPECT_EQ(f.ui.fileRequests.back().title, "Open File To Input Quellmark Data From");
  EXPECT_EQ(f.ui.fileRequests.back().defaultName, "untitled.out");
  EXPECT_TRUE(f.ui.boxes.empty());

  for (const char* bad : {"noextension", "data.out", "data.dat.txt"}) {
    f.ui.files.push_back(f.dir.file(std::string("UserData/") + bad));
    std::string kept = "unchanged";
    EXPECT_FALSE(IOGetFileName(f.ctx, 0, "DAT", kept)) << bad;
    EXPECT_EQ(kept, "unchanged");
    EXPECT_EQ(f.ui.boxLines().back(),
              "IOGetFileName: Missing or wrong .DAT extension in data file name");
  }
}

TEST(StreamLogSink, EachCrLfBecomesOneLineBreak) {
  std::ostringstream out;
  StreamLogSink sink(out);
  sink.append("a\r\nb\r");
  sink.append("\nc\rd\r\n");
  EXPECT_EQ(out.str(), "a\nb\nc\rd\n");
  EXPECT_EQ(sink.length(), 11u);
  sink.trimFront(4000);
  EXPECT_EQ(sink.length(), 0u);
}

}  // namespace
}  // namespace korvant
