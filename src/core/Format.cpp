#include "core/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Failure.h"

namespace korvant {

namespace {

// A numeric pattern taken apart.
struct NumericPattern {
  int intPlaces = 0;     // '#' and '0' before the point
  int intMinDigits = 0;  // placeholders from the first '0' before the point on
  bool point = false;
  int decZeros = 0;   // '0' after the point
  int decHashes = 0;  // '#' after the point (optional decimals)
  bool scientific = false;
  char expChar = 'e';
  bool expSignAlways = true;  // "e+00" versus "e-00"
  int expDigits = 0;
};

[[noreturn]] void badPattern(std::string_view pattern) {
  fault("Invalid format pattern \"" + std::string(pattern) + "\"");
}

NumericPattern parsePattern(std::string_view pattern) {
  NumericPattern p;
  std::size_t i = 0;
  for (; i < pattern.size() && (pattern[i] == '#' || pattern[i] == '0'); ++i) {
    ++p.intPlaces;
    if (pattern[i] == '0' && p.intMinDigits == 0)
      p.intMinDigits = 1;
    else if (p.intMinDigits > 0)
      ++p.intMinDigits;
  }
  if (i < pattern.size() && pattern[i] == '.') {
    p.point = true;
    for (++i; i < pattern.size() && pattern[i] == '0'; ++i) ++p.decZeros;
    for (; i < pattern.size() && pattern[i] == '#'; ++i) ++p.decHashes;
  }
  if (i < pattern.size() && (pattern[i] == 'e' || pattern[i] == 'E')) {
    p.scientific = true;
    p.expChar = pattern[i++];
    if (i >= pattern.size() || (pattern[i] != '+' && pattern[i] != '-')) badPattern(pattern);
    p.expSignAlways = pattern[i++] == '+';
    for (; i < pattern.size() && pattern[i] == '0'; ++i) ++p.expDigits;
    if (p.expDigits == 0) badPattern(pattern);
  }
  if (i != pattern.size() || (p.intPlaces == 0 && !p.point)) badPattern(pattern);
  if (p.scientific && p.intPlaces == 0 && p.decZeros + p.decHashes == 0) badPattern(pattern);
  return p;
}

// printf into a std::string of the needed size: one conversion into a buffer on the stack
// for every listing number, a second one only for a text that does not fit there.
template <class... Args>
std::string printfString(const char* format, Args... args) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n >= 0 && n < static_cast<int>(sizeof buffer))
    return std::string(buffer, static_cast<std::size_t>(n));
  std::string s(static_cast<std::size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, format, args...);
  return s;
}

// Integer digits and decimals of one mantissa, assembled per the pattern.
std::string assemble(const NumericPattern& p, std::string intDigits, std::string decimals) {
  // No leading zeros: a zero integer part prints no digit unless '0' placeholders ask.
  const auto firstNonZero = intDigits.find_first_not_of('0');
  intDigits.erase(0, firstNonZero == std::string::npos ? intDigits.size() : firstNonZero);
  if (static_cast<int>(intDigits.size()) < p.intMinDigits)
    intDigits.insert(0, static_cast<std::size_t>(p.intMinDigits) - intDigits.size(), '0');
  // Optional decimals drop their trailing zeros.
  while (static_cast<int>(decimals.size()) > p.decZeros && decimals.back() == '0')
    decimals.pop_back();
  return p.point ? intDigits + "." + decimals : intDigits;
}

// The rounding is that of the C library's conversion of the exact binary value (a float
// argument converts to double without change): correctly rounded to nearest, so the rare
// exact binary halves (0.5, 2.5, 0.125, ...) go to the even neighbour.
std::string formatFixed(double magnitude, const NumericPattern& p) {
  const int decimals = p.decZeros + p.decHashes;
  const std::string s = printfString("%.*f", decimals, magnitude);
  const auto dot = s.find('.');
  if (dot == std::string::npos) return assemble(p, s, "");
  return assemble(p, s.substr(0, dot), s.substr(dot + 1));
}

std::string formatScientific(double magnitude, const NumericPattern& p) {
  const int decimals = p.decZeros + p.decHashes;
  // With no integer placeholder the mantissa lies below 1 (".12e+05").
  const int intDigits = p.intPlaces;
  const int significant = intDigits > 0 ? intDigits + decimals : decimals;
  std::string digits;
  int exponent = 0;
  if (magnitude == 0.0) {
    digits.assign(static_cast<std::size_t>(significant), '0');
  } else {
    // "d.ddde+XX": first digit, the rest, then the decimal exponent.
    const std::string s = printfString("%.*e", significant - 1, magnitude);
    const auto e = s.find('e');
    digits = s.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // drop the point
    exponent = std::atoi(s.c_str() + e + 1) - (intDigits > 0 ? intDigits - 1 : -1);
  }
  const auto split = static_cast<std::size_t>(intDigits);
  std::string text = assemble(p, digits.substr(0, split), digits.substr(split));
  std::string exp = std::to_string(std::abs(exponent));
  if (static_cast<int>(exp.size()) < p.expDigits)
    exp.insert(0, static_cast<std::size_t>(p.expDigits) - exp.size(), '0');
  text += p.expChar;
  if (exponent < 0)
    text += '-';
  else if (p.expSignAlways)
    text += '+';
  return text + exp;
}

