// The process-wide database transaction: begin, commit and roll back on the connection of
// the operation that began it, with the warnings that expose a store operation whose
// transactions do not pair up. One transaction at a time; a second begin commits the first.
#pragma once

#include <string>

namespace korvant {

struct DbEnv;
class Database;

// The procedure name and path only appear in the warnings. Each returns false after an
// unexpected failure (shown under its own name); a warning alone is not a failure.
bool TransactionBegin(const DbEnv& env, Database& db, const std::string& procedure,
                      const std::string& path);
bool TransactionCommit(const DbEnv& env, const std::string& procedure, const std::string& path);
bool TransactionRollback(const DbEnv& env, const std::string& procedure, const std::string& path);

// At program end, once the controller has asked about a pending transaction: commit it
// (commit true), or leave it to roll back when its connection closes.
bool TransactionUnload(const DbEnv& env, bool commit);

// Run the body of a writing store operation: an exception is shown in an error box titled
// procedure; after it, and after a body that failed with its transaction still pending,
// the transaction is rolled back.
template <class F>
bool WriteGuard(const DbEnv& env, const std::string& procedure, F&& body);

}  // namespace korvant

#include "db/TransactionGuard.inl"
