// What every window of the desktop does alike, in one application-wide event filter that
// the main window installs: a window shown fits the visible screen (ClipToScreen), and
// Escape cancels the running work while the Status window is up, else closes the tool
// window or dialog in front (never the main window).
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace korvant {

class WindowRulesFilter : public QObject {
 public:
  // cancelWork: cancels the long work running now; false when none runs.
  WindowRulesFilter(QWidget* mainWindow, std::function<bool()> cancelWork, QObject* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> main_;
  std::function<bool()> cancelWork_;
};

}  // namespace korvant
