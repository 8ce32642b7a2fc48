// The Xray menu (line database window and reference tables) and Options > Interferences.
#include <QAction>
#include <QApplication>
#include <QListWidget>

#include "app/Context.h"
#include "app/Log.h"
#include "forms/FormInterf.h"
#include "forms/FormXray.h"
#include "forms/XrayTables.h"
#include "ui/InterfWindow.h"
#include "ui/ToolWindows.h"
#include "ui/XrayWindow.h"

namespace korvant {

namespace {

constexpr const char* kXrayKey = "FormXRAY";
constexpr const char* kInterfKey = "FormINTERF";

void Connect(const MenuLookup& menu, const char* path, const std::function<void()>& run) {
  if (QAction* a = menu(path)) QObject::connect(a, &QAction::triggered, a, run);
}

}  // namespace

void WireXrayMenus(ToolHost& host, ToolWindowRegistry& windows, const MenuLookup& menu) {
  Connect(menu, "Xray/&Xray Database", [&host, &windows] {
    windows.show(kXrayKey, [&host]() -> QWidget* {
      FormXray form;
      if (!XrayGetDatabase(host.context(), form)) return nullptr;
      return new XrayWindow(host.context(), form, host.mainWindow());
    });
  });
  const std::pair<const char*, XrayTable> tables[] = {
      {"Xray/&Emission Table", XrayTable::Emission},
      {"Xray/E&dge Table", XrayTable::Edge},
      {"Xray/&Fluorescent Yield Table", XrayTable::FluorescentYield},
      {"Xray/&MAC Table", XrayTable::Mac}};
  for (const auto& [path, table] : tables) {
    const XrayTable t = table;
    Connect(menu, path, [&host, t] {
      XrayGetTable(host.context(), t);
      host.flushLog();
    });
  }
  Connect(menu, "Options/&Interferences", [&host, &windows] {
    windows.show(kInterfKey, [&host, &windows]() -> QWidget* {
      host.pullSelection();
      FormInterf form;
      if (!InterfLoad(host.context(), form)) return nullptr;
      return new InterfWindow(
          host.context(), form,
          [&host, &windows] {
            host.flushLog();
            if (auto* xray = qobject_cast<XrayWindow*>(windows.find(kXrayKey)))
              xray->reloadFromSettings();
          },
          host.mainWindow());
    });
  });
}

}  // namespace korvant
