#include "ui/ToolWindows.h"

namespace korvant {

void WireXrayMenus(ToolHost&, ToolWindowRegistry&, const MenuLookup&) {}

}  // namespace korvant
