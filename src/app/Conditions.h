// The default operating conditions at start-up and the column-condition file COLUMN.DAT.
#pragma once

#include <cstdint>
#include <string>

namespace korvant {

struct Context;

// AnalyticalConditions from the configuration record (a take-off, kilovolts or beam current
// of exactly 0 becomes 40, 15, 30). ForceBeamSize keeps its value for the whole run.
void InitConditions(Context& ctx);

// COLUMN.DAT: 46-byte records of name (12), take-off, kilovolts, beam current, beam size
// (8 each, as typed), CR LF; texts left-aligned and padded with spaces.
inline constexpr std::size_t kColumnRecordBytes = 46;
std::string ColumnFilePath(const Context& ctx);

}  // namespace korvant
