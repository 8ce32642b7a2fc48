#include "core/Sqlite.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace korvant {

namespace {

// How long an operation waits for another program's lock before it reports the file busy:
// long enough for another copy's import of some thousand standards to finish.
constexpr int kBusyTimeoutMs = 10000;

// The file format's header says write-ahead logging (bytes 18 and 19, the read and write
// versions, are 2): a journal mode this program never sets, whose files need shared memory
// beside the database that a read-only exclusive connection cannot use.
bool IsWalFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[20] = {};
  if (!in.read(header, sizeof header)) return false;
  return std::string(header, 16) == std::string("SQLite format 3\0", 16) && header[18] == 2 &&
         header[19] == 2;
}

// A rollback journal left by a process that stopped during a commit (a hot journal) must be
// played back before the file is read, and only a connection that may write can do that.
// An operation that only reads therefore first opens the file for writing once, reads the
// schema (which rolls the journal back), and closes again. A file that cannot be written
// keeps its journal; the read-only open then reports SQLite's own reason.
void RecoverHotJournal(const std::string& path) {
  std::error_code error;
  if (std::filesystem::file_size(path + "-journal", error) == 0 || error) return;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
      SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db);
}

}  // namespace

bool DbError::notADatabase() const {
  return code_ == SQLITE_NOTADB;
}

Database::Database(const std::string& path, OpenMode mode) : path_(path) {
  if (mode != OpenMode::Create && IsWalFile(path))
    throw DbError("Database " + path +
                      " is in write-ahead-log (WAL) journal mode, which this program does not "
                      "use: change it back with the sqlite3 command PRAGMA journal_mode=DELETE",
                  SQLITE_CANTOPEN);
  if (mode == OpenMode::ReadOnly) RecoverHotJournal(path);
  int flags = 0;
  switch (mode) {
    case OpenMode::ReadOnly:
      flags = SQLITE_OPEN_READONLY;
      break;
    case OpenMode::ReadWrite:
      flags = SQLITE_OPEN_READWRITE;
      break;
    case OpenMode::Create:
      flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
  }
  const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw DbError("Unable to open database " + path + ": " + text, rc);
  }
  try {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // SQLite quietly falls back to reading when the file is write-protected; a writing
    // operation must hear that now rather than at its first change.
    if (mode != OpenMode::ReadOnly && sqlite3_db_readonly(db_, "main") == 1)
      throw DbError("Database " + path + " is read-only", SQLITE_READONLY);
    exec("PRAGMA locking_mode=EXCLUSIVE");
    // Take the lock now: the shared lock by reading the schema, the exclusive one by an
    // empty write transaction (in exclusive locking mode a lock once taken is kept).
    if (mode == OpenMode::ReadOnly)
      exec("SELECT count(*) FROM sqlite_master");
    else
      exec("BEGIN EXCLUSIVE; COMMIT");
  } catch (...) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

Database::~Database() {
  if (!db_) return;
  if (closeHook_) closeHook_(closeContext_, this);
  // An open transaction is rolled back by the close itself; doing it explicitly first
  // keeps the file's journal handling in the normal path.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
}

void Database::fail(int code) const {
  throw DbError(std::string(sqlite3_errmsg(db_)) + " (database " + path_ + ")", code);
}

void Database::exec(const std::string& sql) {
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(rc);
}

int Database::changes() const {
  return sqlite3_changes(db_);
}

Statement Database::prepare(const std::string& sql) {
  return Statement(*this, sql);
}

bool Database::tableExists(const std::string& name) {
  Statement st(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  st.bindText(1, name);
  return st.step();
}

Statement::Statement(Database& db, const std::string& sql) : db_(&db) {
  const int rc = sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt_, nullptr);
  if (rc != SQLITE_OK) db.fail(rc);
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
}

Statement& Statement::bindInt16(int index, int value, std::string_view field) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    fault("Value " + std::to_string(value) + " out of range for the 16-bit integer field " +
          std::string(field) + " (database " + db_->path() + ")");
  const int rc = sqlite3_bind_int(stmt_, index, value);
  if (rc != SQLITE_OK) db_->fail(rc);
  return *this;
}

Statement& Statement::bindSingle(int index, float value, std::string_view field) {
  if (!std::isfinite(value))
    fault("Invalid (non-finite) value for the field " + std::string(field) + " (database " +
          db_->path() + ")");
  const int rc = sqlite3_bind_double(stmt_, index, static_cast<double>(value));
  if (rc != SQLITE_OK) db_->fail(rc);
  return *this;
}

Statement& Statement::bindText(int index, std::string_view text, std::size_t maxChars) {
  return bindText(index, CutText(text, maxChars));
}

Statement& Statement::bindText(int index, std::string_view text) {
  const int rc =
      sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) db_->fail(rc);
  return *this;
}

Statement& Statement::bindInt64(int index, int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) db_->fail(rc);
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_->fail(rc);
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int16_t Statement::columnInt16(int column, std::string_view field) const {
  const sqlite3_int64 v = sqlite3_column_int64(stmt_, column);
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
    fault("Value " + std::to_string(v) + " out of range for the 16-bit integer field " +
          std::string(field) + " (database " + db_->path() + ")");
  return static_cast<int16_t>(v);
}

float Statement::columnSingle(int column) const {
  // A value a 32-bit float cannot hold would become infinity and then run through every
  // calculation (a doubling threshold never passes it): refused here, where it is read.
  const double v = sqlite3_column_double(stmt_, column);
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) {
    const char* name = sqlite3_column_name(stmt_, column);
    fault("Value " + std::to_string(v) + " out of range for the single-precision field " +
          (name ? name : "?") + " (database " + db_->path() + ")");
  }
  return static_cast<float>(v);
}

int64_t Statement::columnInt64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::columnText(int column) const {
  const auto* p = sqlite3_column_text(stmt_, column);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

LocalTransaction::LocalTransaction(Database& db) : db_(db) {
  db_.exec("BEGIN");
}

LocalTransaction::~LocalTransaction() {
  if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void LocalTransaction::commit() {
  db_.exec("COMMIT");
  open_ = false;
}

std::string CutText(std::string_view text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Count lead bytes only, so a multi-byte character is never split.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == maxChars) return std::string(text.substr(0, i));
      ++chars;
    }
  }
  return std::string(text);
}

}  // namespace korvant
