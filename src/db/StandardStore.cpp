#include "db/StandardStore.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/Context.h"
#include "chem/ChemState.h"
#include "chem/Convert.h"
#include "chem/SampleDefaults.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Hourglass.h"
#include "core/Sample.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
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

// The Yes/No/Cancel question of replace and delete ("No" preselected).
Answer AskAboutStandard(Context& ctx, const std::string& title, const std::string& action,
                        const StandardRow& stored, const std::string& path) {
  return ctx.ui.ask(title,
                    "Are you sure that you want to " + action + " standard :" + kCrLf +
                        NumStr(stored.Number) + " " + stored.Name + kCrLf +
                        " from database :" + kCrLf + path + "?",
                    Answer::No, true);
}

// Names and descriptions are single lines of printable text: a line break would split the
// exchange-file block that carries them. False after the message when the sample breaks that.
bool PrintableTexts(Context& ctx, const char* procedure, const Sample& s) {
  const char* field = HasControlCharacter(s.Name)          ? "name"
                      : HasControlCharacter(s.Description) ? "description"
                                                           : nullptr;
  if (!field) return true;
  ctx.ui.warning(procedure, "The " + std::string(field) + " of standard number " +
                                NumStr(s.Number) +
                                " contains a line break, tab or other control character. "
                                "Please enter it as one line of printable text.");
  return false;
}

}  // namespace

StandardReadSession::StandardReadSession(Context& ctx) : ctx_(ctx) {
  ++ctx_.db.ReadSessions;
}

StandardReadSession::~StandardReadSession() {
  if (--ctx_.db.ReadSessions == 0) ctx_.db.Reader.reset();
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
StandardReader& ReaderFor(Context& ctx, const std::string& path,
                          std::optional<StandardReader>& own) {
  if (ctx.db.ReadSessions == 0) return own.emplace(path);
  std::shared_ptr<StandardReader>& shared = ctx.db.Reader;
  if (!shared || shared->path() != path) {
    shared.reset();  // the old file closes first
    shared = std::make_shared<StandardReader>(path);
  }
  return *shared;
}

}  // namespace

