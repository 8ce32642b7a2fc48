#include "search/FoundList.h"

#include <algorithm>

#include "core/Context.h"
#include "core/Format.h"
#include "core/ListModel.h"
#include "core/Sqlite.h"
#include "core/TextUtil.h"
#include "db/StandardStore.h"

namespace korvant {

StandardListText::StandardListText(const Context& ctx, std::string path)
    : ctx_(ctx), path_(std::move(path)) {}

std::string StandardListText::name(int16_t number) {
  if (const int row = StandardGetRow(ctx_, number); row > 0)
    return ctx_.db.StandardIndex.Rows[idx(row)].Name;
  if (!stored_) {
    // Every name in one pass: a search may list thousands of standards beyond the index.
    stored_.emplace();
    Database db(path_, OpenMode::ReadOnly);
    Statement st = db.prepare("SELECT \"Numbers\", \"Names\" FROM \"Standard\"");
    while (st.step()) stored_->emplace(st.columnInt16(0, "Numbers"), Trim(st.columnText(1)));
  }
  const auto it = stored_->find(number);
  return it == stored_->end() ? std::string() : it->second;
}

std::string StandardListText::of(int16_t number) {
  if (const int row = StandardGetRow(ctx_, number); row > 0) return StandardGetString(ctx_, row);
  return FormatText(std::to_string(number), kAlign4) + " " + name(number);
}

void FillFoundList(ListModel& list, std::vector<FoundStandard>& found,
                   std::vector<std::pair<std::string, FoundStandard>> items) {
  // In the list's own order (text, case ignored) first, so that every item is added at the
  // end instead of moving the ones after it.
  std::vector<std::string> keys;
  keys.reserve(items.size());
  for (const auto& item : items) keys.push_back(ToLower(item.first));
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  list.clear();
  found.clear();
  found.reserve(items.size());
  for (std::size_t i : order) {
    const int at = list.addItem(items[i].first, items[i].second.Number);
    found.insert(found.begin() + at, std::move(items[i].second));
  }
}

}  // namespace korvant
