// Reading the hand-written source tables of data/tables and writing the program folder's
// files byte for byte the same on every build.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvant::mkdata {

// A failure of the generator: the message names the file and, where there is one, the line.
class GenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row of a comma-separated table: fields with surrounding blanks removed and one pair
// of enclosing double quotes taken off; line is the 1-based line of the file.
struct Row {
  std::vector<std::string> fields;
  int line = 0;
  std::vector<bool> quoted;  // the field was enclosed in double quotes
};

// Rows of a comma-separated file. With comments, lines that are blank or start with '#'
// are skipped (the .csv tables); without, every line is a row (the .DAT files).
std::vector<Row> ReadRows(const std::string& path, bool comments);

// Error text "<path>, line <n>: <what>".
GenError RowError(const std::string& path, const Row& row, const std::string& what);

// Field i (0-based) as a number or an integer; throws RowError when absent or malformed.
double NumberField(const std::string& path, const Row& row, std::size_t i);
int IntField(const std::string& path, const Row& row, std::size_t i);
const std::string& TextField(const std::string& path, const Row& row, std::size_t i);

// Plain decimal text of a value (no exponent), the shortest that reads back to the same
// single-precision number: 55.85f -> "55.85", 4.0267e-5f -> "0.000040267".
std::string PlainNumber(float value);
// value rounded to the given number of significant digits, as PlainNumber.
std::string PlainNumberDigits(double value, int digits);
// "text" with double quotes.
std::string Quoted(const std::string& text);

// A text file written with CR LF line ends, as the files of the laboratory PCs have them.
class TextFile {
 public:
  void line(const std::string& text) { text_ += text + "\r\n"; }
  void write(const std::string& path) const;

 private:
  std::string text_;
};

// Copy a hand-written text file with its line ends made CR LF and a final line end added.
void CopyTextFile(const std::string& from, const std::string& to);

// The element data files: fixed-length records of little-endian 32-bit floats.
class RecordFile {
 public:
  RecordFile(int recordBytes, int recordCount);
  // Text placed at the start of a record (a header record); the rest stays zero.
  void putText(int record, const std::string& text);
  // Float number `index` (1-based) of a record.
  void putFloat(int record, int index, float value);
  void write(const std::string& path) const;

 private:
  int recordBytes_;
  std::vector<unsigned char> bytes_;
};

void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace korvant::mkdata