bool StandardGetMDBStandard(Context& ctx, int16_t number, Sample& sample) {
  if (!InitSample(ctx.ui, sample)) return false;
  return guard(ctx.ui, "StandardGetMDBStandard", [&] {
    Hourglass busy(ctx.ui);
    const std::string& path = CurrentDatabasePath(ctx);
    {
      std::optional<StandardReader> own;
      StandardReader& reader = ReaderFor(ctx, path, own);
      Statement& st = reader.standard(number);
      if (!st.step()) {
        ctx.ui.warning("StandardGetMDBStandard", "Standard number " + NumStr(number) +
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
          ctx.ui.warning("StandardGetMDBStandard",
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

    StandardPrepareLoaded(ctx, sample);
    return true;
  });
}

void StandardPrepareLoaded(const ChemEnv& env, Sample& sample) {
  sample.Type = 1;
  sample.AnalyzedChannelCount = sample.ChannelCount;
  sample.OxideOrElemental = 2;
  SampleLoadDefaults(env, sample);
}

bool StandardAddRecord(Context& ctx, const Sample& sample) {
  if (!PrintableTexts(ctx, "StandardAddRecord", sample)) return false;
  return WriteGuard(ctx, "StandardAddRecord", [&] {
    Hourglass busy(ctx.ui);
    const std::string path = CurrentDatabasePath(ctx);
    Database db(path, OpenMode::ReadWrite);
    if (FindStandard(db, sample.Number)) {
      ctx.ui.warning("StandardAddRecord",
                     "Standard number " + NumStr(sample.Number) + " already exists in " + path);
      return false;
    }
    // The index takes MaxStandards rows: a database never grows past what it can show.
    if (CountStandards(db) >= MaxStandards) {
      ctx.ui.warning("StandardAddRecord",
                     "There are too many standards already in the standard database " + path +
                         " (at most " + std::to_string(MaxStandards) + ")");
      return false;
    }
    if (!TransactionBegin(ctx, db, "StandardAddRecord", path)) return false;
    InsertStandard(db, sample);
    return TransactionCommit(ctx, "StandardAddRecord", path);
  });
}

bool StandardReplaceRecord(Context& ctx, const Sample& sample, bool* replaced) {
  if (replaced) *replaced = false;
  if (!PrintableTexts(ctx, "StandardReplaceRecord", sample)) return false;
  return WriteGuard(ctx, "StandardReplaceRecord", [&] {
    const std::string path = CurrentDatabasePath(ctx);
    Database db(path, OpenMode::ReadWrite);
    const auto stored = FindStandard(db, sample.Number);
    if (!stored) {
      ctx.ui.warning("StandardReplaceRecord",
                     "Standard number " + NumStr(sample.Number) + " is not found in " + path);
      return false;
    }
    const Answer a =
        AskAboutStandard(ctx, "StandardReplaceRecord", "replace/modify", *stored, path);
    if (a == Answer::No) return true;
    if (a == Answer::Cancel) return false;
    Hourglass busy(ctx.ui);
    if (!TransactionBegin(ctx, db, "StandardReplaceRecord", path)) return false;
    DeleteStandard(db, sample.Number);
    InsertStandard(db, sample);
    if (!TransactionCommit(ctx, "StandardReplaceRecord", path)) return false;
    if (replaced) *replaced = true;
    return true;
  });
}

bool StandardDeleteRecord(Context& ctx, int16_t number) {
  return WriteGuard(ctx, "StandardDeleteRecord", [&] {
    const std::string path = CurrentDatabasePath(ctx);
    Database db(path, OpenMode::ReadWrite);
    const auto stored = FindStandard(db, number);
    if (!stored) {
      ctx.ui.warning("StandardDeleteRecord",
                     "Standard number " + NumStr(number) + " was not found in " + path);
      return false;
    }
    const Answer a = AskAboutStandard(ctx, "StandardDeleteRecord", "delete", *stored, path);
    if (a == Answer::No) return true;
    if (a == Answer::Cancel) return false;
    Hourglass busy(ctx.ui);
    if (!TransactionBegin(ctx, db, "StandardDeleteRecord", path)) return false;
    DeleteStandard(db, number);
    return TransactionCommit(ctx, "StandardDeleteRecord", path);
  });
}

bool StandardGetMDBIndex(Context& ctx) {
  return guard(ctx.ui, "StandardGetMDBIndex", [&] {
    Hourglass busy(ctx.ui);
    const std::string path = CurrentDatabasePath(ctx);
    Database db(path, OpenMode::ReadOnly);
    Statement st = db.prepare(
        "SELECT \"Numbers\", \"Names\", \"Descriptions\" FROM \"Standard\" ORDER BY rowid");
    InitStandardIndex(ctx);
    StandardIndexTable& index = ctx.db.StandardIndex;
    while (st.step()) {
      if (index.Count >= MaxStandards) {
        index.Complete = false;
        ctx.ui.warning("StandardGetMDBIndex", "Too many standards were found in " + path);
        return false;
      }
      index.add(StandardRow{st.columnInt16(0, "Numbers"), Trim(st.columnText(1)),
                            Trim(st.columnText(2))});
    }
    return true;
  });
}

bool StandardIndexComplete(Context& ctx, const char* title, bool listed) {
  const StandardIndexTable& index = ctx.db.StandardIndex;
  if (!index.Complete) {
    ctx.ui.warning(title, "Only the first " + std::to_string(index.Count) + " standards of " +
                              ctx.db.DatabasePath + " could be read (at most " +
                              std::to_string(MaxStandards) + "); the others are left out");
    return false;
  }
  if (!listed) return true;
  const auto unlisted = std::count_if(index.Rows.begin(), index.Rows.end(),
                                      [](const StandardRow& r) { return r.Number <= 0; });
  if (unlisted == 0) return true;
  const bool one = unlisted == 1;
  ctx.ui.warning(title, std::to_string(unlisted) + (one ? " standard of " : " standards of ") +
                            ctx.db.DatabasePath + (one ? " has" : " have") +
                            " a number below 1 and " + (one ? "is" : "are") +
                            " not in the standard list");
  return false;
}

bool StandardLoadList(Context& ctx, ListModel& list) {
  return guard(ctx.ui, "StandardLoadList", [&] {
    Hourglass busy(ctx.ui);
    list.clear();
    const StandardIndexTable& index = ctx.db.StandardIndex;
    for (int i = 1; i <= index.Count; ++i) {
      const int16_t number = index.Rows[idx(i)].Number;
      if (number > 0) list.addItem(StandardGetString(ctx, i), number);
    }
    return true;
  });
}

std::string StandardGetString(const Context& ctx, int row) {
  const StandardRow& r = ctx.db.StandardIndex.Rows[idx(row)];
  return FormatText(std::to_string(r.Number), kAlign4) + " " + r.Name;
}

int StandardGetRow(const Context& ctx, int16_t number) {
  return ctx.db.StandardIndex.Rows.rowOf(number);
}

int16_t StandardGetNumber(Context& ctx) {
  for (int n = 1; n <= kHighestNewNumber; ++n)
    if (StandardGetRow(ctx, static_cast<int16_t>(n)) == 0) return static_cast<int16_t>(n);
  ctx.ui.warning("StandardGetNumber",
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

void InitStandardIndex(Context& ctx) {
  ctx.db.StandardIndex.clear();
}

void InitStandard(Context& ctx) {
  ctx.db.StandardsInRun.Rows.fill(StandardRow{});
  ctx.db.StandardsInRun.Count = 0;
}

}  // namespace korvant
