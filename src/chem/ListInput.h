// The one list-input reader for every text data file of the program: fields separated by
// commas, blanks (spaces or tabs) or line ends; a string may be enclosed in double quotes
// and then holds blanks and commas; a number ends at a separator. Line numbers are kept
// for messages. Reading past the end or a malformed number throws Fault with a message
// naming the source and the line; it never crashes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvant {

class ListInput {
 public:
  // Reader over text already in memory; sourceName is used in messages (usually the path).
  ListInput(std::string text, std::string sourceName);
  // Read a whole file (binary, CR LF or LF line ends); nullopt when it cannot be opened.
  static std::optional<ListInput> open(const std::string& path);

  // True when only separators remain.
  bool atEnd();
  // True when no further field stands on the current line.
  bool atEndOfLine();

  // Next field as text (surrounding quotes removed, blanks of an unquoted field trimmed).
  std::string readString();
  // Next field as a number. An empty field (",,") reads as 0. Text that is not a
  // number throws Fault("Bad number \"x\" in <source>, line n").
  double readDouble();
  float readSingle();
  int32_t readLong();  // rounded to nearest
  int16_t readInteger();

  // Rest of the current line as it stands (the LINE INPUT form), moving to the next line.
  std::string readLine();
  // Move past the rest of the current line.
  void skipLine();

  int lineNumber() const { return line_; }  // 1-based line of the next unread character
  const std::string& sourceName() const { return source_; }

 private:
  std::string text_;
  std::string source_;
  std::size_t pos_ = 0;
  int line_ = 1;
  // internal helpers are defined in the .cpp
  friend struct ListInputAccess;
};

}  // namespace korvant
