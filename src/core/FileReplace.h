// Every file the program writes (Monte Carlo input, batch and script files, exchange files,
// exports, modal output, result tables, settings) is replaced whole or not at all. The bytes
// go to a temporary file of its own beside the target, made with mkstemp (O_CREAT | O_EXCL,
// so never an existing name and never through a link someone left there), and the temporary
// file is then renamed over the target. A link at the target's name
// is replaced by the file, its own target untouched; a run stopped part-way (a full disk, a
// kill) leaves the previous file as it was and at most a stray temporary file.
#pragma once

#include <string>
#include <string_view>

namespace korvant {

enum class FileKind {
  Plain,       // permission bits of the file it replaces, else 0666 less the umask
  Executable,  // the same with the execute bits added (shell scripts)
};

// One replacement in progress. Faults (a Fault naming the file) when the temporary file
// cannot be made or written; destroyed without commit() it removes the temporary file.
class FileReplacement {
 public:
  explicit FileReplacement(std::string path, FileKind kind = FileKind::Plain);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void write(std::string_view bytes);
  // Write what is left, set the permission bits and rename over the target.
  void commit();
  // Remove the temporary file now; the target stays as it was.
  void abandon();

  const std::string& path() const { return path_; }
  const std::string& temporaryPath() const { return temporary_; }
  bool open() const { return fd_ >= 0; }

 private:
  void flushBuffer();

  std::string path_;
  std::string temporary_;
  std::string buffer_;  // written in pieces of kBufferBytes
  FileKind kind_;
  int fd_ = -1;
};

// path replaced by bytes (a Fault naming the file when that fails).
void ReplaceFile(const std::string& path, std::string_view bytes,
                 FileKind kind = FileKind::Plain);
// The same, a failure in error (and false) instead of a Fault.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error,
                 FileKind kind = FileKind::Plain) noexcept;

// bytes added to the end of the regular file at path (a growing batch file): each call leaves
// the old file or the longer one, never a part of bytes (a failed write is cut back). The file
// is opened without following a link; a missing file, or a link at path, is replaced by a new
// file of bytes alone (FileReplacement); anything else there is a Fault.
void AppendToFile(const std::string& path, std::string_view bytes,
                  FileKind kind = FileKind::Plain);

// The bytes of the regular file at path, opened with O_NOFOLLOW, at most maxBytes of them:
// a Fault names the file when it is missing, a link, not a regular file, unreadable or
// larger than maxBytes.
std::string ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace korvant
