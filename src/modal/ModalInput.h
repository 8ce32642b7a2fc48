// The modal analysis input data file, read as a stream so that a run needs the same memory
// for ten points as for ten million: the label line, then the values of the points.
//
// Values are separated by commas, blanks (spaces, tabs) or line ends, as in every list file
// of the program ("1,,2" is three values, the middle one empty); a value that is not a
// number (an empty field, a word, a quoted text) reads as 0.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace korvant {

class ModalInputFile {
 public:
  // Opens the file; false when it cannot be opened.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return in_.is_open(); }

  // The first line of the file (line end removed; CR LF, LF or a lone CR end it); false
  // when the file is empty.
  bool readLabelLine(std::string& line);
  // True when only separators remain.
  bool atEnd();
  // The next value; 0 for a field that is not a number and past the end of the file.
  // Throws Fault for a number outside the single-precision range.
  float readValue();

 private:
  bool nextLine();
  void skipSeparators();

  std::ifstream in_;
  std::vector<char> buffer_;
  std::string line_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  int lineNumber_ = 0;
  std::string path_;
};

// The labels of a label line: split on commas when the line holds a comma (a label in
// double quotes may hold commas), otherwise on blanks and tabs. Each label comes back
// trimmed, quotes kept (the caller removes them with the first-word rule); empty labels
// between commas are kept.
std::vector<std::string> ModalSplitLabels(const std::string& line);

}  // namespace korvant
