#include "db/Transaction.h"

#include "app/Context.h"
#include "core/Failure.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"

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

bool TransactionBegin(Context& ctx, Database& db, const std::string& procedure,
                      const std::string& path) {
  return guard(ctx.ui, "TransactionBegin", [&] {
    TransactionState& t = ctx.db.Transactions;
    if (t.TransactionPending) {
      ctx.ui.warning(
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

bool TransactionCommit(Context& ctx, const std::string& procedure, const std::string& path) {
  return guard(ctx.ui, "TransactionCommit", [&] {
    TransactionState& t = ctx.db.Transactions;
    if (!t.TransactionPending) {
      ctx.ui.warning(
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

bool TransactionRollback(Context& ctx, const std::string& procedure, const std::string& path) {
  return guard(ctx.ui, "TransactionRollback", [&] {
    TransactionState& t = ctx.db.Transactions;
    if (!t.TransactionPending) {
      ctx.ui.warning("TransactionRollback",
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

bool TransactionUnload(Context& ctx, const std::string& procedure) {
  return guard(ctx.ui, "TransactionUnload", [&] {
    TransactionState& t = ctx.db.Transactions;
    if (!t.TransactionPending) return true;
    const Answer a = ctx.ui.ask(
        "TransactionUnload",
        "The program is attempting to terminate the application, " +
            std::string("from procedure ") + procedure + ". However " +
            "there are apparently some pending transactions " + "that have not been saved. " +
            kCrLf + kCrLf + "Would you like to try and save the pending transactions " +
            "(recommended)? Otherwise, click No to just terminate the " +
            "application without saving the pending transactions. " +
            "In any case it is strongly suggested that this warning " +
            "(including the procedure name above) be reported to " + "Velmora technical support.",
        Answer::Yes, false);
    if (a == Answer::No) return true;
    CommitPending(t);
    return true;
  });
}

}  // namespace korvant
