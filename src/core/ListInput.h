// The one list-input reader for every text data file of the program: fields separated by
// commas, blanks (spaces or tabs) or line ends; a string may be enclosed in double quotes
// and then holds blanks and commas; a number ends at a separator. Line numbers are kept
// for messages. Reading past the end or a malformed number throws Fault with a message
// naming the source and the line; it never crashes.
//
// Field rules:
// - Blanks and line ends (LF, CR LF or a lone CR) before a field are skipped.
// - A field ends at a blank, a comma or a line end; blanks after it and one comma are
//   passed over, so "1 , 2", "1,2" and "1 2" are two fields, "1,,2" three (the middle one
//   empty), and a comma at the end of a line does not start an empty field on the next;
//   commas with only separators after them up to the end of the text start no field.
// - A quoted field runs to the closing quote (a missing closing quote ends it at the line
//   end); text directly after the closing quote up to the next separator is ignored.
// - Every read that succeeds moves past at least one character, and a malformed field is
//   passed over before the Fault is thrown, so a loop reading until atEnd() always stops.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvant {

class ListInput {
 public:
  // Reader over text already in memory; sourceName is used in messages (usually the path).
  ListInput(std::string text, std::string sourceName);
  // Read a whole file (binary, CR LF or LF line ends); nullopt when it cannot be opened.
  static std::optional<ListInput> open(const std::string& path);

  // True when only separators (blanks, commas, line ends) remain.
  bool atEnd();
  // True when no further field stands on the current line.
  bool atEndOfLine();

  // Next field as text (surrounding quotes removed; an unquoted field holds no blanks).
  std::string readString();
  // Next field as a number. An empty field (",,") reads as 0. Text that is not a
  // number throws Fault("Bad number \"x\" in <source>, line n"); a number outside the
  // type's range throws Fault("Overflow reading \"x\" in <source>, line n").
  double readDouble();
  float readSingle();
  int32_t readLong();  // rounded to nearest (exact halves to even)
  int16_t readInteger();

  // Rest of the current line as it stands (the LINE INPUT form), moving to the next line.
  // As after the INPUT statement, when the fields just read ended the line (only blanks
  // remain on it) the line end counts as read and the next line is returned.
  std::string readLine();
  // Move past the rest of the current line (the line of the last field read).
  void skipLine();

  int lineNumber() const { return line_; }  // 1-based line of the next unread character
  const std::string& sourceName() const { return source_; }

  // The number a field text stands for, by the rules of readDouble (optional sign, digits
  // with an optional point, optional exponent "E"/"e" with optional sign; surrounding
  // blanks allowed; blank text is 0); nullopt when it is not a number or out of the
  // double range. For readers whose files define "not a number reads as 0".
  static std::optional<double> parseNumber(std::string_view text);

 private:
  struct Field {
    std::string text;
    int line = 0;
  };
  Field readField();
  // Next field as a number; overflow is set when it lies outside the double range.
  double readNumber(bool& overflow, Field& field);
  template <class Int>
  Int readRounded();
  void passLineEnd();
  bool restOfLineBlank() const;
  [[noreturn]] void pastEnd() const;
  [[noreturn]] void numberFault(const char* what, const Field& field) const;

  std::string text_;
  std::string source_;
  std::size_t pos_ = 0;
  int line_ = 1;
  // A field was read on the current line (for readLine's INPUT-then-LINE-INPUT rule).
  bool fieldOnLine_ = false;
  // Cache of atEnd(): from scanFrom_ up to scanTo_ only separators stand, so long runs of
  // commas are scanned once.
  std::size_t scanFrom_ = 1;
  std::size_t scanTo_ = 0;
};

}  // namespace korvant
