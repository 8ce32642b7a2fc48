#include "ui/HelpWindows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/Context.h"
#include "core/Platform.h"
#include "ui/WindowUtil.h"

namespace korvant {

std::function<bool(const QUrl&)> HelpOpener = [](const QUrl& url) {
  return QDesktopServices::openUrl(url);
};

static QString ManualPath(const Context& ctx) {
  return QDir(QString::fromStdString(ctx.app.ProgramPath))
      .absoluteFilePath(QString(kManualFolder) + "/" + kManualPage);
}

QUrl HelpUrl(const Context& ctx, const QString& anchor) {
  QUrl url = QUrl::fromLocalFile(ManualPath(ctx));
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}

bool ShowHelp(Context& ctx, const QString& anchor) {
  const QString path = ManualPath(ctx);
  if (!QFileInfo::exists(path)) {
    ctx.ui.warning("Help", "The help file " + path.toStdString() + " was not found");
    return false;
  }
  // Without a browser that opens it, the same manual in a window of our own.
  if (!HelpOpener(HelpUrl(ctx, anchor))) ShowHelpWindow(ctx, anchor);
  return true;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("FormHELP");
  setWindowTitle("KORVANT Help");
  setAttribute(Qt::WA_DeleteOnClose);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  browser_->setOpenExternalLinks(true);
  auto* back = new QPushButton("&Back", this);
  auto* contents = new QPushButton("&Contents", this);
  auto* close = new QPushButton("C&lose", this);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(contents, &QPushButton::clicked, this, [this] { browser_->scrollToAnchor("contents"); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back);
  buttons->addWidget(contents);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_, 1);
  layout->addLayout(buttons);
  resize(860, 680);
}

void HelpWindow::showAt(const QUrl& url) {
  browser_->setSource(url);
  if (!url.fragment().isEmpty()) browser_->scrollToAnchor(url.fragment());
}

HelpWindow* ShowHelpWindow(Context& ctx, const QString& anchor) {
  static QPointer<HelpWindow> window;
  if (!window) {
    window = new HelpWindow(QApplication::activeWindow());
    CenterOnScreen(window);
  }
  window->showAt(HelpUrl(ctx, anchor));
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

QString HelpAnchor(const QWidget* window) {
  if (!window) return {};
  const QVariant context = window->property("helpContext");
  return context.isValid() ? context.toString() : window->objectName();
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
    if (window) {
      ShowHelp(ctx_, HelpAnchor(window));
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

QString AboutWindow::HeaderText(const Context& ctx) {
  return QString("Program %1 v. %2\n%3 for %4 (Qt %5)")
      .arg(QString::fromStdString(ctx.app.ExecutableName), KORVANT_VERSION, kPlatformBits,
           kPlatformName, qVersion());
}

AboutWindow::AboutWindow(const Context& ctx, QWidget* parent) : QDialog(parent) {
  setObjectName("FormABOUT");
  setWindowTitle("About KORVANT");
  // No close box: the OK button closes the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetProgramIcon(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(windowIcon().pixmap(64, 64));
  icon->setAlignment(Qt::AlignTop);
  auto* text = new QLabel(HeaderText(ctx) +
                              "\n\nA compositional database of reference standards for "
                              "electron-probe microanalysis, with ZAF and phi(rho z) matrix "
                              "corrections.\n\nPhysical data: xraylib (Schoonjans et al. 2011), "
                              "Henke et al. (1993), Elam et al. (2002), Chantler (2005), "
                              "Heinrich (1986), Bearden (1967).\n\nSupport: see the manual "
                              "(Help, Help on KORVANT).",
                          this);
  text->setObjectName("LabelAbout");
  text->setAlignment(Qt::AlignHCenter);
  text->setWordWrap(true);
  text->setMinimumWidth(QFontMetrics(text->font()).horizontalAdvance(QString(56, 'n')));
  auto* disclaimer = new QLabel(
      "This program is provided as is, without warranty of any kind. Check every result "
      "that a decision depends on against measurements on known standards.",
      this);
  disclaimer->setObjectName("LabelDisclaimer");
  disclaimer->setWordWrap(true);
  disclaimer->setFrameShape(QFrame::StyledPanel);
  disclaimer->setMargin(6);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addWidget(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(disclaimer);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace korvant
