#include "ui/QtUi.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "ui/FormStatus.h"

namespace korvant {

QtUi::QtUi(QWidget* parent) : parent_(parent) {}
QtUi::~QtUi() {
  delete status_;
}

static QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// A box belongs to the window that raised it: the modal dialog in front, else the active
// window (a tool window), else the main window. Closing the box then returns to that window.
QWidget* QtUi::boxParent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* active = QApplication::activeWindow();
  if (active && active != status_ && !(active->windowFlags() & Qt::Popup)) return active;
  return parent_;
}

QString QtUi::boxTitle() const {
  const QWidget* owner = boxParent();
  if (owner && owner != parent_ && !owner->windowTitle().isEmpty()) return owner->windowTitle();
  if (!commandTitle_.isEmpty()) return commandTitle_;
  return "KORVANT";
}

namespace {

// For support: the procedure that raised a box, in its details.
void AddProcedure(QMessageBox& box, const std::string& procedure) {
  if (!procedure.empty()) box.setDetailedText("Procedure: " + Q(procedure));
}

}  // namespace

void QtUi::messageBox(BoxKind kind, const std::string& title, const std::string& text) {
  QMessageBox::Icon icon = kind == BoxKind::Error     ? QMessageBox::Critical
                           : kind == BoxKind::Warning ? QMessageBox::Warning
                                                      : QMessageBox::Information;
  QMessageBox box(icon, boxTitle(), Q(text), QMessageBox::Ok, boxParent());
  AddProcedure(box, title);
  if (onBox) onBox(title, text);
  box.exec();
}

Answer QtUi::ask(const std::string& title, const std::string& text, Answer defaultButton,
                 bool allowCancel) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (allowCancel) buttons |= QMessageBox::Cancel;
  QMessageBox box(QMessageBox::Question, boxTitle(), Q(text), buttons, boxParent());
  AddProcedure(box, title);
  box.setDefaultButton(defaultButton == Answer::Yes  ? QMessageBox::Yes
                       : defaultButton == Answer::No ? QMessageBox::No
                                                     : QMessageBox::Cancel);
  if (allowCancel) box.setEscapeButton(QMessageBox::Cancel);
  const int r = box.exec();
  if (r == QMessageBox::Yes) return Answer::Yes;
  if (r == QMessageBox::No) return Answer::No;
  return allowCancel ? Answer::Cancel : Answer::No;
}

bool QtUi::confirm(const std::string& title, const std::string& text, bool defaultOk) {
  QMessageBox box(QMessageBox::Question, boxTitle(), Q(text), QMessageBox::Ok | QMessageBox::Cancel,
                  boxParent());
  AddProcedure(box, title);
  box.setDefaultButton(defaultOk ? QMessageBox::Ok : QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

std::optional<std::string> QtUi::inputBox(const std::string& title, const std::string& prompt,
                                          const std::string& defaultText) {
  bool ok = false;
  QString v = QInputDialog::getText(boxParent(), Q(title), Q(prompt), QLineEdit::Normal,
                                    Q(defaultText), &ok);
  if (!ok) return std::nullopt;
  return v.toStdString();
}

QString QtFilterFromPipes(const std::string& filter) {
  const QStringList parts = Q(filter).split('|', Qt::SkipEmptyParts);
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(";", " ");
    if (patterns == "*.*") {
      patterns = "*";
      desc.replace("(*.*)", "(*)");
    }
    // Linux file names are case-sensitive: offer both cases of an extension.
    QStringList pats = patterns.split(' ', Qt::SkipEmptyParts);
    QStringList both;
    for (const QString& p : pats) {
      both << p;
      if (p != p.toLower()) both << p.toLower();
    }
    out << desc.section('(', 0, 0).trimmed() + " (" + both.join(' ') + ")";
  }
  return out.join(";;");
}

std::optional<std::string> QtUi::chooseFile(const FileRequest& r) {
  QFileDialog dialog(boxParent(), Q(r.title), Q(r.startFolder));
  dialog.setNameFilter(QtFilterFromPipes(r.filter));
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (!r.defaultExtension.empty()) dialog.setDefaultSuffix(Q(r.defaultExtension));
  if (r.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  QString name = Q(r.defaultName);
  if (!r.save && !name.isEmpty() && !name.contains('*')) {
    // File names are case-sensitive here: offer the existing file whose name differs from
    // the default only in case (STANDARD.MDB for "standard.mdb").
    const QDir folder(Q(r.startFolder));
    if (!folder.exists(name)) {
      for (const QString& entry : folder.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) name = entry;
    }
  }
  if (!name.isEmpty()) dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

FormStatus* QtUi::statusWindow() {
  if (!status_) status_ = new FormStatus(nullptr);
  return status_;
}

void QtUi::statusShow() {
  statusWindow()->open(statusOnTop_);
}
void QtUi::statusHide() {
  if (status_) status_->hide();
}
void QtUi::statusSetText(const std::string& text) {
  statusWindow()->setMessage(Q(text));
}
void QtUi::pumpEvents() {
  if (sincePump_.isValid() && sincePump_.elapsed() < kPumpInterval) return;
  QApplication::processEvents();
  sincePump_.start();
}
bool QtUi::statusShown() const {
  return status_ && status_->isVisible();
}
bool QtUi::statusCancelled() {
  return status_ && status_->cancelled();
}

void QtUi::setClipboardText(const std::string& text) {
  QClipboard* cb = QGuiApplication::clipboard();
  cb->clear();
  cb->setText(Q(text));
}
std::string QtUi::clipboardText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

void QtUi::setBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyDepth_;
  } else if (busyDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    --busyDepth_;
  }
}

}  // namespace korvant
