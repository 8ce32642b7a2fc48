#include "search/FindStandards.h"

#include <vector>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/ListModel.h"
#include "core/TextUtil.h"
#include "db/DbState.h"
#include "db/StandardDatabase.h"
#include "db/StandardStore.h"
#include "search/FoundList.h"

namespace korvant {

bool StandardFindStandard(const DbEnv& env, const std::string& symbol, float low, float high,
                          ListModel& list, std::vector<FoundStandard>& found,
                          ElementRowsCache& elementRows) {
  return guard(env.Out, "StandardFindStandard", [&] {
    const std::string path = CurrentDatabasePath(env);
    const std::string wanted = ToLower(Trim(symbol));
    // The percents are compared as stored, in single precision, so that a percent equal to
    // a limit is found.
    std::vector<const ElementRow*> rows;
    const auto table = elementRows.read(path);
    for (const ElementRow& r : table->Rows)
      if (r.Symbol == wanted && r.Percent >= low && r.Percent <= high) rows.push_back(&r);
    if (rows.empty()) {
      env.Out.warning("StandardFindStandard",
                      "No standards matching the element symbol and composition range were found");
      return false;
    }
    const StandardListText listText(env.StandardIndex, table->Names);
    std::vector<std::pair<std::string, FoundStandard>> items;
    items.reserve(rows.size());
    for (const ElementRow* r : rows)
      items.push_back(
          {symbol + " = " + FormatColumn(r->Percent, kDec3) + " " + listText.of(r->Number),
           {r->Number, listText.name(r->Number), r->Percent}});
    FillFoundList(list, found, std::move(items));
    return true;
  });
}

int16_t StandardFindString(const StandardIndexTable& index, std::string_view text) {
  const std::string wanted = ToUpper(text);
  for (int i = 1; i <= index.Count; ++i) {
    const StandardRow& row = index.Rows[idx(i)];
    if (ToUpper(row.Name).find(wanted) != std::string::npos) return row.Number;
  }
  return 0;
}

}  // namespace korvant
