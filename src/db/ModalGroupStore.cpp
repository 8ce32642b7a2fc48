#include "db/ModalGroupStore.h"

#include "core/Failure.h"
#include "core/Format.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
#include "db/DbState.h"
#include "db/ModalGroup.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "db/Transaction.h"

namespace korvant {

namespace {

bool Outside(int value, int low, int high) {
  return value < low || value > high;
}

// rowid of the first Groups row of a number (the seek on index "Group Numbers").
std::optional<int64_t> FindGroup(Database& db, int16_t number) {
  Statement st =
      db.prepare("SELECT rowid FROM \"Groups\" WHERE \"GroupNumbers\" = ? ORDER BY rowid LIMIT 1");
  st.bindInt16(1, number, "GroupNumbers");
  if (!st.step()) return std::nullopt;
  return st.columnInt64(0);
}

void DeleteGroupRows(Database& db, int16_t number) {
  db.prepare("DELETE FROM \"Phase\" WHERE \"PhaseToRow\" = ?")
      .bindInt16(1, number, "PhaseToRow")
      .run();
  db.prepare("DELETE FROM \"ModalStd\" WHERE \"StdToRow\" = ?")
      .bindInt16(1, number, "StdToRow")
      .run();
}

}  // namespace

bool StandardModalSetGroup(const DbEnv& env, const ModalGroup& g) {
  return WriteGuard(env, "StandardModalSetGroup", [&] {
    const char* title = "StandardModalSetGroup";
    const int n = g.GroupNumber;
    if (Outside(n, 1, MaxModalGroups)) {
      env.Out.warning(title, "Bad modal group number");
      return false;
    }
    if (Outside(g.NumberOfPhases, 0, MaxModalPhases)) {
      env.Out.warning(title, "Bad number of phases for modal group number " + NumStr(n));
      return false;
    }
    for (int p = 1; p <= g.NumberOfPhases; ++p) {
      if (Outside(g.NumberOfStandards[idx(p)], 0, MaxModalStandards)) {
        env.Out.warning(title, "Bad number of standards for modal group number " + NumStr(n) +
                                   " in phase number " + NumStr(p));
        return false;
      }
    }
    const std::string path = CurrentDatabasePath(env);
    Database db(path, OpenMode::ReadWrite);
    if (FindGroup(db, g.GroupNumber)) {
      env.Out.warning(title, "Modal group number " + NumStr(n) +
                                 " already exists in the standard database " + path);
      return false;
    }
    if (!TransactionBegin(env, db, title, path)) return false;
    db.prepare(
          "INSERT INTO \"Groups\" (\"GroupNumbers\", \"GroupNames\", \"MinimumTotals\", "
          "\"DoEndMembers\", \"NormalizeFlags\", \"WeightFlags\", \"NumberofPhases\") "
          "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bindInt16(1, n, "GroupNumbers")
        .bindText(2, g.GroupName, kNameLength)
        .bindSingle(3, g.MinimumTotal, "MinimumTotals")
        .bindInt16(4, g.DoEndMembers, "DoEndMembers")
        .bindInt16(5, g.NormalizeFlag, "NormalizeFlags")
        .bindInt16(6, g.WeightFlag, "WeightFlags")
        .bindInt16(7, g.NumberOfPhases, "NumberofPhases")
        .run();
    // Rows left behind by an earlier group of this number would otherwise join this one.
    DeleteGroupRows(db, g.GroupNumber);
    Statement phase = db.prepare(
        "INSERT INTO \"Phase\" (\"PhaseToRow\", \"PhaseOrder\", \"PhaseNames\", "
        "\"NumberofStandards\", \"MinimumVectors\", \"EndMemberNumbers\") VALUES (?, ?, ?, ?, ?, "
        "?)");
    for (int p = 1; p <= g.NumberOfPhases; ++p) {
      phase.bindInt16(1, n, "PhaseToRow")
          .bindInt16(2, p, "PhaseOrder")
          .bindText(3, g.PhaseNames[idx(p)], kNameLength)
          .bindInt16(4, g.NumberOfStandards[idx(p)], "NumberofStandards")
          .bindSingle(5, g.MinimumVectors[idx(p)], "MinimumVectors")
          .bindInt16(6, g.EndMemberNumbers[idx(p)], "EndMemberNumbers")
          .run();
      phase.reset();
    }
    Statement std = db.prepare(
        "INSERT INTO \"ModalStd\" (\"StdToRow\", \"PhaseOrder\", \"StdOrder\", \"Numbers\") "
        "VALUES (?, ?, ?, ?)");
    for (int p = 1; p <= g.NumberOfPhases; ++p) {
      for (int s = 1; s <= g.NumberOfStandards[idx(p)]; ++s) {
        std.bindInt16(1, n, "StdToRow")
            .bindInt16(2, p, "PhaseOrder")
            .bindInt16(3, s, "StdOrder")
            .bindInt16(4, g.StandardNumbers[idx(p)][idx(s)], "Numbers")
            .run();
        std.reset();
      }
    }
    return TransactionCommit(env, title, path);
  });
}

bool StandardGetModalGroup(const DbEnv& env, int16_t& number, ModalGroup& g) {
  return guard(env.Out, "StandardGetModalGroup", [&] {
    const char* title = "StandardGetModalGroup";
    ModalInitGroup(env.ModalDefaults, g);
    const std::string path = CurrentDatabasePath(env);
    Database db(path, OpenMode::ReadOnly);
    const std::string columns =
        "SELECT \"GroupNumbers\", \"GroupNames\", \"MinimumTotals\", \"DoEndMembers\", "
        "\"NormalizeFlags\", \"WeightFlags\", \"NumberofPhases\" FROM \"Groups\" ";
    Statement grp =
        db.prepare(number <= 0 ? columns + "ORDER BY \"GroupNumbers\" DESC, rowid DESC LIMIT 1"
                               : columns + "WHERE \"GroupNumbers\" = ? ORDER BY rowid LIMIT 1");
    if (number > 0) grp.bindInt16(1, number, "GroupNumbers");
    if (!grp.step()) {
      if (number <= 0) return true;
      env.Out.warning(title, "Modal group number " + NumStr(number) +
                                 " was not found in the standard database " + path);
      return false;
    }
    number = grp.columnInt16(0, "GroupNumbers");
    g.GroupNumber = number;
    g.GroupName = Trim(grp.columnText(1));
    g.MinimumTotal = grp.columnSingle(2);
    g.DoEndMembers = grp.columnInt16(3, "DoEndMembers");
    g.NormalizeFlag = grp.columnInt16(4, "NormalizeFlags");
    g.WeightFlag = grp.columnInt16(5, "WeightFlags");
    g.NumberOfPhases = grp.columnInt16(6, "NumberofPhases");
    if (Outside(g.NumberOfPhases, 0, MaxModalPhases)) {
      env.Out.warning(title, "Bad number of phases for modal group number " + NumStr(number));
      return false;
    }
    const std::string badPhaseRow = "Bad phase row for modal group number " + NumStr(number);

    // Rows are placed by their order fields, whatever their order in the file.
    Statement phase = db.prepare(
        "SELECT \"PhaseOrder\", \"PhaseNames\", \"MinimumVectors\", \"EndMemberNumbers\", "
        "\"NumberofStandards\" FROM \"Phase\" WHERE \"PhaseToRow\" = ? ORDER BY rowid");
    phase.bindInt16(1, number, "PhaseToRow");
    while (phase.step()) {
      const int p = phase.columnInt16(0, "PhaseOrder");
      if (Outside(p, 1, g.NumberOfPhases)) {
        env.Out.warning(title, badPhaseRow);
        return false;
      }
      g.PhaseNames[idx(p)] = Trim(phase.columnText(1));
      g.MinimumVectors[idx(p)] = phase.columnSingle(2);
      g.EndMemberNumbers[idx(p)] = phase.columnInt16(3, "EndMemberNumbers");
      g.NumberOfStandards[idx(p)] = phase.columnInt16(4, "NumberofStandards");
      if (Outside(g.NumberOfStandards[idx(p)], 0, MaxModalStandards)) {
        env.Out.warning(title, "Bad number of standards for modal group number " + NumStr(number) +
                                   " in phase number " + NumStr(p));
        return false;
      }
    }

    Statement std = db.prepare(
        "SELECT \"PhaseOrder\", \"StdOrder\", \"Numbers\" FROM \"ModalStd\" "
        "WHERE \"StdToRow\" = ? ORDER BY rowid");
    std.bindInt16(1, number, "StdToRow");
    while (std.step()) {
      const int p = std.columnInt16(0, "PhaseOrder");
      if (Outside(p, 1, g.NumberOfPhases)) {
        env.Out.warning(title, badPhaseRow);
        return false;
      }
      const int s = std.columnInt16(1, "StdOrder");
      if (Outside(s, 1, g.NumberOfStandards[idx(p)])) {
        env.Out.warning(title, "Bad standard row for modal group number " + NumStr(number));
        return false;
      }
      g.StandardNumbers[idx(p)][idx(s)] = std.columnInt16(2, "Numbers");
    }
    return true;
  });
}

bool StandardModalDeleteGroup(const DbEnv& env, int16_t number) {
  return WriteGuard(env, "StandardModalDeleteGroup", [&] {
    const char* title = "StandardModalDeleteGroup";
    const std::string path = CurrentDatabasePath(env);
    Database db(path, OpenMode::ReadWrite);
    const auto row = FindGroup(db, number);
    if (!row) {
      env.Out.warning(title, "Group number " + NumStr(number) + " was not found in " + path);
      return false;
    }
    if (!TransactionBegin(env, db, title, path)) return false;
    db.prepare("DELETE FROM \"Groups\" WHERE rowid = ?").bindInt64(1, *row).run();
    DeleteGroupRows(db, number);
    return TransactionCommit(env, title, path);
  });
}

bool StandardModalCheckGroupName(const DbEnv& env, const std::string& name) {
  return guard(env.Out, "StandardModalCheckGroupName", [&] {
    Database db(CurrentDatabasePath(env), OpenMode::ReadOnly);
    Statement st = db.prepare("SELECT \"GroupNames\" FROM \"Groups\" ORDER BY rowid");
    while (st.step()) {
      if (TextEqualNoCase(st.columnText(0), name)) {
        env.Out.warning("StandardModalCheckGroupName",
                        "Group name already exists. Try again with another name.");
        return false;
      }
    }
    return true;
  });
}

std::optional<int> StandardModalGetNextGroupNumber(const DbEnv& env) {
  return guard(env.Out, "StandardModalGetNextGroupNumber", [&]() -> std::optional<int> {
    Database db(CurrentDatabasePath(env), OpenMode::ReadOnly);
    Statement st = db.prepare(
        "SELECT \"GroupNumbers\" FROM \"Groups\" WHERE \"GroupNumbers\" <> 0 "
        "ORDER BY \"GroupNumbers\" DESC LIMIT 1");
    if (st.step()) return st.columnInt16(0, "GroupNumbers") + 1;
    return 1;
  });
}

bool StandardModalUpdateGroupList(const DbEnv& env, ListModel& list) {
  return guard(env.Out, "StandardModalUpdateGroupList", [&] {
    list.clear();
    Database db(CurrentDatabasePath(env), OpenMode::ReadOnly);
    Statement st =
        db.prepare("SELECT \"GroupNames\", \"GroupNumbers\" FROM \"Groups\" ORDER BY rowid");
    while (st.step()) list.addItem(Trim(st.columnText(0)), st.columnInt16(1, "GroupNumbers"));
    return true;
  });
}

}  // namespace korvant
