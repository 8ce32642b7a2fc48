#include "core/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "core/Failure.h"

namespace korvant {

namespace {

// Bytes collected before a write(2): large outputs (a modal run, an export of thousands of
// standards) go out in pieces without a system call per line.
constexpr std::size_t kBufferBytes = 64 * 1024;

std::string ErrorText() {
  return std::strerror(errno);
}

// All of bytes to fd: empty, or why not (a full disk, a write error).
std::string WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorText();
    if (n == 0) return "nothing written";
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// The process's file-creation mask, read without changing it (umask(2) can only be read by
// setting it, which would race with other threads creating files). Linux shows it in
// /proc/self/status; 022 where that line is missing.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  }
  return 022;
}

// The permission bits the replacement gets: those of the regular file it replaces (a link or
// anything else at the name is not looked through), else those of a newly created file.
mode_t ReplacementMode(const std::string& path, FileKind kind) {
  struct stat st {};
  mode_t mode = 0;
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    mode = st.st_mode & 0777;
  else
    mode = 0666 & ~CurrentUmask();
  if (kind == FileKind::Executable) mode |= 0111;
  return mode;
}

}  // namespace

FileReplacement::FileReplacement(std::string path, FileKind kind)
    : path_(std::move(path)), kind_(kind) {
  // mkstemp creates the file with O_CREAT | O_EXCL and mode 0600: a name that exists in any
  // form (a link included) is never opened, another name is tried.
  std::vector<char> name(path_.begin(), path_.end());
  const char suffix[] = ".tmp-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);  // with the terminating zero
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) fault("Cannot write the file " + path_ + ": " + ErrorText());
  temporary_.assign(name.data());
}

FileReplacement::~FileReplacement() {
  abandon();
}

void FileReplacement::flushBuffer() {
  if (const std::string why = WriteAll(fd_, buffer_); !why.empty()) {
    abandon();
    fault("Cannot write the file " + path_ + ": " + why);
  }
  buffer_.clear();
}

void FileReplacement::write(std::string_view bytes) {
  if (fd_ < 0) fault("Cannot write the file " + path_ + ": it is closed");
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferBytes) flushBuffer();
}

void FileReplacement::commit() {
  if (fd_ < 0) fault("Cannot write the file " + path_ + ": it is closed");
  flushBuffer();
  const auto failed = [&](const char* what) {
    const std::string why = ErrorText();
    abandon();
    fault(std::string(what) + path_ + ": " + why);
  };
  if (fchmod(fd_, ReplacementMode(path_, kind_)) != 0) failed("Cannot write the file ");
  // No fsync: the rename alone makes the replacement whole against a stopped or killed
  // program, and a sync per file made a run of 4950 binary input files six times slower
  // (36.6 s against 5.6 s of processor time). ext4 flushes a file renamed over another
  // before the rename is committed (auto_da_alloc), which covers a power cut there.
  const int fd = std::exchange(fd_, -1);
  if (close(fd) != 0) {
    fd_ = -1;
    const std::string why = ErrorText();
    unlink(temporary_.c_str());
    temporary_.clear();
    fault("Cannot write the file " + path_ + ": " + why);
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const std::string why = ErrorText();
    unlink(temporary_.c_str());
    temporary_.clear();
    fault("Cannot replace the file " + path_ + ": " + why);
  }
  temporary_.clear();
}

void FileReplacement::abandon() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}

void ReplaceFile(const std::string& path, std::string_view bytes, FileKind kind) {
  FileReplacement file(path, kind);
  file.write(bytes);
  file.commit();
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error,
                 FileKind kind) noexcept {
  try {
    ReplaceFile(path, bytes, kind);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

void AppendToFile(const std::string& path, std::string_view bytes, FileKind kind) {
  // The file grows in place (a batch file of 4950 binaries would otherwise be copied 4950
  // times), opened without following a link and only when it is a regular file; a write
  // that does not go through whole is cut back to the old length.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ELOOP)
      fault("Cannot write the file " + path + ": " + ErrorText());
    ReplaceFile(path, bytes, kind);  // gone, or a link put in its place: a new file
    return;
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    fault("Cannot write the file " + path + ": it is not a regular file");
  if (const std::string why = WriteAll(fd, bytes); !why.empty()) {
    if (ftruncate(fd, st.st_size) != 0) {
      // The message below says the write failed; the cut is the best that can be done.
    }
    fault("Cannot write the file " + path + ": " + why);
  }
}

std::string ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fault("Cannot read the file " + path + ": " + ErrorText());
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) fault("Cannot read the file " + path + ": " + ErrorText());
  if (S_ISDIR(st.st_mode)) fault("Cannot read the file " + path + ": it is a folder");
  if (!S_ISREG(st.st_mode)) fault("Cannot read the file " + path + ": it is not a regular file");
  std::string bytes;
  char block[kBufferBytes];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fault("Cannot read the file " + path + ": " + ErrorText());
    if (n == 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes)
      fault("The file " + path + " is larger than " + std::to_string(maxBytes) +
            " bytes, more than it can hold; it was not read");
  }
  return bytes;
}

}  // namespace korvant
