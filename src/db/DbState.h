// Process-wide state of the standard database subsystem.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "core/Array1.h"
#include "core/ListInput.h"
#include "core/ListModel.h"
#include "db/ModalGroup.h"

namespace korvant {

class Database;

inline constexpr int MaxStandards = 1000;       // rows of the standard index
inline constexpr int MaxStandardsInRun = 48;    // standards of one run (and of one phase)
inline constexpr float ProgramVersion = 6.09f;  // written to and checked against File.Version

// Number, name and description of one standard (names and descriptions trimmed).
struct StandardRow {
  int16_t Number = 0;
  std::string Name;
  std::string Description;
};

// Every standard of the open database, in the order the Standard table returns them.
struct StandardIndexTable {
  Array1<StandardRow, MaxStandards> Rows;
  int Count = 0;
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
  std::ofstream Writer;        // export
  std::string WriterTempPath;  // export: the file written, renamed to ImportExportPath
};

struct DbState {
  std::string DatabasePath;     // the open standard database, empty when none is open
  std::string DatabaseCaption;  // "Standard Database [" + path + "]" after New and Open
  StandardIndexTable StandardIndex;
  StandardsInRunTable StandardsInRun;
  ListModel StandardList{true};  // the main window's list of standards
  FileInformation FileInfo;
  TransactionState Transactions;
  ExchangeFileState Exchange;
  ModalGroupDefaults ModalDefaults;
};

}  // namespace korvant
