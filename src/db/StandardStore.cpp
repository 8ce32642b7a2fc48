#include "db/StandardStore.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "chem/ChemState.h"
#include "chem/Convert.h"
#include "chem/SampleDefaults.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Sample.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
#include "db/DbState.h"
#include "db/Schema.h"
#include "db/StandardDatabase.h"
#include "db/StandardExchange.h"
#include "db/Transaction.h"

namespace korvant {

namespace {

// StandardGetNumber looks no further than this for a free number: the 16-bit range.
constexpr int kHighestNewNumber = 32767;

// The Standard row of a number (the seek on index "Standard Numbers").
std::optional<StandardRow> FindStandard(Database& db, int16_t number) {
  Statement st = db.prepare(
      "SELECT \"Numbers\", \"Names\", \"Descriptions\" FROM \"Standard\" WHERE \"Numbers\" = ?");
  st.bindInt16(1, number, "Numbers");
  if (!st.step()) return std::nullopt;
  return StandardRow{st.columnInt16(0, "Numbers"), Trim(st.columnText(1)), Trim(st.columnText(2))};
}

// The Standard row and, in channel order, the Element rows of the sample.
void InsertStandard(Database& db, const Sample& s) {
  db.prepare(
        "INSERT INTO \"Standard\" (\"Numbers\", \"Names\", \"Descriptions\", "
        "\"DisplayAsOxideFlags\") VALUES (?, ?, ?, ?)")
      .bindInt16(1, s.Number, "Numbers")
      .bindText(2, s.Name, kNameLength)
      .bindText(3, s.Description, kDescriptionLength)
      .bindInt16(4, s.DisplayAsOxide, "DisplayAsOxideFlags")
      .run();
  Statement el = db.prepare(
      "INSERT INTO \"Element\" (\"Number\", \"Symbol\", \"Percent\", \"NumCat\", \"NumOxd\") "
      "VALUES (?, ?, ?, ?, ?)");
  for (int c = 1; c <= s.ChannelCount; ++c) {
    el.bindInt16(1, s.Number, "Number")
        .bindText(2, s.ElementSymbols[idx(c)], kSymbolLength)
        .bindSingle(3, s.WeightPercents[idx(c)], "Percent")
        .bindInt16(4, s.NumCations[idx(c)], "NumCat")
        .bindInt16(5, s.NumOxygens[idx(c)], "NumOxd")
        .run();
    el.reset();
  }
}

int CountStandards(Database& db) {
  Statement st = db.prepare("SELECT COUNT(*) FROM \"Standard\"");
  st.step();
  return static_cast<int>(st.columnInt64(0));
}

void DeleteStandard(Database& db, int16_t number) {
  db.prepare("DELETE FROM \"Standard\" WHERE \"Numbers\" = ?")
      .bindInt16(1, number, "Numbers")
      .run();
  db.prepare("DELETE FROM \"Element\" WHERE \"Number\" = ?").bindInt16(1, number, "Number").run();
}

// Names and descriptions are single lines of printable text: a line break would split the
// exchange-file block that carries them. False after the message when the sample breaks that.
bool PrintableTexts(const DbEnv& env, const char* procedure, const Sample& s) {
  const char* field = HasControlCharacter(s.Name)          ? "name"
                      : HasControlCharacter(s.Description) ? "description"
                                                           : nullptr;
  if (!field) return true;
  env.Out.warning(procedure, "The " + std::string(field) + " of standard number " +
                                 NumStr(s.Number) +
                                 " contains a line break, tab or other control character. "
                                 "Please enter it as one line of printable text.");
  return false;
}

}  // namespace

StandardReadSession::StandardReadSession(const DbEnv& env)
    : sessions_(env.ReadSessions), reader_(env.Reader) {
  ++sessions_;
}

StandardReadSession::~StandardReadSession() {
  if (--sessions_ == 0) reader_.reset();
}

// The database and the two statements that read one standard: the Standard row, then its
// Element rows in insertion order (no order field: a standard's channels are its rows as
// they were stored).
class StandardReader {
 public:
  explicit StandardReader(const std::string& path)
      : db_(path, OpenMode::ReadOnly),
        standard_(db_.prepare("SELECT \"Numbers\", \"Names\", \"Descriptions\", "
                              "\"DisplayAsOxideFlags\" FROM \"Standard\" WHERE \"Numbers\" = ?")),
        elements_(db_.prepare("SELECT \"Symbol\", \"Percent\", \"NumCat\", \"NumOxd\" FROM "
                              "\"Element\" WHERE \"Number\" = ? ORDER BY rowid")) {}

