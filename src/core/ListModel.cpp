#include "core/ListModel.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace korvant {

namespace {

// The number a text starts with after blanks (the standard number of a "%4d name" entry)
// and where the rest begins; no value when it does not start with a digit.
std::optional<long long> LeadingNumber(const std::string& text, std::size_t& rest) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(text[at])))
    return std::nullopt;
  long long value = 0;
  for (int digits = 0;
       at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 18;
       ++at, ++digits)
    value = value * 10 + (text[at] - '0');
  rest = at;
  return value;
}

bool LessTextNoCase(const std::string& a, std::size_t fromA, const std::string& b,
                    std::size_t fromB) {
  return std::lexicographical_compare(
      a.begin() + static_cast<std::ptrdiff_t>(fromA), a.end(),
      b.begin() + static_cast<std::ptrdiff_t>(fromB), b.end(),
      [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

// The order of a sorted list box: texts compared without regard to case, except that texts
// starting with a number (the standards lists, numbers padded to four places) are ordered
// by that number first, so that 10000 and above follow 9999 rather than 999.
bool lessNoCase(const std::string& a, const std::string& b) {
  std::size_t restA = 0, restB = 0;
  const std::optional<long long> na = LeadingNumber(a, restA), nb = LeadingNumber(b, restB);
  if (na && nb) {
    if (*na != *nb) return *na < *nb;
    return LessTextNoCase(a, restA, b, restB);
  }
  return LessTextNoCase(a, 0, b, 0);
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

std::string ListModel::text(bool selectedOnly) const {
  std::string lines;
  for (const ListEntry& e : entries_)
    if (!selectedOnly || e.Selected) lines += e.Text + "\r\n";
  return lines;
}

void ListModel::checkIndex(int index) const {
  if (index < 0 || index >= count())
    throw std::out_of_range("Invalid list index " + std::to_string(index));
}

}  // namespace korvant
