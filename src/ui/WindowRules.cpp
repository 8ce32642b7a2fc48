#include "ui/WindowRules.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "ui/WindowUtil.h"

namespace korvant {

namespace {

// A window of its own (the main window, a tool window, a dialog), not a menu, tooltip or
// combo-box list.
bool IsFramedWindow(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

}  // namespace

WindowRulesFilter::WindowRulesFilter(QWidget* mainWindow, std::function<bool()> cancelWork,
                                     QObject* parent)
    : QObject(parent), main_(mainWindow), cancelWork_(std::move(cancelWork)) {}

bool WindowRulesFilter::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (event->type() == QEvent::Show && IsFramedWindow(widget)) {
    ClipToScreen(widget);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
  // Long work first: Escape stops it whichever window has the focus.
  if (cancelWork_ && cancelWork_()) return true;
  QWidget* window = widget->window();
  if (!window || window == main_ || !IsFramedWindow(window)) return false;
  // A dialog rejects itself on Escape (and asks first where its own rules say so).
  if (qobject_cast<QDialog*>(window)) return false;
  window->close();
  return true;
}

}  // namespace korvant