  const std::string& path() const { return db_.path(); }
  Statement& standard(int16_t number) { return bind(standard_, number, "Numbers"); }
  Statement& elements(int16_t number) { return bind(elements_, number, "Number"); }

 private:
  static Statement& bind(Statement& st, int16_t number, const char* field) {
    st.reset();
    st.bindInt16(1, number, field);
    return st;
  }
  Database db_;
  Statement standard_;
  Statement elements_;
};

namespace {

// The reader of the command's session when one is open (made, or remade for another file,
// here), else a reader of its own for this one standard.
StandardReader& ReaderFor(const DbEnv& env, const std::string& path,
                          std::optional<StandardReader>& own) {
  if (env.ReadSessions == 0) return own.emplace(path);
  std::shared_ptr<StandardReader>& shared = env.Reader;
  if (!shared || shared->path() != path) {
    shared.reset();  // the old file closes first
    shared = std::make_shared<StandardReader>(path);
  }
  return *shared;
}

}  // namespace

bool StandardGetMDBStandard(const DbEnv& env, int16_t number, Sample& sample) {
  if (!InitSample(env.Out, sample)) return false;
  return guard(env.Out, "StandardGetMDBStandard", [&] {
    const std::string& path = CurrentDatabasePath(env);
    {
      std::optional<StandardReader> own;
      StandardReader& reader = ReaderFor(env, path, own);
      Statement& st = reader.standard(number);
      if (!st.step()) {
        env.Out.warning("StandardGetMDBStandard", "Standard number " + NumStr(number) +
                                                      " was not found in the standard database");
        return false;
      }
      sample.Number = st.columnInt16(0, "Numbers");
      sample.Name = Trim(st.columnText(1));
      sample.Description = Trim(st.columnText(2));
      sample.DisplayAsOxide = st.columnInt16(3, "DisplayAsOxideFlags");

      Statement& el = reader.elements(number);
      while (el.step()) {
        if (sample.ChannelCount >= MaxChannels) {
          env.Out.warning("StandardGetMDBStandard",
                          "Too many elements in standard number " + NumStr(number) + " in " + path);
          return false;
        }
        const auto c = idx(++sample.ChannelCount);
        sample.ElementSymbols[c] = Trim(el.columnText(0));
        sample.WeightPercents[c] = el.columnSingle(1);
        sample.NumCations[c] = el.columnInt16(2, "NumCat");
        sample.NumOxygens[c] = el.columnInt16(3, "NumOxd");
      }
    }

    StandardPrepareLoaded(env, sample);
    return true;
  });
}

void StandardPrepareLoaded(const ChemEnv& env, Sample& sample) {
  sample.Type = 1;
  sample.AnalyzedChannelCount = sample.ChannelCount;
  sample.OxideOrElemental = OxideOrElementalMode::Elemental;
  SampleLoadDefaults(env, sample);
}

bool StandardAddRecord(const DbEnv& env, const Sample& sample) {
  if (!PrintableTexts(env, "StandardAddRecord", sample)) return false;
  return WriteGuard(env, "StandardAddRecord", [&] {
    const std::string path = CurrentDatabasePath(env);
    Database db(path, OpenMode::ReadWrite);
    if (FindStandard(db, sample.Number)) {
      env.Out.warning("StandardAddRecord",
                      "Standard number " + NumStr(sample.Number) + " already exists in " + path);
      return false;
    }
    // The index takes MaxStandards rows: a database never grows past what it can show.
    if (CountStandards(db) >= MaxStandards) {
      env.Out.warning("StandardAddRecord",
                      "There are too many standards already in the standard database " + path +
                          " (at most " + std::to_string(MaxStandards) + ")");
      return false;
    }
    if (!TransactionBegin(env, db, "StandardAddRecord", path)) return false;
    InsertStandard(db, sample);
    return TransactionCommit(env, "StandardAddRecord", path);
  });
}

bool StandardReplaceRecord(const DbEnv& env, const Sample& sample, const StandardQuestion& ask,
                           bool* replaced) {
  if (replaced) *replaced = false;
  if (!PrintableTexts(env, "StandardReplaceRecord", sample)) return false;
  return WriteGuard(env, "StandardReplaceRecord", [&] {
    const std::string path = CurrentDatabasePath(env);
    Database db(path, OpenMode::ReadWrite);
    const auto stored = FindStandard(db, sample.Number);
    if (!stored) {
      env.Out.warning("StandardReplaceRecord",
                      "Standard number " + NumStr(sample.Number) + " is not found in " + path);
      return false;
    }
    const Answer a = ask("StandardReplaceRecord", "replace/modify", *stored, path);
    if (a == Answer::No) return true;
    if (a == Answer::Cancel) return false;
    if (!TransactionBegin(env, db, "StandardReplaceRecord", path)) return false;
    DeleteStandard(db, sample.Number);
    InsertStandard(db, sample);
    if (!TransactionCommit(env, "StandardReplaceRecord", path)) return false;
    if (replaced) *replaced = true;
    return true;
  });
}

bool StandardDeleteRecord(const DbEnv& env, int16_t number, const StandardQuestion& ask) {
  StandardBatchResult result;
  return StandardDeleteRecords(env, {number}, ask, result);
}

bool StandardStoreRecords(const DbEnv& env, const std::vector<Sample>& samples,
                          const StandardQuestion& ask, StandardBatchResult& result,
                          const std::string& procedure) {
  result = StandardBatchResult{};
  for (const Sample& sample : samples)
    if (!PrintableTexts(env, procedure.c_str(), sample)) return false;
  StandardBatchResult done;
  const bool stored = WriteGuard(env, procedure, [&] {
    const std::string path = CurrentDatabasePath(env);
    Database db(path, OpenMode::ReadWrite);
    if (!TransactionBegin(env, db, procedure, path)) return false;
    int count = CountStandards(db);
    for (const Sample& sample : samples) {
      env.Out.progress("Importing Standard " + NumStr(sample.Number) + " " + sample.Name);
      if (env.Out.cancelled()) return false;
      if (const auto existing = FindStandard(db, sample.Number)) {
        const Answer a = ask("StandardReplaceRecord", "replace/modify", *existing, path);
        if (a == Answer::Cancel) return false;
        if (a == Answer::No) {
          ++done.Kept;
          continue;
        }
        DeleteStandard(db, sample.Number);
        InsertStandard(db, sample);
        ++done.Replaced;
        continue;
      }
      // The index takes MaxStandards rows: a database never grows past what it can show.
      if (count >= MaxStandards) {
        env.Out.warning(procedure,
                        "There are too many standards already in the standard "
                        "database " +
                            path + " (at most " + std::to_string(MaxStandards) + ")");
        return false;
      }
      InsertStandard(db, sample);
      ++count;
      ++done.Added;
    }
    return TransactionCommit(env, procedure, path);
  });
  if (stored) result = done;
  return stored;
}

bool StandardDeleteRecords(const DbEnv& env, const std::vector<int16_t>& numbers,
                           const StandardQuestion& ask, StandardBatchResult& result) {
  result = StandardBatchResult{};
  StandardBatchResult done;
  const bool deleted = WriteGuard(env, "StandardDeleteRecord", [&] {
    const std::string path = CurrentDatabasePath(env);
    Database db(path, OpenMode::ReadWrite);
    if (!TransactionBegin(env, db, "StandardDeleteRecord", path)) return false;
    for (const int16_t number : numbers) {
      const auto stored = FindStandard(db, number);
      if (!stored) {
        env.Out.warning("StandardDeleteRecord",
                        "Standard number " + NumStr(number) + " was not found in " + path);
        return false;
      }
      const Answer a = ask("StandardDeleteRecord", "delete", *stored, path);
      if (a == Answer::Cancel) return false;
      if (a == Answer::No) {
        ++done.Kept;
        continue;
      }
      DeleteStandard(db, number);
      done.Deleted.push_back(number);
    }
    return TransactionCommit(env, "StandardDeleteRecord", path);
  });
  if (deleted) result = done;
  return deleted;
}

bool StandardGetMDBIndex(const DbEnv& env) {
  return guard(env.Out, "StandardGetMDBIndex", [&] {
    const std::string path = CurrentDatabasePath(env);
    Database db(path, OpenMode::ReadOnly);
    Statement st = db.prepare(
        "SELECT \"Numbers\", \"Names\", \"Descriptions\" FROM \"Standard\" ORDER BY rowid");
    InitStandardIndex(env);
    StandardIndexTable& index = env.StandardIndex;
    while (st.step()) {
      if (index.Count >= MaxStandards) {
        index.Complete = false;
        env.Out.warning("StandardGetMDBIndex", "Too many standards were found in " + path);
        return false;
      }
      index.add(StandardRow{st.columnInt16(0, "Numbers"), Trim(st.columnText(1)),
                            Trim(st.columnText(2))});
    }
    return true;
  });
}

bool StandardIndexComplete(const DbEnv& env, const char* title, bool listed) {
  const StandardIndexTable& index = env.StandardIndex;
  if (!index.Complete) {
    env.Out.warning(title, "Only the first " + std::to_string(index.Count) + " standards of " +
                               env.DatabasePath + " could be read (at most " +
                               std::to_string(MaxStandards) + "); the others are left out");
    return false;
  }
  if (!listed) return true;
  const auto unlisted = std::count_if(index.Rows.begin(), index.Rows.end(),
                                      [](const StandardRow& r) { return r.Number <= 0; });
  if (unlisted == 0) return true;
  const bool one = unlisted == 1;
  env.Out.warning(title, std::to_string(unlisted) + (one ? " standard of " : " standards of ") +
                             env.DatabasePath + (one ? " has" : " have") +
                             " a number below 1 and " + (one ? "is" : "are") +
                             " not in the standard list");
  return false;
}

bool StandardLoadList(const DbEnv& env, ListModel& list) {
  return guard(env.Out, "StandardLoadList", [&] {
    list.clear();
    const StandardIndexTable& index = env.StandardIndex;
    for (int i = 1; i <= index.Count; ++i) {
      const int16_t number = index.Rows[idx(i)].Number;
      if (number > 0) list.addItem(StandardGetString(index, i), number);
    }
    return true;
  });
}

std::string StandardGetString(const StandardIndexTable& index, int row) {
  const StandardRow& r = index.Rows[idx(row)];
  return FormatText(std::to_string(r.Number), kAlign4) + " " + r.Name;
}

int StandardGetRow(const StandardIndexTable& index, int16_t number) {
  return index.Rows.rowOf(number);
}

int16_t StandardGetNumber(const DbEnv& env) {
  for (int n = 1; n <= kHighestNewNumber; ++n)
    if (StandardGetRow(env.StandardIndex, static_cast<int16_t>(n)) == 0)
      return static_cast<int16_t>(n);
  env.Out.warning("StandardGetNumber",
                  "No room in the standard database for a new standard composition");
  return 0;
}

void StandardSelectList(int16_t number, ListModel& list) {
  list.clearSelection();
  const int i = list.findItemData(number);
  if (i < 0) return;
  list.setCurrentIndex(i);
  list.setSelected(i, true);
}

void InitStandardIndex(const DbEnv& env) {
  env.StandardIndex.clear();
}

void InitStandard(const DbEnv& env) {
  env.StandardsInRun.Rows.fill(StandardRow{});
  env.StandardsInRun.Count = 0;
}

}  // namespace korvant
