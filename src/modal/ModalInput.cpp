#include "modal/ModalInput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/Failure.h"
#include "core/TextUtil.h"

namespace korvant {

namespace {

constexpr std::size_t kReadBuffer = 1 << 20;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

// Written as a number: optional sign, digits with at most one point, optional exponent
// "E"/"e" with optional sign and digits. Only the shape; the value comes from ParseNumber.
bool NumberShaped(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') ++i, mantissa += digits();
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

// The number a field stands for, by the program's one checked conversion; anything that is
// not written as a number is 0. A number that the conversion refuses although it is written
// as one lies beyond the double range (such as 1e999 or 1e-999): out of range, as is one
// beyond the single-precision range.
double fieldValue(std::string_view field, bool& outOfRange) {
  const auto value = ParseNumber(field, NumberForm::General);
  outOfRange = value ? std::fabs(*value) > std::numeric_limits<float>::max() : NumberShaped(field);
  return value && !outOfRange ? *value : 0.0;
}

}  // namespace

bool ModalInputFile::open(const std::string& path) {
  close();
  buffer_.resize(kReadBuffer);
  in_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  in_.open(path, std::ios::binary);
  path_ = path;
  eof_ = false;
  line_.clear();
  pos_ = 0;
  lineNumber_ = 0;
  return in_.is_open();
}

void ModalInputFile::close() {
  if (in_.is_open()) in_.close();
  in_.clear();
}

bool ModalInputFile::nextLine() {
  if (eof_) return false;
  line_.clear();
  pos_ = 0;
  if (!std::getline(in_, line_)) {
    eof_ = true;
    return false;
  }
  ++lineNumber_;
  return true;
}

bool ModalInputFile::readLabelLine(std::string& line) {
  if (!nextLine()) return false;
  // A file with lone CR line ends arrives as one line: the labels end at the first CR, the
  // rest stays to be read as values.
  const std::size_t cr = line_.find('\r');
  line = line_.substr(0, cr);
  pos_ = cr == std::string::npos ? line_.size() : cr + 1;
  return true;
}

void ModalInputFile::skipSeparators() {
  for (;;) {
    while (pos_ < line_.size() && isSeparator(line_[pos_])) ++pos_;
    if (pos_ < line_.size() || !nextLine()) return;
  }
}

bool ModalInputFile::atEnd() {
  skipSeparators();
  return pos_ >= line_.size();
}

float ModalInputFile::readValue() {
  // Blanks and line ends before a field; a comma here closes an empty field.
  for (;;) {
    while (pos_ < line_.size() &&
           (isBlank(line_[pos_]) || line_[pos_] == '\r' || line_[pos_] == '\n'))
      ++pos_;
    if (pos_ < line_.size()) break;
    if (!nextLine()) return 0.0f;
  }
  if (line_[pos_] == ',') {
    ++pos_;
    return 0.0f;
  }
  const char* text = line_.data();
  std::size_t start = pos_, end = pos_;
  if (line_[pos_] == '"') {
    start = pos_ + 1;
    end = start;
    while (end < line_.size() && line_[end] != '"' && line_[end] != '\r') ++end;
    pos_ = end;
    while (pos_ < line_.size() && !isSeparator(line_[pos_])) ++pos_;  // closing quote on
  } else {
    while (end < line_.size() && !isSeparator(line_[end])) ++end;
    pos_ = end;
  }
  // Blanks after the field and one comma belong to it.
  while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
  if (pos_ < line_.size() && line_[pos_] == ',') ++pos_;

  bool outOfRange = false;
  const double value = fieldValue(std::string_view(text + start, end - start), outOfRange);
  if (outOfRange)
    fault("Overflow reading \"" + line_.substr(start, end - start) + "\" in " + path_ + ", line " +
          std::to_string(lineNumber_));
  return static_cast<float>(value);
}

std::vector<std::string> ModalSplitLabels(const std::string& line) {
  std::vector<std::string> labels;
  const bool commas = line.find(',') != std::string::npos;
  std::string label;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    const bool split = !quoted && (commas ? c == ',' : isBlank(c));
    if (!split) {
      label += c;
      continue;
    }
    if (commas || !Trim(label).empty()) labels.push_back(Trim(label));
    label.clear();
  }
  // A comma at the end of the line starts no label.
  if (!Trim(label).empty()) labels.push_back(Trim(label));
  for (std::string& l : labels) {
    std::replace(l.begin(), l.end(), '\t', ' ');
    l = Trim(l);
  }
  return labels;
}

}  // namespace korvant
