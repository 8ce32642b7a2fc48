#include "search/ElementRows.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/Failure.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"

namespace korvant {

namespace {

// Offset of the file change counter in the header of a database file (big-endian, 4 bytes).
constexpr std::streamoff kChangeCounterOffset = 24;

ElementRowsStamp StampOf(const std::string& path) {
  namespace fs = std::filesystem;
  ElementRowsStamp s;
  s.Path = path;
  std::error_code ec;
  s.Size = fs::file_size(path, ec);
  if (ec) fault("The standard database " + path + " cannot be read (" + ec.message() + ")");
  s.Modified = fs::last_write_time(path, ec).time_since_epoch().count();
  std::ifstream file(path, std::ios::binary);
  unsigned char counter[4] = {};
  if (file.seekg(kChangeCounterOffset) && file.read(reinterpret_cast<char*>(counter), 4))
    s.ChangeCounter = (uint32_t{counter[0]} << 24) | (uint32_t{counter[1]} << 16) |
                      (uint32_t{counter[2]} << 8) | uint32_t{counter[3]};
  return s;
}

}  // namespace

std::shared_ptr<const ElementTable> ElementRowsCache::read(const std::string& path) {
  ElementRowsStamp now = StampOf(path);
  if (table_ && now == stamp_) return table_;
  table_.reset();
  auto table = std::make_shared<ElementTable>();
  std::vector<ElementRow>& rows = table->Rows;
  {
    Database db(path, OpenMode::ReadOnly);
    // Read through a memory mapping: about a third less time than reads into the page cache.
    db.exec("PRAGMA mmap_size = 268435456");
    Statement st =
        db.prepare("SELECT \"Number\", \"Symbol\", \"Percent\" FROM \"Element\" ORDER BY rowid");
    while (st.step())
      rows.push_back(
          {st.columnInt16(0, "Number"), ToLower(Trim(st.columnText(1))), st.columnSingle(2)});
    Statement names = db.prepare("SELECT \"Numbers\", \"Names\" FROM \"Standard\"");
    while (names.step())
      table->Names.emplace(names.columnInt16(0, "Numbers"), Trim(names.columnText(1)));
  }
  // Files written standard by standard in number order need no sort.
  const auto byNumber = [](const ElementRow& a, const ElementRow& b) {
    return a.Number < b.Number;
  };
  if (!std::is_sorted(rows.begin(), rows.end(), byNumber))
    std::stable_sort(rows.begin(), rows.end(), byNumber);
  // A write between the stamp and the read shows as a changed stamp at the next search.
  stamp_ = std::move(now);
  table_ = std::move(table);
  ++reads_;
  return table_;
}

}  // namespace korvant
