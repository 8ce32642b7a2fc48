#include "ui/ToolWindows.h"

namespace korvant {

void WireModalMenus(ToolHost&, ToolWindowRegistry&, const MenuLookup&) {}

}  // namespace korvant
