#include "core/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "core/Failure.h"
#include "core/ListInput.h"
#include "core/Report.h"
#include "core/Sample.h"
#include "core/Ui.h"

namespace korvant {

namespace {

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

// Position after the last path separator (0 when there is none).
std::size_t fileNameStart(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (isSeparator(path[i - 1])) return i;
  return 0;
}

void checkCount(int count, std::size_t listSize, const char* procName) {
  if (static_cast<std::size_t>(count) > listSize)
    throw std::out_of_range(std::string(procName) + ": subscript out of range (count " +
                            std::to_string(count) + ", list of " + std::to_string(listSize) + ")");
}

// The text without its leading and trailing blanks, in place.
std::string_view TrimmedView(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string Trim(std::string_view text) {
  return std::string(TrimmedView(text));
}

std::string ToLower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string ToUpper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

int PositionOfText(int count, std::string_view text, std::span<const std::string> list) {
  if (count <= 0) return 0;
  checkCount(count, list.size(), "IPOS1");
  for (int i = 1; i <= count; ++i)
    if (TextEqualNoCase(list[static_cast<std::size_t>(i - 1)], text)) return i;
  return 0;
}

int PositionOfValue(int count, int16_t value, std::span<const int16_t> list) {
  if (count <= 0) return 0;
  checkCount(count, list.size(), "IPOS2");
  for (int i = 1; i <= count; ++i)
    if (list[static_cast<std::size_t>(i - 1)] == value) return i;
  return 0;
}

int ChannelOfElementLine(std::string_view symbol, std::string_view line, const Sample& sample) {
  for (int chan = 1; chan <= sample.ChannelCount; ++chan) {
    const auto c = static_cast<std::size_t>(chan);
    if (TextEqualNoCase(sample.ElementSymbols[c], symbol) &&
        TextEqualNoCase(sample.XrayLines[c], line))
      return chan;
  }
  return 0;
}

// Trimmed texts equal with the letters a-z and A-Z taken alike, the comparison of ToUpper
// (or ToLower) on both sides without building either copy: the symbol and name look-ups run
// for every element of every standard listed, mostly deciding at the first letter.
bool TextEqualNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0, m = a.size(), n = b.size();
  while (i < m && a[i] == ' ') ++i;
  while (j < n && b[j] == ' ') ++j;
  while (m > i && a[m - 1] == ' ') --m;
  while (n > j && b[n - 1] == ' ') --n;
  if (m - i != n - j) return false;
  for (; i < m; ++i, ++j)
    if (UpperAscii(a[i]) != UpperAscii(b[j])) return false;
  return true;
}

std::string FileNameOf(std::string_view path) {
  return std::string(path.substr(fileNameStart(path)));
}

std::string FolderWithSeparator(std::string_view path) {
  if (Trim(path).empty()) return {};
  return std::string(path.substr(0, fileNameStart(path)));
}

std::string FolderWithoutSeparator(std::string_view path) {
  std::string folder = FolderWithSeparator(path);
  if (!folder.empty()) folder.pop_back();
  return folder;
}

std::string FileNameWithoutExtension(std::string_view name) {
  const auto point = name.find('.');
  if (point == std::string_view::npos || point == 0) return std::string(name);
  return std::string(name.substr(0, point));
}

bool ReplaceSameLength(Report& out, std::string& text, std::string_view find,
                       std::string_view replacement) {
  return guard(out, "MiscReplaceString", [&] {
    if (Trim(text).empty() || find == replacement) return true;
    if (find.size() != replacement.size()) {
      out.warning("MiscReplaceString", "Strings are different length");
      return false;
    }
    for (auto at = text.find(find); at != std::string::npos; at = text.find(find, at + find.size()))
      text.replace(at, find.size(), replacement);
    return true;
  });
}

bool MakeFileNameSafe(Report& out, std::string& text) {
  return guard(out, "MiscModifyStringToFilenameError", [&] {
    if (Trim(text).empty()) {
      out.error("MiscModifyStringToFilenameError", "String is blank");
      return false;
    }
    static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
        {"\\", "_"}, {"/", "_"}, {"\"", "'"}, {":", ";"}, {"&", "+"},
        {"*", "-"},  {"|", "-"}, {">", "-"},  {"<", "-"}, {"?", "!"}};
    for (const auto& [find, replacement] : kReplacements)
      if (!ReplaceSameLength(out, text, find, replacement)) return false;
    return true;
  });
}

bool TakeFirstToken(Report& out, std::string& line, std::string& token) {
  return guard(out, "MiscParseStringToString", [&] {
    line = Trim(line);
    if (line.empty()) {
      out.warning("MiscParseStringToString", "Empty string");
      return false;
    }
    const auto blank = line.find(' ');
    if (blank == std::string::npos) {
      token = line;
      line.clear();
    } else {
      token = line.substr(0, blank);
      line.erase(0, blank);
    }
    token = ToLower(Trim(token));
    if (!token.empty() && token.front() == '"') token.erase(0, 1);
    if (!token.empty() && token.back() == '"') token.pop_back();
    return true;
  });
}

// The label line is counted in memory with the same reader that later reads the labels,
// so the count always agrees with what is read; no scratch file is written.
std::optional<int> CountColumnLabels(Ui& ui, const std::string& path) {
  return guard(ui, "MiscGetNumberofColumns", [&]() -> std::optional<int> {
    auto file = ListInput::open(path);
    if (!file) fault("Unable to open file " + path);
    std::string labels = Trim(file->readLine());
    if (labels.empty()) {
      ui.warning("MiscGetNumberofColumns", "No column label line in " + path);
      return std::nullopt;
    }
    std::replace(labels.begin(), labels.end(), '\t', ' ');
    ListInput items(labels, path);
    int count = 0;
    for (; !items.atEnd(); ++count) items.readString();
    if (count == 0) {
      ui.warning("MiscGetNumberofColumns", "No data columns found in " + path);
      return std::nullopt;
    }
    return count;
  });
}

// There are no drive letters here: the folder of the path simply becomes the current one
// (a backslash separator is taken as '/').
bool ChangeToFolderOf(Ui& ui, const std::string& path) {
  return guard(ui, "MiscChangePath", [&] {
    std::string folder = FolderWithSeparator(path);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty()) std::filesystem::current_path(folder);
    return true;
  });
}

bool RelativeDifferenceIsSmall(float a, float b, float tolerance) {
  if (a == 0.0f) return b == 0.0f || 1.0f < tolerance;
  return std::fabs((a - b) / a) < tolerance;
}

std::optional<double> ParseNumber(std::string_view text, NumberForm form) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  if (first == last || (*first != '-' && *first != '.' && (*first < '0' || *first > '9')))
    return std::nullopt;  // no blanks, no "inf"/"nan" words
  double value = 0.0;
  const auto format =
      form == NumberForm::Decimal ? std::chars_format::fixed : std::chars_format::general;
  const auto [end, ec] = std::from_chars(first, last, value, format);
  // result_out_of_range (1e999) is a refusal like any other malformed number.
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(std::string_view text, NumberForm form) {
  const auto value = ParseNumber(text, form);
  if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*value);
}

}  // namespace korvant
