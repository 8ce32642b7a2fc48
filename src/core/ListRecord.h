// One record of a line-per-record text data file (ELEMENTS.DAT, CHARGES.DAT, CRYSTALS.DAT,
// the hardware files), read with the list-input reader. Each field must stand on the
// record's own line: a field missing from the line is not taken from the next one, so a
// short or long line is reported with its own line number instead of shifting every
// later record. Reading stops quietly at the first missing field; complete() tells.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/ListInput.h"

namespace korvant {

class ListRecord {
 public:
  // Starts at the current line of the reader. With required, a file that ends before the
  // record is an unexpected fault ("Input past end of file in <path>, line n"), reported
  // by the caller's procedure boundary like any unreadable file.
  explicit ListRecord(ListInput& in, bool required = true) : in_(in), line_(in.lineNumber()) {
    if (required && in.atEnd())
      fault("Input past end of file in " + in.sourceName() + ", line " + std::to_string(line_));
  }

  // The next field of the line (empty / 0 once a field was missing).
  std::string text() { return more() ? in_.readString() : std::string(); }
  double number() { return more() ? in_.readDouble() : 0.0; }
  float single() { return more() ? in_.readSingle() : 0.0f; }
  int16_t integer() { return more() ? in_.readInteger() : int16_t{0}; }

  // A further field stands on the line.
  bool hasMore() { return complete_ && !in_.atEndOfLine(); }

  // Every field asked for stood on the line and, unless extra fields are allowed, nothing
  // follows them. Moves the reader to the next line.
  bool finish(bool allowExtraFields = false) {
    bool ok = complete_ && (allowExtraFields || in_.atEndOfLine());
    in_.skipLine();
    return ok;
  }

  int line() const { return line_; }

 private:
  bool more() {
    if (complete_ && in_.atEndOfLine()) complete_ = false;
    return complete_;
  }

  ListInput& in_;
  int line_;
  bool complete_ = true;
};

// "Invalid <what> data in <path> on line <n>", the number in the general number form.
inline std::string InvalidLineMessage(const std::string& what, const ListInput& in, int line) {
  return "Invalid " + what + " data in " + in.sourceName() + " on line " + NumStr(line);
}

}  // namespace korvant
