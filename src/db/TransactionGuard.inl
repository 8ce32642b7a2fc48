// Template body of WriteGuard (included by Transaction.h).
#pragma once

#include <exception>

#include "app/Context.h"

namespace korvant {

template <class F>
bool WriteGuard(Context& ctx, const std::string& procedure, F&& body) {
  bool ok = false;
  bool faulted = false;
  try {
    ok = body();
  } catch (const std::exception& e) {
    ctx.ui.error(procedure, e.what());
    faulted = true;
  } catch (...) {
    ctx.ui.error(procedure, "Unknown run-time error");
    faulted = true;
  }
  ctx.ui.setBusy(false);
  // Only what began is rolled back: a write refused before its BEGIN (a read-only or locked
  // file, a full disk at the open) has nothing to undo.
  if ((faulted || !ok) && ctx.db.Transactions.TransactionPending)
    TransactionRollback(ctx, procedure, ctx.db.DatabasePath);
  return ok;
}

}  // namespace korvant
