// Small text, list and file-name utilities shared by every subsystem: the case- and
// blank-insensitive look-ups (PositionOfText, PositionOfValue, ChannelOfElementLine), file-name splitting, same-length
// replacements, the token parser and the column counter of column-data files.
//
// "Blank" and "trim" mean the space character, as in the program's texts. Paths accept
// both '/' and '\' as separators (files written on the laboratory PCs name folders with
// backslashes; this platform uses '/').
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Array1.h"

namespace korvant {

// The line end of the log and of the files the program writes.
inline const std::string kCrLf = "\r\n";

class Report;
class Ui;
struct Sample;

// Spaces removed at both ends.
std::string Trim(std::string_view text);
// ASCII case conversion.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

// First position 1..count of the list whose entry equals text after lower-casing and
// trimming both; 0 when none or when count <= 0 (the list is then not looked at). A count
// beyond the list throws std::out_of_range. In the span form list[0] is position 1.
int PositionOfText(int count, std::string_view text, std::span<const std::string> list);
template <std::size_t N>
int PositionOfText(int count, std::string_view text, const Array1<std::string, N>& list) {
  return PositionOfText(count, text, std::span<const std::string>(list.begin(), N));
}

// First position 1..count of the list holding value; 0 when none or count <= 0.
int PositionOfValue(int count, int16_t value, std::span<const int16_t> list);
template <std::size_t N>
int PositionOfValue(int count, int16_t value, const Array1<int16_t, N>& list) {
  return PositionOfValue(count, value, std::span<const int16_t>(list.begin(), N));
}

// First channel 1..ChannelCount of the sample whose element symbol and X-ray line both
// equal the given ones after upper-casing and trimming; 0 when none.
int ChannelOfElementLine(std::string_view symbol, std::string_view line, const Sample& sample);

// True when the two texts are equal after trimming and upper-casing.
bool TextEqualNoCase(std::string_view a, std::string_view b);

// Text after the last separator (the whole text when there is none).
std::string FileNameOf(std::string_view path);
// Text before the file name, including the final separator; blank for blank input.
std::string FolderWithSeparator(std::string_view path);
// As FolderWithSeparator without the final separator.
std::string FolderWithoutSeparator(std::string_view path);
// Text before the first point, unless that point is the first character (then unchanged).
std::string FileNameWithoutExtension(std::string_view name);

// Replaces every occurrence of find in text by a replacement of the same length. Nothing
// happens (true) for a blank text or find == replacement; a different length is refused
// with "Strings are different length" (warning "MiscReplaceString", false).
bool ReplaceSameLength(Report& out, std::string& text, std::string_view find,
                       std::string_view replacement);

// Makes a text usable as a file name by same-length replacements (\ and / to _, " to ',
// : to ;, & to +, * | > < to -, ? to !). A blank text is refused with "String is blank"
// (error box "MiscModifyStringToFilenameError", false).
bool MakeFileNameSafe(Report& out, std::string& text);

// Removes the next blank-delimited token from the front of line: the token comes back
// trimmed, lower-cased, without one double quote at its start and one at its end; the line
// keeps the rest from the blank on (blank when there was none). A blank line is refused
// with "Empty string" (warning "MiscParseStringToString", false).
bool TakeFirstToken(Report& out, std::string& line, std::string& token);

// Number of column labels on the first line of a column-data file, counted with the
// list-input reader. Refusals: "No column label line in " + path, "No data columns found
// in " + path (warning "CountColumnLabels", nullopt).
std::optional<int> CountColumnLabels(Ui& ui, const std::string& path);

// Makes the folder of path the current folder (nothing when the path has no folder part).
bool ChangeToFolderOf(Ui& ui, const std::string& path);

// Relative comparison |(a - b) / a| < tolerance; for a == 0: true when b == 0, otherwise
// the difference counts as 1.
bool RelativeDifferenceIsSmall(float a, float b, float tolerance);

// The one checked conversion of a typed or read number. The whole text must be the number
// (an optional sign, digits with at most one point; Decimal refuses an exponent, General
// takes "1.5e3"); locale-independent. nullopt for anything else and for a value that is not
// finite or, in the float form, beyond the single-precision range (3.4e38): such a value
// would otherwise turn into infinity or an uncaught range error further on.
enum class NumberForm { Decimal, General };
std::optional<double> ParseNumber(std::string_view text, NumberForm form = NumberForm::General);
std::optional<float> ParseFloat(std::string_view text, NumberForm form = NumberForm::General);

}  // namespace korvant
