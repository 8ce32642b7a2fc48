#include "search/FoundList.h"

#include <algorithm>

#include "core/Format.h"
#include "core/ListModel.h"
#include "core/TextUtil.h"
#include "db/DbState.h"
#include "db/StandardStore.h"

namespace korvant {

StandardListText::StandardListText(const StandardIndexTable& index,
                                   const std::unordered_map<int16_t, std::string>& stored)
    : index_(index), stored_(stored) {
  // StandardGetRow's answer for every number at once (its first row of the number).
  for (int row = 1; row <= index.Count; ++row) indexRows_.emplace(index.Rows[idx(row)].Number, row);
}

std::string StandardListText::name(int16_t number) const {
  if (const auto row = indexRows_.find(number); row != indexRows_.end())
    return index_.Rows[idx(row->second)].Name;
  const auto it = stored_.find(number);
  return it == stored_.end() ? std::string() : it->second;
}

std::string StandardListText::of(int16_t number) const {
  if (const auto row = indexRows_.find(number); row != indexRows_.end())
    return StandardGetString(index_, row->second);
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