bool isAlignPattern(std::string_view pattern) {
  return !pattern.empty() && pattern.find_first_not_of('@') == std::string_view::npos;
}

// Shortest rendering with the given significant digits, as in messages (see NumStr).
std::string generalNumber(double value, int significantDigits) {
  if (value == 0.0) return " 0";  // negative zero included
  std::string s = printfString("%.*G", significantDigits, value);
  // No leading zero before the point: "0.5" -> ".5", "-0.25" -> "-.25".
  const std::size_t digitAt = s[0] == '-' ? 1 : 0;
  if (s.compare(digitAt, 2, "0.") == 0) s.erase(digitAt, 1);
  return s[0] == '-' ? s : " " + s;
}

// The automatic formats choose the pattern by decade of the magnitude; each bound belongs
// to the decade above it. The bounds are single-precision values compared with the
// single-precision argument.
std::string autoFormat(float value, std::string_view procName, const float* bounds,
                       const std::string_view* positive, const std::string_view* negative,
                       std::size_t decades) {
  if (!std::isfinite(value))
    fault("Arithmetic fault (non-finite value) in " + std::string(procName));
  const float magnitude = std::fabs(value);
  std::size_t d = 0;
  while (d + 1 < decades && magnitude >= bounds[d]) ++d;
  return FormatColumn(value, value < 0.0f ? negative[d] : positive[d]);
}

}  // namespace

std::string FormatText(std::string_view text, std::string_view pattern) {
  if (!isAlignPattern(pattern)) badPattern(pattern);
  if (text.size() >= pattern.size()) return std::string(text);
  return std::string(pattern.size() - text.size(), ' ') + std::string(text);
}

std::string Format(double value, std::string_view pattern) {
  if (!std::isfinite(value)) fault("Arithmetic fault (non-finite value) in Format");
  if (isAlignPattern(pattern)) {
    std::string text = generalNumber(value, 15);
    if (text[0] == ' ') text.erase(0, 1);
    return FormatText(text, pattern);
  }
  const NumericPattern p = parsePattern(pattern);
  const double magnitude = std::fabs(value);
  std::string text = p.scientific ? formatScientific(magnitude, p) : formatFixed(magnitude, p);
  // A value that rounds to zero prints without a sign: "-.000" in a listing reads as a
  // negative quantity that is not there.
  const bool roundsToZero = !p.scientific && text.find_first_of("123456789") == std::string::npos;
  return value < 0.0 && !roundsToZero ? "-" + text : text;
}

std::string FormatColumn(double value, std::string_view pattern) {
  return FormatText(Format(value, pattern), kAlign8);
}

std::string AutoFormatColumn(float value) {
  static constexpr float kBounds[] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f};
  // A negative value gets one decimal fewer, which keeps the minus sign inside the column.
  static constexpr std::string_view kPositive[] = {kDec6, kDec5, kDec4, kDec3, kDec2, kDec1, kDec0};
  static constexpr std::string_view kNegative[] = {kDec5, kDec4, kDec3, kDec2, kDec1, kDec0, kDec0};
  return autoFormat(value, "MiscAutoFormat", kBounds, kPositive, kNegative, std::size(kPositive));
}

std::string AutoFormatColumnFewDecimals(float value) {
  static constexpr float kBounds[] = {1.0f, 10.0f, 100.0f};
  static constexpr std::string_view kPatterns[] = {kDec3, kDec2, kDec1, kDec0};
  return autoFormat(value, "MiscAutoFormatB", kBounds, kPatterns, kPatterns, std::size(kPatterns));
}

std::string AutoFormatColumnSmallValues(float value) {
  static constexpr float kBounds[] = {0.01f,  0.1f,    1.0f,     10.0f,
                                      100.0f, 1000.0f, 10000.0f, 100000.0f};
  static constexpr std::string_view kPositive[] = {kDec7, kDec7, kDec6, kDec5, kDec4,
                                                   kDec3, kDec2, kDec1, kDec0};
  static constexpr std::string_view kNegative[] = {kDec7, kDec6, kDec5, kDec4, kDec3,
                                                   kDec2, kDec1, kDec0, kDec0};
  return autoFormat(value, "MiscAutoFormatC", kBounds, kPositive, kNegative, std::size(kPositive));
}

std::string FormatIntegerColumn(int16_t value) {
  return FormatText(std::to_string(value), kAlign8);
}

std::string NumStr(float value) {
  return generalNumber(value, 7);
}
std::string NumStr(double value) {
  return generalNumber(value, 15);
}

}  // namespace korvant
