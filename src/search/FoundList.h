// What the searches share: the reading of the database file, and what the search windows
// list about a found standard: its list string ("@@@@" number, a
// blank, the name) as the main list shows it, from the standard index or, for a standard
// the index does not hold (the index keeps the first 1000 standards of a larger database),
// from the database's Standard table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvant {

struct Context;
class Database;
class ListModel;

// Run on each read-only connection of a search: the file is read through a memory mapping,
// about a third less time for a pass over the Element table than reads into the page cache.
inline constexpr const char* kSearchReadByMapping = "PRAGMA mmap_size = 268435456";

// A standard found by a search: its number, name and the value it was found by (the
// element's weight percent, or the match vector v).
struct FoundStandard {
  int16_t Number = 0;
  std::string Name;
  float Value = 0.0f;
};

class StandardListText {
 public:
  // path: the database the standards were found in (read once, when a standard is missing
  // from the index).
  StandardListText(const Context& ctx, std::string path);

  std::string name(int16_t number);
  // The main list's text: the number right-aligned in four, a blank, the name.
  std::string of(int16_t number);

 private:
  const Context& ctx_;
  std::string path_;
  std::optional<std::unordered_map<int16_t, std::string>> stored_;
};

// Fill the sorted list with the texts, item data the standards' numbers, and found with the
// standards parallel to the list's entries. Items of equal text keep their order.
void FillFoundList(ListModel& list, std::vector<FoundStandard>& found,
                   std::vector<std::pair<std::string, FoundStandard>> items);

}  // namespace korvant
