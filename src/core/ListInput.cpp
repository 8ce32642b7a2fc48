#include "core/ListInput.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/Failure.h"

namespace korvant {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}
bool endsField(char c) {
  return isBlank(c) || isLineEnd(c) || c == ',';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

enum class Parse { Ok, Bad, Overflow };

// Plain decimal notation: [sign] digits [. digits] [E|e [sign] digits], at least one
// mantissa digit. Parsed with from_chars, which ignores the process locale (the desktop
// sets the user's locale, whose decimal separator may not be a point).
Parse parse(std::string_view text, double& value) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  value = 0.0;
  if (text.empty()) return Parse::Ok;

  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') ++i;
  const std::size_t mantissaStart = i;
  int intDigits = 0, fracDigits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) ++intDigits;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && isDigit(text[i]); ++i) ++fracDigits;
  if (intDigits + fracDigits == 0) return Parse::Bad;
  const std::size_t mantissaEnd = i;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    const bool negativeExponent = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size() || !isDigit(text[i])) return Parse::Bad;
    for (; i < text.size() && isDigit(text[i]); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000LL);
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return Parse::Bad;

  const std::string_view unsignedText = text.substr(mantissaStart);
  const auto [end, ec] =
      std::from_chars(unsignedText.data(), unsignedText.data() + unsignedText.size(), value);
  if (ec == std::errc() && end == unsignedText.data() + unsignedText.size()) {
    if (negative) value = -value;
    return Parse::Ok;
  }
  if (ec != std::errc::result_out_of_range) return Parse::Bad;
  // Out of range: too large is an overflow, too small underflows to zero. The decimal
  // exponent of the leading digit tells which.
  const std::string_view mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
  int leading = -1;  // index of the first non-zero digit among the mantissa digits
  int digitIndex = 0;
  for (char c : mantissa) {
    if (!isDigit(c)) continue;
    if (c != '0') {
      leading = digitIndex;
      break;
    }
    ++digitIndex;
  }
  if (leading < 0 || exponent + (intDigits - 1 - leading) < 0) {
    value = negative ? -0.0 : 0.0;
    return Parse::Ok;
  }
  return Parse::Overflow;
}

// A field as shown in a message: control bytes as '?', long text cut.
std::string printable(const std::string& text) {
  constexpr std::size_t kMaxShown = 40;
  std::string s = text.substr(0, kMaxShown);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text.size() > kMaxShown ? s + "..." : s;
}

}  // namespace

ListInput::ListInput(std::string text, std::string sourceName)
    : text_(std::move(text)), source_(std::move(sourceName)) {}

std::optional<ListInput> ListInput::open(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return ListInput(std::move(text), path);
}

std::optional<double> ListInput::parseNumber(std::string_view text) {
  double value = 0.0;
  if (parse(text, value) != Parse::Ok) return std::nullopt;
  return value;
}

void ListInput::passLineEnd() {
  if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

bool ListInput::restOfLineBlank() const {
  std::size_t i = pos_;
  while (i < text_.size() && isBlank(text_[i])) ++i;
  return i >= text_.size() || isLineEnd(text_[i]);
}

bool ListInput::atEnd() {
  if (pos_ < scanFrom_ || pos_ > scanTo_) {
    std::size_t i = pos_;
    while (i < text_.size() && (endsField(text_[i]))) ++i;
    scanFrom_ = pos_;
    scanTo_ = i;
  }
  return scanTo_ >= text_.size();
}

bool ListInput::atEndOfLine() {
  return restOfLineBlank();
}

ListInput::Field ListInput::readField() {
  while (pos_ < text_.size() && (isBlank(text_[pos_]) || isLineEnd(text_[pos_]))) {
    if (isLineEnd(text_[pos_])) {
      passLineEnd();
      fieldOnLine_ = false;
    } else {
      ++pos_;
    }
  }
  if (pos_ >= text_.size()) pastEnd();

  Field field;
  field.line = line_;
  if (text_[pos_] == '"') {
    const std::size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && !isLineEnd(text_[pos_])) ++pos_;
    field.text = text_.substr(start, pos_ - start);
    if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
    // Text directly after the closing quote, up to the separator, is ignored.
    while (pos_ < text_.size() && !endsField(text_[pos_])) ++pos_;
  } else {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !endsField(text_[pos_])) ++pos_;
    field.text = text_.substr(start, pos_ - start);
  }

  // The separator: blanks, then at most one comma (an empty field is a comma alone).
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
  fieldOnLine_ = true;
  return field;
}

void ListInput::pastEnd() const {
  // Name the last line, not the empty one after the final line end.
  int line = line_;
  if (line > 1 && isLineEnd(text_.back())) --line;
  fault("Input past end of file in " + source_ + ", line " + std::to_string(line));
}

void ListInput::numberFault(const char* what, const Field& field) const {
  fault(std::string(what) + " \"" + printable(field.text) + "\" in " + source_ + ", line " +
        std::to_string(field.line));
}

std::string ListInput::readString() {
  return readField().text;
}

double ListInput::readNumber(bool& overflow, Field& field) {
  field = readField();
  double value = 0.0;
  const Parse result = parse(field.text, value);
  if (result == Parse::Bad) numberFault("Bad number", field);
  overflow = result == Parse::Overflow;
  return value;
}

double ListInput::readDouble() {
  Field field;
  bool overflow = false;
  const double value = readNumber(overflow, field);
  if (overflow) numberFault("Overflow reading", field);
  return value;
}

float ListInput::readSingle() {
  Field field;
  bool overflow = false;
  const double value = readNumber(overflow, field);
  // From 2^128 - 2^103 on a double rounds to single-precision infinity.
  if (overflow || std::fabs(value) >= 0x1.ffffffp+127) numberFault("Overflow reading", field);
  return static_cast<float>(value);
}

template <class Int>
Int ListInput::readRounded() {
  Field field;
  bool overflow = false;
  // nearbyint rounds in the default to-nearest mode: exact halves go to the even integer.
  const double rounded = std::nearbyint(readNumber(overflow, field));
  if (overflow || rounded < std::numeric_limits<Int>::min() ||
      rounded > std::numeric_limits<Int>::max())
    numberFault("Overflow reading", field);
  return static_cast<Int>(rounded);
}

int32_t ListInput::readLong() {
  return readRounded<int32_t>();
}
int16_t ListInput::readInteger() {
  return readRounded<int16_t>();
}

std::string ListInput::readLine() {
  if (fieldOnLine_ && restOfLineBlank()) {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    if (pos_ < text_.size()) passLineEnd();
  }
  fieldOnLine_ = false;
  if (pos_ >= text_.size()) pastEnd();
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !isLineEnd(text_[pos_])) ++pos_;
  std::string line = text_.substr(start, pos_ - start);
  if (pos_ < text_.size()) passLineEnd();
  return line;
}

void ListInput::skipLine() {
  while (pos_ < text_.size() && !isLineEnd(text_[pos_])) ++pos_;
  if (pos_ < text_.size()) passLineEnd();
  fieldOnLine_ = false;
}

}  // namespace korvant
