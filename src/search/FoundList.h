// What the search windows list about a found standard: its list string ("@@@@" number, a
// blank, the name) as the main list shows it, from the standard index or, for a standard
// the index does not hold (the index keeps the first 1000 standards of a larger database),
// from the database's Standard table.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvant {

struct StandardIndexTable;
class Database;
class ListModel;

// A standard found by a search: its number, name and the value it was found by (the
// element's weight percent, or the match vector v).
struct FoundStandard {
  int16_t Number = 0;
  std::string Name;
  float Value = 0.0f;
};

class StandardListText {
 public:
  // stored: every standard's name as the database holds it.
  StandardListText(const StandardIndexTable& index,
                   const std::unordered_map<int16_t, std::string>& stored);

  std::string name(int16_t number) const;
  // The main list's text: the number right-aligned in four, a blank, the name.
  std::string of(int16_t number) const;

 private:
  const StandardIndexTable& index_;
  const std::unordered_map<int16_t, std::string>& stored_;
  std::unordered_map<int16_t, int> indexRows_;  // number -> first row of the index
};

// Fill the sorted list with the texts, item data the standards' numbers, and found with the
// standards parallel to the list's entries. Items of equal text keep their order.
void FillFoundList(ListModel& list, std::vector<FoundStandard>& found,
                   std::vector<std::pair<std::string, FoundStandard>> items);

}  // namespace korvant
