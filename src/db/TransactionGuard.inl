// Template body of WriteGuard (included by Transaction.h).
#pragma once

#include <exception>

#include "db/DbState.h"

namespace korvant {

template <class F>
bool WriteGuard(const DbEnv& env, const std::string& procedure, F&& body) {
  bool ok = false;
  bool faulted = false;
  try {
    ok = body();
  } catch (const std::exception& e) {
    env.Out.error(procedure, e.what());
    faulted = true;
  } catch (...) {
    env.Out.error(procedure, "Unknown run-time error");
    faulted = true;
  }
  // Only what began is rolled back: a write refused before its BEGIN (a read-only or locked
  // file, a full disk at the open) has nothing to undo.
  if ((faulted || !ok) && env.Transactions.TransactionPending)
    TransactionRollback(env, procedure, env.DatabasePath);
  return ok;
}

}  // namespace korvant
