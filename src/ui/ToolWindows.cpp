#include "ui/ToolWindows.h"

#include "ui/WindowUtil.h"

namespace korvant {

QWidget* ToolWindowRegistry::show(const QString& key, const std::function<QWidget*()>& make) {
  QPointer<QWidget>& slot = open_[key];
  if (!slot) {
    slot = make();
    if (!slot) return nullptr;
    slot->setAttribute(Qt::WA_DeleteOnClose);
    CenterOnScreen(slot);
  }
  slot->show();
  slot->raise();
  slot->activateWindow();
  return slot;
}

QWidget* ToolWindowRegistry::find(const QString& key) const {
  const auto it = open_.find(key);
  return it == open_.end() ? nullptr : it->second.data();
}

void ToolWindowRegistry::closeAll() {
  for (auto& [key, window] : open_)
    if (window) window->close();
  open_.clear();
}

void WireToolMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu) {
  WireSearchMenus(host, windows, menu);
  WireModalMenus(host, windows, menu);
  WireXrayMenus(host, windows, menu);
  WireMqMenus(host, windows, menu);
  WireEvaluateMenus(host, windows, menu);
}

}  // namespace korvant
