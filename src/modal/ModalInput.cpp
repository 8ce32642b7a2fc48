#include "modal/ModalInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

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

// The number a field stands for: optional sign, digits with an optional point, optional
// exponent; nothing else. Anything that is not such a number is 0.
double fieldValue(const char* first, const char* last, bool& overflow) {
  overflow = false;
  if (first != last && *first == '+') ++first;
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  if (digits == last || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return 0.0;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (end != last) return 0.0;
  if (ec == std::errc::result_out_of_range) {
    // Out of the double range: an underflow reads as 0, a magnitude too large is a fault.
    const double big = std::strtod(std::string(first, last).c_str(), nullptr);
    overflow = std::isinf(big);
    return 0.0;
  }
  if (ec != std::errc()) return 0.0;
  return value;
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

  bool overflow = false;
  const double value = fieldValue(text + start, text + end, overflow);
  if (overflow || std::fabs(value) > std::numeric_limits<float>::max())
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
