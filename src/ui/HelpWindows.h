// Help: the HTML manual of the program folder opened in the system browser, F1 in any
// window at that window's section, and the About window.
#pragma once

#include <QDialog>
#include <QObject>
#include <QUrl>
#include <QWidget>
#include <functional>

class QTextBrowser;

namespace korvant {

struct Context;

// Folder of the manual inside the program folder, and its first page.
inline constexpr const char* kManualFolder = "manual";
inline constexpr const char* kManualPage = "index.html";

// The manual's page, at the section of a window when anchor is not empty.
QUrl HelpUrl(const Context& ctx, const QString& anchor);
// Open the manual (at anchor); a warning when the program folder has none. Opening goes
// through HelpOpener, the system's URL handler unless replaced (tests).
bool ShowHelp(Context& ctx, const QString& anchor);
extern std::function<bool(const QUrl&)> HelpOpener;

// The manual in a window of the program's own (FormHELP), for a system whose browser
// cannot be started: the same file, at anchor. One such window; a second call reuses it.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  void showAt(const QUrl& url);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
};
HelpWindow* ShowHelpWindow(Context& ctx, const QString& anchor);

// The section of a window: its "helpContext" property, else its object name (FormMAIN,
// FormGETCMP, ...).
QString HelpAnchor(const QWidget* window);

// F1 anywhere: the manual at the section of the active (modal first) window.
class HelpKeyFilter : public QObject {
 public:
  HelpKeyFilter(Context& ctx, QObject* parent = nullptr) : QObject(parent), ctx_(ctx) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Context& ctx_;
};

// FormABOUT: icon, program name and version, platform line, acknowledgements, disclaimer.
class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  AboutWindow(const Context& ctx, QWidget* parent = nullptr);
  // The centred text's first two lines.
  static QString HeaderText(const Context& ctx);
};

}  // namespace korvant
