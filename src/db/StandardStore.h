// Standards between the database file and the Sample record, the in-memory standard index
// of the open database, and the main window's list of standards built from it.
//
// The three writing operations do not touch the index or the list: callers rebuild both
// afterwards (StandardGetMDBIndex, then StandardLoadList).
#pragma once

#include <cstdint>
#include <string>

namespace korvant {

struct Context;
struct Sample;
class ListModel;

// Load standard number into sample (conditions from the default operating conditions,
// X-ray line, crystal and charge from the element table).
bool StandardGetMDBStandard(Context& ctx, int16_t number, Sample& sample);
// Type 1 (standard), every channel analysed, elemental entry mode, and the load defaults of a
// standard (conditions, lines, crystals, charges): what a standard read from the store
// carries, and what a composition typed on the command line is given to match it.
void StandardPrepareLoaded(Context& ctx, Sample& sample);

// Insert the sample as a new standard; refused when its number exists.
bool StandardAddRecord(Context& ctx, const Sample& sample);

// Replace the stored standard of the sample's number after one Yes/No/Cancel question.
// No leaves it unchanged and is not a failure; Cancel is. The old rows go and the new ones
// come in one transaction, so a failure part-way leaves the old standard whole.
// replaced (when given) tells whether it was stored: No to the question skips without error.
bool StandardReplaceRecord(Context& ctx, const Sample& sample, bool* replaced = nullptr);

// Delete a standard after the Yes/No/Cancel question (No: unchanged, not a failure).
bool StandardDeleteRecord(Context& ctx, int16_t number);

// Rebuild ctx.db.StandardIndex; more than 1000 standards keep the first 1000 and fail.
bool StandardGetMDBIndex(Context& ctx);

// Fill the list from the index: one entry per standard with a number above 0, text
// StandardGetString, item data the number.
bool StandardLoadList(Context& ctx, ListModel& list);

// List text of index row 1..Count: the number right-aligned in 4, a blank, the name.
std::string StandardGetString(const Context& ctx, int row);

// Row of the index holding the number, 0 if none.
int StandardGetRow(const Context& ctx, int16_t number);

// Lowest standard number not in the index; 0 (after the warning) past 32000.
int16_t StandardGetNumber(Context& ctx);

// Make the entry of that number the only selected and the current one; nothing selected
// when no entry has it.
void StandardSelectList(int16_t number, ListModel& list);

// Empty the standard index (all 1000 rows, count 0).
void InitStandardIndex(Context& ctx);

// Empty the list of standards in the run (48 entries, count 0).
void InitStandard(Context& ctx);

}  // namespace korvant
