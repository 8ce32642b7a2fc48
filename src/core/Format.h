// Number formatting for the fixed-pitch listings: the format-pattern engine, the shared
// patterns, the automatic column formatters and the general number form used in messages.
//
// Pattern language (the decimal separator is always a point):
//   '#' before the point  digit of the integer part, no leading zeros (0.5 -> ".5")
//   '0' before the point  digit that is always printed ("#0" prints 0 for zero)
//   '.'                   the point; at the end it is printed after the integer ("123457.")
//   '0' after the point   one decimal, the value rounded to the number of decimals
//   '#' after the point   an optional decimal (trailing zeros dropped)
//   "e+00" / "E+00"       scientific notation, mantissa per the digits before it, exponent
//                         always signed ("e-00": sign only when negative), at least as many
//                         exponent digits as zeros
//   '@' (pattern of '@' only) the text right-aligned in a field of that many characters
// A negative value gets a minus sign in front of the digits. An integer part longer than
// its placeholders is printed in full: a pattern gives a minimum width, never a maximum.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvant {

// Text right-aligned in 2, 3, 4, 5, 7, 8 and 10 characters. kAlign8 is the standard
// eight-character column that wraps every automatic format.
inline constexpr std::string_view kAlign2 = "@@";
inline constexpr std::string_view kAlign3 = "@@@";
inline constexpr std::string_view kAlign4 = "@@@@";
inline constexpr std::string_view kAlign5 = "@@@@@";
inline constexpr std::string_view kAlign7 = "@@@@@@@";
inline constexpr std::string_view kAlign8 = "@@@@@@@@";
inline constexpr std::string_view kAlign10 = "@@@@@@@@@@";

// Fixed decimals in eight columns: kDec0 "#######." (0 decimals) to kDec7 ".0000000".
inline constexpr std::string_view kDec0 = "#######.";
inline constexpr std::string_view kDec1 = "######.0";
inline constexpr std::string_view kDec2 = "#####.00";
inline constexpr std::string_view kDec3 = "####.000";
inline constexpr std::string_view kDec4 = "###.0000";
inline constexpr std::string_view kDec5 = "##.00000";
inline constexpr std::string_view kDec6 = "#.000000";
inline constexpr std::string_view kDec7 = ".0000000";

// Scientific notation with 2 and 4 decimals.
inline constexpr std::string_view kSci2 = "#.00e+00";
inline constexpr std::string_view kSci4 = "#.0000e+00";

// Empty columns of the sample ZAF report.
inline constexpr std::string_view kBlank6 = "      ";
inline constexpr std::string_view kBlank8 = "        ";

// The value formatted with a numeric pattern (or, for an '@' pattern, its general number
// form without the leading blank, right-aligned). Throws Fault for a non-finite value or a
// pattern outside the language above.
std::string Format(double value, std::string_view pattern);

// Text right-aligned with an '@' pattern; longer text is returned whole. Throws Fault
// when the pattern holds anything but '@'.
std::string FormatText(std::string_view text, std::string_view pattern);

// Format(value, pattern) right-aligned in the standard eight-character column.
std::string FormatColumn(double value, std::string_view pattern);

// Automatic column formats: the pattern is chosen by sign and magnitude, the result is
// right-aligned in eight characters (longer results, ten million and more, are not cut).
// A non-finite value throws Fault naming the formatter.
std::string AutoFormatColumn(float value);   // general-purpose number column
std::string AutoFormatColumnFewDecimals(float value);  // fewer decimals
std::string AutoFormatColumnSmallValues(float value);  // more decimals for small values
std::string FormatIntegerColumn(int16_t value);

// The general number form used inside messages and running text: the shortest rendering
// of the value with at most 7 (float) or 15 (double) significant digits, no fixed
// decimals, no leading zero before the point, a leading blank when the number is not
// negative, E notation for exponents below -4 or from the digit count up:
// 15 -> " 15", 0.5 -> " .5", -0.25 -> "-.25", 1E-08 -> " 1E-08", 12345678 -> " 1.234568E+07".
std::string NumStr(float value);
std::string NumStr(double value);
template <std::integral T>
requires(!std::same_as<T, bool>) std::string NumStr(T value) {
  return (value < 0 ? "" : " ") + std::to_string(value);
}

}  // namespace korvant
