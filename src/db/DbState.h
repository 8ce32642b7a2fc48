// Process-wide state of the standard database subsystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chem/ChemState.h"
#include "core/Array1.h"
#include "core/FileReplace.h"
#include "core/ListInput.h"
#include "core/ListModel.h"
#include "db/ModalGroup.h"

namespace korvant {

class Database;
class StandardReader;

// Rows of the standard index: one per standard number of the 16-bit range 1..32767.
inline constexpr int MaxStandards = 32767;
inline constexpr int MaxStandardsInRun = 48;    // standards of one run (and of one phase)
inline constexpr float ProgramVersion = 6.09f;  // written to and checked against File.Version

// Number, name and description of one standard (names and descriptions trimmed).
struct StandardRow {
  int16_t Number = 0;
  std::string Name;
  std::string Description;
};

// The rows of the standard index, numbered 1..size() with checked access, and the row of
// each number without a search (a database of 30000 standards is looked up per standard
// by the import and the listing).
class StandardRowTable {
 public:
  const StandardRow& operator[](std::size_t i) const {
    if (i < 1 || i > rows_.size()) [[unlikely]]
      Array1OutOfRange(i, rows_.size());
    return rows_[i - 1];
  }
  std::size_t size() const { return rows_.size(); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }

  void clear() {
    rows_.clear();
    rowByNumber_.clear();
  }
  void add(StandardRow row) {
    if (rowByNumber_.empty()) rowByNumber_.assign(kNumbers, 0);
    int& at = rowByNumber_[slot(row.Number)];
    rows_.push_back(std::move(row));
    if (at == 0) at = static_cast<int>(rows_.size());  // the first row of a number counts
  }
  // Row holding the number, 0 if none.
  int rowOf(int16_t number) const { return rowByNumber_.empty() ? 0 : rowByNumber_[slot(number)]; }

 private:
  static constexpr std::size_t kNumbers = 65536;  // every int16_t
  static std::size_t slot(int16_t number) { return static_cast<std::size_t>(number + 32768); }
  std::vector<StandardRow> rows_;
  std::vector<int> rowByNumber_;
};

// Every standard of the open database, in the order the Standard table returns them.
// Complete is false when the table held more rows than the index takes: the rows read
// stay, and whatever lists or exports "every standard" refuses instead of showing fewer.
struct StandardIndexTable {
  StandardRowTable Rows;
  int Count = 0;  // Rows.size()
  bool Complete = true;

  void clear() {
    Rows.clear();
    Count = 0;
    Complete = true;
  }
  void add(StandardRow row) {
    Rows.add(std::move(row));
    Count = static_cast<int>(Rows.size());
  }
};

// The standards of the current run, in order.
struct StandardsInRunTable {
  Array1<StandardRow, MaxStandardsInRun> Rows;
  int Count = 0;
};

// The identification row of a database file and its dates, as File Information shows it.
struct FileInformation {
  float Version = 0.0f;
  std::string Type;
  std::string Title;
  std::string User;
  std::string Description;
  std::string Custom1;
  std::string Custom2;
  std::string Custom3;
  std::string DateCreated;   // creation date of the File table
  std::string LastUpdated;   // last change of the File row
  std::string DateModified;  // modification date and time of the file itself
};

// The transaction of the "default workspace": at most one at a time, on the connection
// that began it.
struct TransactionState {
  bool TransactionPending = false;
  Database* Connection = nullptr;  // null once that connection has closed
};

// The ASCII exchange file between its choice and the menu command's close.
struct ExchangeFileState {
  std::string ImportExportPath;
  // Export: the replacement of ImportExportPath being written (renamed over it on a complete
  // close, removed otherwise).
  std::optional<FileReplacement> Writer;
};

struct DbState {
  std::string DatabasePath;     // the open standard database, empty when none is open
  std::string DatabaseCaption;  // "Standard Database [" + path + "]" after New and Open
  StandardIndexTable StandardIndex;
  StandardsInRunTable StandardsInRun;
  FileInformation FileInfo;
  TransactionState Transactions;
  ExchangeFileState Exchange;
  ModalGroupDefaults ModalDefaults;
  // While a command reads many standards (StandardReadSession): the database kept open with
  // its read statements prepared, made at the first read.
  int ReadSessions = 0;
  std::shared_ptr<StandardReader> Reader;
};

// What the storage procedures read and change, passed explicitly: the records of the open
// database above, the folder the file dialogs start in (opening a database moves it there),
// the user name and custom texts that a new database's File row takes, and, from the layers
// below, the element table and conditions a loaded standard gets its defaults from, Debug
// Mode and the sink of their report lines, refusals and progress. Questions and file
// choices are the controller's: a procedure takes the chosen path or the answer.
struct DbEnv : ChemEnv {
  std::string& DatabasePath;
  std::string& DatabaseCaption;
  StandardIndexTable& StandardIndex;
  StandardsInRunTable& StandardsInRun;
  FileInformation& FileInfo;
  TransactionState& Transactions;
  ExchangeFileState& Exchange;
  const ModalGroupDefaults& ModalDefaults;
  int& ReadSessions;
  std::shared_ptr<StandardReader>& Reader;
  std::string& UserDataDirectory;
  const std::string& UserName;
  const Array1<std::string, 3>& CustomTexts;
};

}  // namespace korvant
