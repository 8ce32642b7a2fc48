// Controller of FormFIND ("Find Standards"): the standards holding an element within a
// weight-percent range. The window is modeless; its controller lives for the run. The list
// helpers at the end serve the Match window too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ListModel.h"
#include "search/ElementRows.h"
#include "search/FoundList.h"

namespace korvant {

struct Context;
class Ui;

inline constexpr const char* kFindCaption = "Find Standards";
// Iron: the element of the first opening.
inline constexpr int kFindFirstElement = 26;

struct FormFind {
  std::vector<std::string> ComboElementItems;  // the 100 symbols in table order
  std::string ComboElement;                    // the element box's text
  int ComboElementIndex = -1;                  // its selected entry (0-based), -1 none
  std::string TextLow;
  std::string TextHigh;
  ListModel ListStandards{true};     // item data: standard number
  std::vector<FoundStandard> Found;  // parallel to ListStandards' entries
  // The Element table between searches (the desktop's windows share one).
  std::shared_ptr<ElementRowsCache> ElementRows = std::make_shared<ElementRowsCache>();
  // ElementTable index of the last element searched, kept for the run (the controller lives
  // as long as the program does); 0 until the first opening takes iron.
  int RememberedElement = 0;
};

// Before the window is shown: the element list, limits " 0" and " 100", the remembered
// element (iron the first time) selected.
bool FindLoad(Context& ctx, FormFind& form);

// "Find Standards": checks the element and the limits (warnings "FindStandards"), writes
// the search line to the log and fills ListStandards (StandardFindStandard).
bool FindStandards(Context& ctx, FormFind& form);

// The standard number of a list item to list in the log, 0 when there is none to list
// (no such item, or its item data is not above 0).
int16_t FoundStandardNumber(const ListModel& list, int index);

// The list to the clipboard: mode 1 every item, mode 2 the selected ones, each item's text
// followed by CR LF, in list order.
void CopyListToClipboard(Ui& ui, int mode, const ListModel& list);

}  // namespace korvant
