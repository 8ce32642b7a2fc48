// Text that should be UTF-8 but may hold bytes of an older 8-bit code page: exchange files
// written by other programs and names stored from them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvant {

// The text with every well-formed UTF-8 sequence kept and every other byte read as
// Windows-1252. The five bytes that code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become undefinedAs, or (undefinedAs 0) the C1 control character of the same value.
std::string Utf8FromWindows1252(std::string_view bytes, char32_t undefinedAs);

// Length of the well-formed UTF-8 sequence at text[i] (overlong forms, surrogates and code
// points beyond U+10FFFF are not well formed), 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

}  // namespace korvant
