#include "ui/ToolWindows.h"

#include <QEvent>

#include "ui/WindowUtil.h"

namespace korvant {

namespace {

// Writes its window's size into the registry's record as the window hides (closes).
class SizeKeeper : public QObject {
 public:
  SizeKeeper(QWidget* window, QString key, std::shared_ptr<std::map<QString, QSize>> sizes)
      : QObject(window), key_(std::move(key)), sizes_(std::move(sizes)) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched == parent())
      (*sizes_)[key_] = static_cast<QWidget*>(watched)->size();
    return false;
  }

 private:
  QString key_;
  std::shared_ptr<std::map<QString, QSize>> sizes_;
};

}  // namespace

ToolWindowRegistry::ToolWindowRegistry() : sizes_(std::make_shared<std::map<QString, QSize>>()) {}

QWidget* ToolWindowRegistry::show(const QString& key, const std::function<QWidget*()>& make) {
  QPointer<QWidget>& slot = open_[key];
  if (!slot) {
    slot = make();
    if (!slot) return nullptr;
    slot->setAttribute(Qt::WA_DeleteOnClose);
    if (const auto kept = sizes_->find(key); kept != sizes_->end()) slot->resize(kept->second);
    new SizeKeeper(slot, key, sizes_);
    ClipToScreen(slot);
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
