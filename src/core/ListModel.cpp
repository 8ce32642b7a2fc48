#include "core/ListModel.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace korvant {

namespace {

// The order of a sorted list box: texts compared without regard to case.
bool lessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

}  // namespace

void ListModel::clear() {
  entries_.clear();
  current_ = -1;
}

int ListModel::addItem(const std::string& text, int itemData) {
  auto pos = entries_.end();
  if (sorted_)
    pos = std::upper_bound(
        entries_.begin(), entries_.end(), text,
        [](const std::string& t, const ListEntry& e) { return lessNoCase(t, e.Text); });
  const int index = static_cast<int>(pos - entries_.begin());
  entries_.insert(pos, ListEntry{text, itemData, false});
  if (current_ >= index) ++current_;
  return index;
}

void ListModel::removeItem(int index) {
  checkIndex(index);
  entries_.erase(entries_.begin() + index);
  if (current_ == index)
    current_ = -1;
  else if (current_ > index)
    --current_;
}

const ListEntry& ListModel::entry(int index) const {
  checkIndex(index);
  return entries_[static_cast<std::size_t>(index)];
}

void ListModel::setCurrentIndex(int index) {
  if (index != -1) checkIndex(index);
  current_ = index;
}

void ListModel::setSelected(int index, bool selected) {
  checkIndex(index);
  entries_[static_cast<std::size_t>(index)].Selected = selected;
}

void ListModel::clearSelection() {
  for (auto& e : entries_) e.Selected = false;
}

int ListModel::selectedCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const ListEntry& e) { return e.Selected; }));
}

int ListModel::findItemData(int itemData) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].ItemData == itemData) return static_cast<int>(i);
  return -1;
}

void ListModel::checkIndex(int index) const {
  if (index < 0 || index >= count())
    throw std::out_of_range("Invalid list index " + std::to_string(index));
}

}  // namespace korvant
