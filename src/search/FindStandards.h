// Finding standards in the open standard database: by element and weight-percent range
// (the rows of the Element table), and by a piece of the name (the standard index).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/ElementRows.h"
#include "search/FoundList.h"

namespace korvant {

struct DbEnv;
struct StandardIndexTable;
class ListModel;

// Every Element row of the element (symbol compared trimmed, case ignored) whose percent
// lies between low and high, both inclusive, compared in single precision as the percents
// are stored. Each row becomes one list item: symbol as typed, " = ", the percent
// "####.000" right-aligned in eight, a blank and the standard's list string; item data the
// standard number. No row: "No standards matching the element symbol and composition range
// were found" (warning "StandardFindStandard"), the list and found keep their items, false.
// found receives the standards parallel to the list's entries (Value: the percent). The rows
// come from the cache of the Element table.
bool StandardFindStandard(const DbEnv& env, const std::string& symbol, float low, float high,
                          ListModel& list, std::vector<FoundStandard>& found,
                          ElementRowsCache& elementRows);

// The number of the first standard of the index whose name contains text, case ignored; 0
// when none does (the caller selects it in its list). An empty text matches the first
// standard.
int16_t StandardFindString(const StandardIndexTable& index, std::string_view text);

}  // namespace korvant
