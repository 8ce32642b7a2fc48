// Modeless tool windows (Find, Match, Modal Analysis, X-ray database, Interferences, ...):
// opened from the main window's menus, one of each kind at a time, working on the main
// window through ToolHost, and closed with it.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QAction;

namespace korvant {

struct Context;
struct MainWindowState;
struct Sample;

// What a tool window may ask of the main window.
class ToolHost {
 public:
  virtual ~ToolHost() = default;
  virtual Context& context() = 0;
  virtual QWidget* mainWindow() = 0;
  // Lists the standard in the log as a double-click in the main list does (selection,
  // calculation, summary boxes, pending log text flushed).
  virtual void listStandard(int16_t number) = 0;
  // Makes the standard the selected and current one of the main list, scrolled into view.
  virtual void selectStandard(int16_t number) = 0;
  // Copies the main list's selection as the analyst left it into the list model (what the
  // main window does before each of its own commands).
  virtual void pullSelection() = 0;
  // Writes the pending log text to the log window now.
  virtual void flushLog() = 0;
  // The standard on display in the main window (its last listing), or null.
  virtual const Sample* standardOnDisplay() { return nullptr; }
  // Runs body on the main window's state as one of its commands (a composition listed as
  // the main window lists it), then flushes the log and redraws the main window.
  virtual void withMainState(const std::function<void(MainWindowState&)>& body) { (void)body; }
};

// The open tool windows by key. show() raises the open one of that key or makes one with
// make(), at the size the last one of that key had when it closed (clipped to the screen);
// closeAll() closes every one (the main window is closing).
class ToolWindowRegistry {
 public:
  ToolWindowRegistry();
  QWidget* show(const QString& key, const std::function<QWidget*()>& make);
  QWidget* find(const QString& key) const;
  void closeAll();

 private:
  std::map<QString, QPointer<QWidget>> open_;
  // Shared with the windows, which write their size into it as they close.
  std::shared_ptr<std::map<QString, QSize>> sizes_;
};

// The menu item of a caption path ("Options/&Find"), or null.
using MenuLookup = std::function<QAction*(const QString& path)>;

// Connects the tool windows' menu items. One function per window family, each in the file
// of its windows; WireToolMenus calls them all.
void WireToolMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu);
void WireSearchMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu);
void WireModalMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu);
void WireXrayMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu);
void WireMqMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu);
void WireEvaluateMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu);

}  // namespace korvant
