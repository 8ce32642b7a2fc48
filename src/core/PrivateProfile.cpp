#include "core/PrivateProfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace korvant {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace

std::optional<PrivateProfile> PrivateProfile::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return parse(ss.str());
}

PrivateProfile PrivateProfile::parse(std::string_view text) {
  PrivateProfile profile;
  bool inSection = false;
  while (!text.empty()) {
    std::size_t eol = text.find('\n');
    std::string_view line = trim(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::size_t close = line.find(']');
      std::size_t length = close == std::string_view::npos ? line.npos : close - 1;
      profile.sections_.emplace_back(trim(line.substr(1, length)));
      inSection = true;
      continue;
    }
    std::size_t eq = line.find('=');
    if (!inSection || eq == std::string_view::npos) continue;
    std::string_view value = trim(line.substr(eq + 1));
    // One pair of enclosing quotation marks (single or double) is discarded.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    profile.entries_.push_back(
        {profile.sections_.size() - 1, std::string(trim(line.substr(0, eq))), std::string(value)});
  }
  return profile;
}

std::optional<std::string> PrivateProfile::value(std::string_view section,
                                                 std::string_view key) const {
  // Only the first section of the name is searched, as the profile functions do.
  std::size_t index = 0;
  while (index < sections_.size() && !equalNoCase(sections_[index], section)) ++index;
  for (const Entry& e : entries_)
    if (e.section == index && equalNoCase(e.key, key)) return e.value.substr(0, kMaxText);
  return std::nullopt;
}

std::string PrivateProfile::getString(std::string_view section, std::string_view key,
                                      std::string_view defaultText) const {
  if (auto v = value(section, key)) return *v;
  return std::string(defaultText.substr(0, kMaxText));
}

int32_t PrivateProfile::getInt(std::string_view section, std::string_view key,
                               int32_t defaultValue) const {
  if (auto v = value(section, key)) return LeadingInteger(*v);
  return defaultValue;
}

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) number += text[i++], ++digits;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && isDigit(text[i])) number += text[i++], ++digits;
  }
  if (digits == 0) return 0.0;
  // Exponent: E or D (the double-precision letter), optional sign, at least one digit.
  if (i < text.size() && (upper(text[i]) == 'E' || upper(text[i]) == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) exponent += text[j++];
      number += exponent;
    }
  }
  double result = 0.0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), result);
  if (ec == std::errc::result_out_of_range) {
    // Too large gives infinity (which fails every range check); too small gives 0.
    bool huge = number.find("e-") == std::string::npos;
    bool negative = number.front() == '-';
    return huge ? (negative ? -HUGE_VAL : HUGE_VAL) : 0.0;
  }
  (void)end;
  return result;
}

int32_t LeadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  while (i < text.size() && isDigit(text[i])) {
    value = std::min<int64_t>(value * 10 + (text[i++] - '0'), kLimit);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace korvant
