// Standards between the database file and the Sample record, the in-memory standard index
// of the open database, and the main window's list of standards built from it.
//
// The three writing operations do not touch the index or the list: callers rebuild both
// afterwards (StandardGetMDBIndex, then StandardLoadList).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Ui.h"
#include "db/DbState.h"

namespace korvant {

struct Sample;
class ListModel;

// The analyst's answer (Yes, No or Cancel) before a stored standard is replaced or deleted,
// asked by the controller once the procedure has found it: title is the procedure's name,
// action "replace/modify" or "delete", stored the standard's row and path the database.
using StandardQuestion = std::function<Answer(const std::string& title, const std::string& action,
                                              const StandardRow& stored, const std::string& path)>;

// Keeps the database file open with its read statements prepared while a command reads
// many standards (List All, List Selected, Export): StandardGetMDBStandard then reads
// through them instead of opening the file and preparing its statements for each standard.
// A session inside another leaves the outer one's in place; the file closes when the
// outermost ends. Nothing may write to the database while a session is open (the open
// connection keeps its shared lock).
class StandardReadSession {
 public:
  explicit StandardReadSession(const DbEnv& env);
  ~StandardReadSession();
  StandardReadSession(const StandardReadSession&) = delete;
  StandardReadSession& operator=(const StandardReadSession&) = delete;

 private:
  int& sessions_;
  std::shared_ptr<StandardReader>& reader_;
};

// Load standard number into sample (conditions from the default operating conditions,
// X-ray line, crystal and charge from the element table).
bool StandardGetMDBStandard(const DbEnv& env, int16_t number, Sample& sample);
// Type 1 (standard), every channel analysed, elemental entry mode, and the load defaults of a
// standard (conditions, lines, crystals, charges): what a standard read from the store
// carries, and what a composition typed on the command line is given to match it.
void StandardPrepareLoaded(const ChemEnv& env, Sample& sample);

// Insert the sample as a new standard; refused when its number exists or the database
// already holds MaxStandards standards.
bool StandardAddRecord(const DbEnv& env, const Sample& sample);

// Replace the stored standard of the sample's number after one Yes/No/Cancel question (ask).
// No leaves it unchanged and is not a failure; Cancel is. The old rows go and the new ones
// come in one transaction, so a failure part-way leaves the old standard whole.
// replaced (when given) tells whether it was stored: No to the question skips without error.
bool StandardReplaceRecord(const DbEnv& env, const Sample& sample, const StandardQuestion& ask,
                           bool* replaced = nullptr);

// Delete a standard after the Yes/No/Cancel question (ask; No: unchanged, not a failure).
bool StandardDeleteRecord(const DbEnv& env, int16_t number, const StandardQuestion& ask);

// What one all-or-nothing write of many standards did (the counts are of a committed write;
// after a failure or Cancel nothing was stored and they stay 0).
struct StandardBatchResult {
  int Added = 0;
  int Replaced = 0;
  int Kept = 0;  // stored standards the analyst chose not to replace or delete (No)
  std::vector<int16_t> Deleted;
};

// Store the samples in one transaction (File Import): a new number is added, an existing one
// (or one added earlier in the batch) replaced after the question (ask; No keeps it). Every
// sample is stored or, after a refusal, a failure, a full disk, a busy database, a Cancel of
// a question or of the status window, none. procedure names the boxes.
bool StandardStoreRecords(const DbEnv& env, const std::vector<Sample>& samples,
                          const StandardQuestion& ask, StandardBatchResult& result,
                          const std::string& procedure);

// Delete the standards of numbers in one transaction (Delete Selected), each after the
// question (ask; No keeps it): all the standards answered Yes are deleted, or none.
bool StandardDeleteRecords(const DbEnv& env, const std::vector<int16_t>& numbers,
                           const StandardQuestion& ask, StandardBatchResult& result);

// Rebuild env.StandardIndex; more than MaxStandards standards keep the first
// MaxStandards, mark the index incomplete and fail.
bool StandardGetMDBIndex(const DbEnv& env);

// True when the index holds every standard of the database and, with listed, the list
// shows each of them (numbers below 1 are not listed). Otherwise a warning under title
// says how many are left out, and false: nothing that claims "every standard" may show or
// write fewer without saying so.
bool StandardIndexComplete(const DbEnv& env, const char* title, bool listed);

// Fill the list from the index: one entry per standard with a number above 0, text
// StandardGetString, item data the number.
bool StandardLoadList(const DbEnv& env, ListModel& list);

// List text of index row 1..Count: the number right-aligned in 4, a blank, the name.
std::string StandardGetString(const StandardIndexTable& index, int row);

// Row of the index holding the number, 0 if none.
int StandardGetRow(const StandardIndexTable& index, int16_t number);

// Lowest standard number not in the index; 0 (after the warning) when 1..32767 are taken.
int16_t StandardGetNumber(const DbEnv& env);

// Make the entry of that number the only selected and the current one; nothing selected
// when no entry has it.
void StandardSelectList(int16_t number, ListModel& list);

// Empty the standard index (no rows, count 0, complete).
void InitStandardIndex(const DbEnv& env);

// Empty the list of standards in the run (48 entries, count 0).
void InitStandard(const DbEnv& env);

}  // namespace korvant
