#include "search/FindStandards.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Hourglass.h"
#include "core/ListModel.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
#include "db/StandardDatabase.h"
#include "db/StandardStore.h"
#include "search/FoundList.h"

namespace korvant {

namespace {

struct FoundRow {
  int16_t Number;
  float Percent;
};

}  // namespace

bool StandardFindStandard(Context& ctx, const std::string& symbol, float low, float high,
                          ListModel& list, std::vector<FoundStandard>& found) {
  return guard(ctx.ui, "StandardFindStandard", [&] {
    Hourglass busy(ctx.ui);
    const std::string path = CurrentDatabasePath(ctx);
    std::vector<FoundRow> rows;
    {
      Database db(path, OpenMode::ReadOnly);
      db.exec(kSearchReadByMapping);
      // The percents are 32-bit values widened to double. The query narrows the rows with
      // limits one float step outside the typed ones; the test that decides is made on the
      // stored value rounded to single precision, so a percent equal to a limit is found
      // whatever double the file holds for it.
      const float inf = std::numeric_limits<float>::infinity();
      Statement st = db.prepare(
          "SELECT \"Number\", \"Percent\" FROM \"Element\" WHERE \"Symbol\" = ? COLLATE NOCASE "
          "AND \"Percent\" >= ? AND \"Percent\" <= ? ORDER BY rowid");
      st.bindText(1, Trim(symbol))
          .bindSingle(2, std::nextafter(low, -inf), "Percent")
          .bindSingle(3, std::nextafter(high, inf), "Percent");
      while (st.step()) {
        const float percent = st.columnSingle(1);
        if (percent >= low && percent <= high)
          rows.push_back({st.columnInt16(0, "Number"), percent});
      }
    }
    if (rows.empty()) {
      ctx.ui.warning("StandardFindStandard",
                     "No standards matching the element symbol and composition range were found");
      return false;
    }
    StandardListText listText(ctx, path);
    std::vector<std::pair<std::string, FoundStandard>> items;
    items.reserve(rows.size());
    for (const FoundRow& r : rows)
      items.push_back(
          {symbol + " = " + FormatColumn(r.Percent, kDec3) + " " + listText.of(r.Number),
           {r.Number, listText.name(r.Number), r.Percent}});
    FillFoundList(list, found, std::move(items));
    return true;
  });
}

int16_t StandardFindString(Context& ctx, std::string_view text) {
  return guard(ctx.ui, "StandardFindString", [&]() -> int16_t {
    const std::string wanted = ToUpper(text);
    const StandardIndexTable& index = ctx.db.StandardIndex;
    for (int i = 1; i <= index.Count; ++i) {
      const StandardRow& row = index.Rows[idx(i)];
      if (ToUpper(row.Name).find(wanted) == std::string::npos) continue;
      StandardSelectList(row.Number, ctx.db.StandardList);
      return row.Number;
    }
    return 0;
  });
}

}  // namespace korvant
