// Toolkit-free model of a list box: entries with a text and an integer item data, an
// optional sort by text, a current entry and an extended multiple selection. The desktop
// list widgets and korvant-cli both draw from it, so the list rules are tested without a
// display. Positions are 0-based like a list box's ListIndex.
#pragma once

#include <string>
#include <vector>

namespace korvant {

struct ListEntry {
  std::string Text;
  int ItemData = 0;
  bool Selected = false;
};

class ListModel {
 public:
  explicit ListModel(bool sorted = true) : sorted_(sorted) {}

  bool sorted() const { return sorted_; }
  void clear();
  // Adds an entry; a sorted list places it by its text (case ignored, after the entries
  // of equal text). Returns its position.
  int addItem(const std::string& text, int itemData);
  void removeItem(int index);

  int count() const { return static_cast<int>(entries_.size()); }
  const ListEntry& entry(int index) const;
  const std::vector<ListEntry>& entries() const { return entries_; }

  // Current entry (the focus of the list box), -1 when none.
  int currentIndex() const { return current_; }
  void setCurrentIndex(int index);

  void setSelected(int index, bool selected);
  void clearSelection();
  int selectedCount() const;
  // Position of the first entry carrying this item data, -1 when none.
  int findItemData(int itemData) const;
  // The texts of every entry (or only of the selected ones), each followed by CR LF, in
  // list order: what a list box puts on the clipboard.
  std::string text(bool selectedOnly) const;

 private:
  void checkIndex(int index) const;

  bool sorted_;
  std::vector<ListEntry> entries_;
  int current_ = -1;
};

}  // namespace korvant
