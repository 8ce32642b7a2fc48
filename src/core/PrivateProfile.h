// Reader of private-profile (INI) files with the rules of the Windows
// GetPrivateProfileString / GetPrivateProfileInt functions: section and key names are
// case-insensitive, lines starting with ';' are comments, values are trimmed and lose one
// pair of enclosing quotes, a text is cut at 254 characters, the first section and the first
// key of a name win. The program only reads such
// files; it never writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvant {

class PrivateProfile {
 public:
  // Longest text returned (the 255-byte buffer of the profile functions less its NUL).
  static constexpr std::size_t kMaxText = 254;

  // Parse a file (CR LF or LF line ends); nullopt when it cannot be opened.
  static std::optional<PrivateProfile> load(const std::string& path);
  // Parse text already in memory.
  static PrivateProfile parse(std::string_view text);

  // Value of the key, or nullopt when the section or key is missing. A present key
  // without a value gives the empty text.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // GetPrivateProfileString: the value, or defaultText when the key is missing.
  std::string getString(std::string_view section, std::string_view key,
                        std::string_view defaultText) const;
  // GetPrivateProfileInt: defaultValue when the key is missing; otherwise the leading
  // integer of the value (0 when it is empty or does not start with a number).
  int32_t getInt(std::string_view section, std::string_view key, int32_t defaultValue) const;

 private:
  struct Entry {
    std::size_t section;  // index into sections_
    std::string key;
    std::string value;
  };
  std::vector<std::string> sections_;
  std::vector<Entry> entries_;
};

// The leading number of a text, as read from a numeric configuration value: blanks, an
// optional sign, digits with an optional decimal point and exponent; 0 when the text does
// not start with a number. An exponent beyond the double range gives +-infinity.
double LeadingNumber(std::string_view text);
// The leading integer of a text (blanks, optional sign, digits), saturated to 32 bits; 0
// when there is none.
int32_t LeadingInteger(std::string_view text);

}  // namespace korvant
