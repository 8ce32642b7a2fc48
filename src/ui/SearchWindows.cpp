#include "ui/ToolWindows.h"

namespace korvant {

void WireSearchMenus(ToolHost&, ToolWindowRegistry&, const MenuLookup&) {}

}  // namespace korvant
