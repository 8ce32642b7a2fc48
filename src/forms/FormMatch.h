// Controller of FormMATCH ("Match Standards"): the unknown composition, the threshold on
// the match vector and the list of the closest standards. The window is modeless and its
// controller lives for the run, so the unknown and the threshold carry over from one
// opening to the next.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ListModel.h"
#include "core/Sample.h"
#include "search/ElementRows.h"
#include "search/FoundList.h"

namespace korvant {

struct Context;
struct FormulaDialog;

inline constexpr const char* kMatchCaption = "Match Standards";
// Threshold of the first opening.
inline constexpr float kMatchDefaultThreshold = 40.0f;

struct FormMatch {
  std::string TextComposition;       // the unknown's composition text (CR LF lines)
  std::string TextMinimumVector;     // the threshold on v
  ListModel ListStandards{true};     // item data: standard number
  std::vector<FoundStandard> Found;  // parallel to ListStandards' entries
  // The Element table between searches (the desktop's windows share one).
  std::shared_ptr<ElementRowsCache> ElementRows = std::make_shared<ElementRowsCache>();
  Sample Unknown;
};

// Shows the weight-percent dialog (FormWEIGHT) modally on its loaded controller and the
// record it fills; returns when the dialog has closed (FormulaSaveWeight or FormulaCancel).
using WeightDialogHook = std::function<void(FormulaDialog&, Sample&)>;

// Before the window is shown: the threshold " 40" when the box holds no value above 0; the
// main list's selected standard (the current entry when it is selected, otherwise the first
// selected one) read as the unknown. False (window not shown) when it cannot be read.
bool MatchLoad(Context& ctx, FormMatch& form);

// "Enter Unknown": the weight-percent dialog. OK makes its record the unknown and shows its
// composition. Cancel leaves the unknown and the box as they were (false).
bool MatchLoadWeight(Context& ctx, FormMatch& form, const WeightDialogHook& dialog);

// "Match Standards": under the status window, the log lines of the search, the refusal of an
// unknown without elements, the threshold from its box, then the search of the database.
bool MatchStandards(Context& ctx, FormMatch& form);

}  // namespace korvant
