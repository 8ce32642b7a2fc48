/*
 * Turns comma-separated text into rows of fields and writes generated text and binary record
 * files. ReadRows splits a file into rows carrying their line number; TextField, NumberField and
 * IntField then check one field on access, each building on the one before. Bad input ends in a
 * GenError, which RowError words with path and line. On the output side, TextFile and RecordFile
 * gather their content in memory and hand it to WriteBytes in one go.
 */
#include "SourceTable.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/TextLines.h"

namespace korvant::mkdata {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw GenError("cannot open " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TrimBlanks(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::vector<Row> ReadRows(const std::string& path, bool comments) {
  std::vector<Row> rows;
  std::vector<std::string> lines = SplitLines(ReadWhole(path));
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& text = lines[n];
    std::string trimmed = TrimBlanks(text);
    if (comments && (trimmed.empty() || trimmed[0] == '#')) continue;
    Row row;
    // Counted before comment lines are skipped, so messages give the line as an editor shows it.
    row.line = static_cast<int>(n + 1);
    std::string field;
    bool inQuotes = false;
    bool wasQuoted = false;
    auto finish = [&] {
      // Quoted text keeps its outer blanks, unquoted text loses them: 1, "a, b" ,c gives the
      // fields 1 | a, b | c with the middle one marked quoted.
      row.fields.push_back(wasQuoted ? field : TrimBlanks(field));
      row.quoted.push_back(wasQuoted);
      field.clear();
      wasQuoted = false;
    };
    for (char c : text) {
      if (inQuotes) {
        if (c == '"')
          inQuotes = false;
        else
          field += c;
      } else if (c == '"') {
        // Blanks before an opening quote are dropped; anything else there is an error.
        if (!TrimBlanks(field).empty()) throw RowError(path, row, "quote inside a field");
        field.clear();
        inQuotes = true;
        wasQuoted = true;
      } else if (c == ',') {
        finish();
      } else if (!wasQuoted || (c != ' ' && c != '\t')) {
        if (wasQuoted) throw RowError(path, row, "text after a closing quote");
        field += c;
      }
    }
    if (inQuotes) throw RowError(path, row, "missing closing quote");
    // No comma follows the last field, so it is closed here; an empty line kept when comments is
    // false gives one empty field.
    finish();
    rows.push_back(std::move(row));
  }
  return rows;
}

GenError RowError(const std::string& path, const Row& row, const std::string& what) {
  return GenError(path + ", line " + std::to_string(row.line) + ": " + what);
}

// i counts from 0, the message from 1. The reference points into row and lasts no longer than it.
const std::string& TextField(const std::string& path, const Row& row, std::size_t i) {
  if (i >= row.fields.size())
    throw RowError(path, row, "field " + std::to_string(i + 1) + " is missing");
  return row.fields[i];
}

double NumberField(const std::string& path, const Row& row, std::size_t i) {
  const std::string& text = TextField(path, row, i);
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars ignores the locale but stops at the first unusable character, so ptr must reach the
  // end (12abc fails); it also accepts inf and nan, hence isfinite.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
    throw RowError(path, row,
                   "field " + std::to_string(i + 1) + " (\"" + text + "\") is not a number");
  return value;
}

int IntField(const std::string& path, const Row& row, std::size_t i) {
  double value = NumberField(path, row, i);
  // The bound keeps the cast within int; 1e3 passes as 1000.
  if (value != std::floor(value) || std::fabs(value) > 1e9)
    throw RowError(path, row, "field " + std::to_string(i + 1) + " is not an integer");
  return static_cast<int>(value);
}

std::string PlainNumber(float value) {
  char buffer[64];
  // Without a precision, to_chars gives the fewest digits that read back as the same float.
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) throw GenError("cannot format a number");
  return std::string(buffer, ptr);
}

std::string PlainNumberDigits(double value, int digits) {
  // Zero has no logarithm to take the scale from.
  if (value == 0.0) return "0";
  // Example: 1234.567 with 3 digits gives scale 0.1, rounds 123.4567 to 123 and returns 1230.
  double scale =
      std::pow(10.0, digits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
  return PlainNumber(static_cast<float>(std::round(value * scale) / scale));
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // One test after close covers a failed open, write or flush, since the stream keeps its error
  // state.
  if (!out) throw GenError("cannot write " + path);
}

void TextFile::write(const std::string& path) const {
  WriteBytes(path, text_);
}

void CopyTextFile(const std::string& from, const std::string& to) {
  TextFile file;
  for (const std::string& line : SplitLines(ReadWhole(from))) file.line(line);
  file.write(to);
}

RecordFile::RecordFile(int recordBytes, int recordCount)
    : recordBytes_(recordBytes),
      bytes_(static_cast<std::size_t>(recordBytes) * static_cast<std::size_t>(recordCount), 0) {}

void RecordFile::putText(int record, const std::string& text) {
  if (static_cast<int>(text.size()) > recordBytes_) throw GenError("header text too long");
  std::memcpy(&bytes_[static_cast<std::size_t>(record - 1) * recordBytes_], text.data(),
              text.size());
}

void RecordFile::putFloat(int record, int index, float value) {
  if (!std::isfinite(value)) throw GenError("non-finite value for a record file");
  std::size_t offset =
      static_cast<std::size_t>(record - 1) * recordBytes_ + static_cast<std::size_t>(index - 1) * 4;
  // Index 0 in record 1 wraps the unsigned offset so that offset + 4 is 0, which the size test
  // alone would let through.
  if (index < 1 || offset + 4 > bytes_.size()) throw GenError("record index out of range");
  uint32_t bits = std::bit_cast<uint32_t>(value);
  // Lowest byte first on any machine: 1.0f is stored as 00 00 80 3F.
  for (int b = 0; b < 4; ++b) bytes_[offset + b] = static_cast<unsigned char>(bits >> (8 * b));
}

void RecordFile::write(const std::string& path) const {
  WriteBytes(path, std::string(bytes_.begin(), bytes_.end()));
}

}  // namespace korvant::mkdata
