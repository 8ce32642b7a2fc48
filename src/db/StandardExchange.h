// The ASCII standard exchange file (default standard.dat): every standard of the database
// as a block of seven CR LF lines, the number and quoted name, the quoted description, the
// display-as-oxide flag and element count, then per element the quoted symbols, cation
// counts, oxygen counts and elemental weight percents in 8-character columns. Read back line
// by line with the list-input rules on each line, so a line with a value too few or too
// many is refused there and never shifts the later values of the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/StandardStore.h"

namespace korvant {

struct DbEnv;
struct Sample;

// Open the exchange file the controller chose: mode 1 export (written beside path and
// renamed to it on a complete close), mode 2 import.
bool StandardOpenDATFile(const DbEnv& env, int mode, const std::string& path);

// Close the exchange file (the menu command does so after the import or export). An export
// is written to a temporary file: complete renames it to the chosen name (false, after a
// message, when that fails), otherwise it is removed.
bool StandardCloseDATFile(const DbEnv& env, bool complete = false);

// Write every standard of the standard index, with progress and cancel through env.Out.
bool StandardWriteDATFile(const DbEnv& env);
// Write one block.
bool StandardWriteDATSample(const DbEnv& env, const Sample& sample);
// The smallest weight percent above 0 that the exchange file's three decimals keep.
inline constexpr float kExchangeSmallestPercent = 0.0005f;

// Read the whole exchange file, check every block by the rules of the composition dialog
// (name not blank; no control characters in name or description; display flag 0 or -1;
// 1 to 40 elements, each a valid symbol entered once; cations 1-9, oxygens 0-9; weight
// percents finite, 0 to 100, with a total above 0 and at most 200; the default conditions
// usable), and only when every block passes store them: a new number is added, an existing
// one replaced after the question (ask). A file with any bad block stores nothing and one box
// lists every refusal with its line. The standards are stored in one transaction: a Cancel of
// a question or the status window, a failure or a killed program stores none of them, and
// the message says so; a complete import logs how many were added, replaced and kept.
bool StandardReadDATFile(const DbEnv& env, const StandardQuestion& ask);

// The blocks of an exchange file's bytes: the valid ones into samples, each refusal (with
// path and line) into problems.
bool StandardParseDATText(const DbEnv& env, const std::string& bytes, std::vector<Sample>& samples,
                          std::vector<std::string>& problems);

// Exchange-file bytes as UTF-8: a byte-order mark is skipped, well-formed UTF-8 kept, and
// every other byte read as Windows-1252, the code page exchange files of older programs use.
std::string DecodeExchangeText(std::string_view bytes);

// True when text holds a C0 or C1 control character or DEL (line breaks and tabs included):
// names and descriptions are single lines of printable text.
bool HasControlCharacter(std::string_view text);

}  // namespace korvant
