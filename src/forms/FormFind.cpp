#include "forms/FormFind.h"

#include "app/Context.h"
#include "app/Log.h"
#include "chem/Element.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Hourglass.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "forms/RangeText.h"
#include "search/FindStandards.h"

namespace korvant {

namespace {

constexpr float kLowestPercent = 0.0f;
constexpr float kHighestPercent = 100.0f;

// The number in a box, read as the windows read every number (its leading number, 0 for
// text that does not start with one), as a 32-bit float.
float BoxSingle(const std::string& text) {
  return static_cast<float>(checkFinite(LeadingNumber(text), "the number in a box"));
}

}  // namespace

bool FindLoad(Context& ctx, FormFind& form) {
  return guard(ctx.ui, "FindLoad", [&] {
    form.ComboElementItems.clear();
    for (const ElementEntry& e : ctx.chem.ElementTable) form.ComboElementItems.push_back(e.Symbol);
    form.TextLow = NumStr(kLowestPercent);
    form.TextHigh = NumStr(kHighestPercent);
    if (form.RememberedElement == 0) form.RememberedElement = kFindFirstElement;
    form.ComboElementIndex = form.RememberedElement - 1;
    form.ComboElement = form.ComboElementItems.at(idx(form.ComboElementIndex));
    return true;
  });
}

bool FindStandards(Context& ctx, FormFind& form) {
  return guard(ctx.ui, "FindStandards", [&] {
    const std::string& text = form.ComboElement;
    // Blanks anywhere in the symbol are ignored (" F e" is Fe).
    std::string symbol = text;
    std::erase_if(symbol, [](char c) { return c == ' ' || c == '\t'; });
    const int element = ElementIndex(ctx.chem, symbol);
    if (element == 0) {
      ctx.ui.warning("FindStandards", "Element " + text + " is not a valid element symbol");
      return false;
    }
    form.RememberedElement = element;

    const float low = BoxSingle(form.TextLow);
    const float high = BoxSingle(form.TextHigh);
    if (low < kLowestPercent || low > kHighestPercent) {
      ctx.ui.warning("FindStandards", "Low weight limit of " + NumStr(low) + " is out of range." +
                                          AllowedRange(kLowestPercent, kHighestPercent));
      return false;
    }
    if (high < kLowestPercent || high > kHighestPercent) {
      ctx.ui.warning("FindStandards", "High weight limit of " + NumStr(high) + " is out of range." +
                                          AllowedRange(kLowestPercent, kHighestPercent));
      return false;
    }
    // A low limit above the high one is let through: it finds nothing.
    if (low == high) {
      ctx.ui.warning("FindStandards", "Low weight limit equals high weight limit");
      return false;
    }
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Searching standard database for element " + text + "...");
    Hourglass busy(ctx.ui);
    return StandardFindStandard(ctx, symbol, low, high, form.ListStandards, form.Found,
                                *form.ElementRows);
  });
}

int16_t FoundStandardNumber(const ListModel& list, int index) {
  if (index < 0 || index >= list.count()) return 0;
  const int number = list.entry(index).ItemData;
  return number > 0 ? static_cast<int16_t>(number) : int16_t{0};
}

void CopyListToClipboard(Ui& ui, int mode, const ListModel& list) {
  ui.setClipboardText(list.text(mode == 2));
}

}  // namespace korvant
