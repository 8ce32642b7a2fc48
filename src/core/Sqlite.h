// A small RAII layer over the SQLite C API. Every standard database file (.MDB) of the
// program is an SQLite file; each operation opens it, works and closes it again.
//
// Opening for writing takes the exclusive lock at once and keeps it until the connection
// closes, so no other process reads or writes the file meanwhile; opening read-only holds
// a shared lock, which keeps writers out while the operation reads. SQL is always
// prepared with bound parameters. Failures throw DbError carrying SQLite's own text and
// the file's path, for the fault box of the procedure that was running.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Failure.h"

struct sqlite3;
struct sqlite3_stmt;

namespace korvant {

class DbError : public Fault {
 public:
  DbError(const std::string& text, int code) : Fault(text), code_(code) {}
  int code() const { return code_; }  // SQLite primary result code
  bool notADatabase() const;

 private:
  int code_;
};

enum class OpenMode {
  ReadOnly,   // existing file, shared lock
  ReadWrite,  // existing file, exclusive lock
  Create,     // new file (created when missing), exclusive lock
};

class Statement;

class Database {
 public:
  Database(const std::string& path, OpenMode mode);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return path_; }
  sqlite3* handle() const { return db_; }

  // Run SQL that takes no parameters (schema, transaction control).
  void exec(const std::string& sql);
  Statement prepare(const std::string& sql);
  bool tableExists(const std::string& name);
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int changes() const;

  // Throw DbError with SQLite's latest message for this connection.
  [[noreturn]] void fail(int code) const;

  // The process-wide transaction record that must forget this connection when it closes
  // (set by TransactionBegin).
  void setCloseHook(void (*hook)(void*, Database*), void* context) {
    closeHook_ = hook;
    closeContext_ = context;
  }

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
  void (*closeHook_)(void*, Database*) = nullptr;
  void* closeContext_ = nullptr;
};

class Statement {
 public:
  Statement(Database& db, const std::string& sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;

  // Parameters are 1-based. Integer fields are 16-bit: a value outside -32768..32767
  // is a fault. Single fields store the float's exact double value, so the float reads
  // back bit-identical; a NaN or infinity never reaches the file. Text fields are cut to
  // their length in characters.
  Statement& bindInt16(int index, int value, std::string_view field);
  Statement& bindSingle(int index, float value, std::string_view field);
  Statement& bindText(int index, std::string_view text, std::size_t maxChars);
  Statement& bindText(int index, std::string_view text);
  Statement& bindInt64(int index, int64_t value);  // rowids

  // Next row: true while a row is available.
  bool step();
  // Execute a statement that returns no rows.
  void run();
  void reset();

  bool isNull(int column) const;
  int16_t columnInt16(int column, std::string_view field) const;
  float columnSingle(int column) const;
  int64_t columnInt64(int column) const;
  std::string columnText(int column) const;  // NULL reads as empty

 private:
  Database* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A transaction local to one operation (not the process-wide one of TransactionBegin):
// rolled back when it goes out of scope without commit().
class LocalTransaction {
 public:
  explicit LocalTransaction(Database& db);
  ~LocalTransaction();
  LocalTransaction(const LocalTransaction&) = delete;
  LocalTransaction& operator=(const LocalTransaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

// The first maxChars characters (UTF-8 code points) of text.
std::string CutText(std::string_view text, std::size_t maxChars);

}  // namespace korvant
