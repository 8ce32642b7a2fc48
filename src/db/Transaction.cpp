#include "db/Transaction.h"

#include "core/Failure.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
#include "db/DbState.h"

namespace korvant {

namespace {

// A connection that closes while its transaction is pending has rolled it back; the
// record keeps the pending flag (for the rollback warning logic) but forgets the handle.
void ForgetConnection(void* state, Database* db) {
  auto* t = static_cast<TransactionState*>(state);
  if (t->Connection == db) t->Connection = nullptr;
}

void CommitPending(TransactionState& t) {
  if (t.Connection) {
    t.Connection->exec("COMMIT");
    t.Connection->setCloseHook(nullptr, nullptr);
  }
  t.Connection = nullptr;
  t.TransactionPending = false;
}

}  // namespace

bool TransactionBegin(const DbEnv& env, Database& db, const std::string& procedure,
                      const std::string& path) {
  return guard(env.Out, "TransactionBegin", [&] {
    TransactionState& t = env.Transactions;
    if (t.TransactionPending) {
      env.Out.warning(
          "TransactionBegin",
          "A BEGIN transaction process was attempted by procedure " + procedure + " on database " +
              path + " " + "before the current transaction was committed. This " +
              "is not a good thing generally and may indicate that " +
              "an uncomitted transaction is pending. The program will " +
              "attempt to commit the current transaction and " +
              "continue with the new BEGIN transaction. " + kCrLf + kCrLf +
              "However it is strongly suggested that this warning " +
              "(including the procedure and database names above) " +
              "be reported to Velmora technical support " + "immediately (if not sooner).");
      CommitPending(t);
    }
    db.exec("BEGIN");
    t.TransactionPending = true;
    t.Connection = &db;
    db.setCloseHook(&ForgetConnection, &t);
    return true;
  });
}

bool TransactionCommit(const DbEnv& env, const std::string& procedure, const std::string& path) {
  return guard(env.Out, "TransactionCommit", [&] {
    TransactionState& t = env.Transactions;
    if (!t.TransactionPending) {
      env.Out.warning(
          "TransactionCommit",
          "A COMMIT transaction process was attempted by procedure " + procedure + " on database " +
              path + " " + "when no current transaction is pending. This " +
              "is not a good thing generally and may indicate that " +
              "some database transactions are not protected. The program will " +
              "skip the COMMIT transaction and continue. " + kCrLf + kCrLf +
              "However it is strongly suggested that this warning " +
              "(including the procedure and database names above) " +
              "be reported to Velmora technical support " + "immediately (if not sooner).");
      return true;
    }
    // A transaction whose connection has already closed was rolled back by the close:
    // there is nothing left to commit, and claiming success would lose the changes.
    if (!t.Connection) {
      t.TransactionPending = false;
      fault("The transaction of procedure " + procedure + " on database " + path +
            " was lost before its commit");
    }
    CommitPending(t);
    return true;
  });
}

bool TransactionRollback(const DbEnv& env, const std::string& procedure, const std::string& path) {
  return guard(env.Out, "TransactionRollback", [&] {
    TransactionState& t = env.Transactions;
    if (!t.TransactionPending) {
      env.Out.warning("TransactionRollback",
                      "A ROLLBACK transaction process was attempted by procedure " + procedure +
                          " on database " + path + " " +
                          "when no current transaction is pending. This " +
                          "is generally not a serious problem and the ROLLBACK " +
                          "process will simply be ignored." + kCrLf + kCrLf +
                          "However it is suggested that this warning " +
                          "(including the procedure and database names above) " +
                          "be reported to Velmora technical support.");
      return true;
    }
    Database* db = t.Connection;
    t.TransactionPending = false;
    t.Connection = nullptr;
    if (db) {
      db->setCloseHook(nullptr, nullptr);
      db->exec("ROLLBACK");
    }
    return true;
  });
}

bool TransactionUnload(const DbEnv& env, bool commit) {
  return guard(env.Out, "TransactionUnload", [&] {
    TransactionState& t = env.Transactions;
    if (!t.TransactionPending || !commit) return true;
    CommitPending(t);
    return true;
  });
}

}  // namespace korvant
