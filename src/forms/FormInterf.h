// The controller of FormINTERF ("Calculate Nominal Interferences"): the composition (the
// standard selected in the main window or a typed weight-percent string), the position mode,
// the element choice and the four settings; Calculate writes the report to the log.
#pragma once

#include <string>
#include <vector>

#include "core/Sample.h"
#include "interference/Interference.h"

namespace korvant {

struct Context;
struct FormXray;

struct FormInterf {
  bool Open = false;
  std::string Caption = "Calculate Nominal Interferences";
  Sample Working;               // the interference sample
  std::string TextComposition;  // "Selected Sample Composition"
  PositionMode Mode = PositionMode::OnPeak;
  bool AllElements = true;  // "All Elements" (true) or "Selected Element"
  std::vector<std::string> ElementItems;
  int ElementIndex = -1;        // selected position in ElementItems, -1 none
  bool ElementEnabled = false;  // the element box, the spin button, "Load Xray Database"
  bool SpinEnabled = false;
  std::string TextRangeFraction, TextPeakWidth, TextMinimumOverlap, TextPha;
};

// The menu command "&Interferences": "No standards entered in standard database yet" when
// the main list is empty; the selected standard (if any) becomes the interference sample.
bool InterfLoad(Context& ctx, FormInterf& form);

// The four settings shown in their boxes in the general number form.
void InterfShowSettings(const Context& ctx, FormInterf& form);

// "Enter Unknown": formulaRecord is what the weight-percent dialog returned, nullptr when it
// was cancelled (the sample is then reset and nothing else changes).
bool InterfLoadWeight(Context& ctx, FormInterf& form, const Sample* formulaRecord);

// "All Elements" (true) / "Selected Element" (false).
void InterfSetAllElements(FormInterf& form, bool all);

// The spin button: up selects the previous element (wrapping to the last), down the next.
void InterfSpin(FormInterf& form, bool up);

// "Load Xray Database": the X-ray window loaded around the selected element's line (range
// fraction checked first). False when nothing is to be shown.
bool InterfLoadXrayDatabase(Context& ctx, FormInterf& form, FormXray& xray);

// "Calculate": settings checked (warnings titled "InterfSave"), sample prepared, report
// written to the log.
bool InterfSave(Context& ctx, FormInterf& form, std::vector<InterfChannel>* channels = nullptr);

}  // namespace korvant
