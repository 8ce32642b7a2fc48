#include "ui/LogView.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

namespace korvant {

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("TextLog");
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);
  // The log is the record of what was calculated: it can be selected, copied and printed,
  // never typed into; Tab moves on to the next control.
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTabChangesFocus(true);
  // The platform's fixed-pitch font until the configuration names another.
  logFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  logFont_.setPointSize(10);
  logFont_.setStyleHint(QFont::TypeWriter);
  logFont_.setFixedPitch(true);
  logFont_.setBold(true);
  drawTimer_.setSingleShot(true);
  connect(&drawTimer_, &QTimer::timeout, this, [this] { flushPending(); });
  sinceDraw_.start();
}

void LogView::dumpLogFont() {
  QTextCursor c = textCursor();
  c.movePosition(QTextCursor::End);
  c.clearSelection();
  setTextCursor(c);
  QTextCharFormat fmt;
  fmt.setFont(logFont_);
  setCurrentCharFormat(fmt);
}

void LogView::append(const std::string& batch) {
  // The log text ends its lines with CR LF; the document keeps one paragraph break each.
  QString text = QString::fromStdString(batch);
  text.replace("\r\n", "\n");
  pending_ += text;
  if (drawTimer_.isActive()) return;
  const qint64 waited = sinceDraw_.elapsed();
  drawTimer_.start(waited >= kDrawInterval ? 0 : static_cast<int>(kDrawInterval - waited));
}

void LogView::flushPending() {
  drawTimer_.stop();
  sinceDraw_.restart();
  if (pendingTrim_ > 0) {
    const std::size_t fromDocument = std::min(pendingTrim_, drawnLength());
    if (fromDocument > 0) {
      QTextCursor c(document());
      c.movePosition(QTextCursor::Start);
      c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, static_cast<int>(fromDocument));
      c.removeSelectedText();
    }
    pending_.remove(0, static_cast<qsizetype>(pendingTrim_ - fromDocument));
    pendingTrim_ = 0;
  }
  if (pending_.isEmpty()) return;
  ++draws_;
  dumpLogFont();
  textCursor().insertText(pending_);
  pending_.clear();
  dumpLogFont();
  // The newest line in view, from its first column: a long line inserted before the caret
  // would otherwise leave the view scrolled to its right end.
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  horizontalScrollBar()->setValue(0);
}

QString LogView::toPlainText() {
  flushPending();
  return QPlainTextEdit::toPlainText();
}

void LogView::clearLog() {
  drawTimer_.stop();
  pending_.clear();
  pendingTrim_ = 0;
  clear();
}

std::size_t LogView::drawnLength() const {
  const int n = document()->characterCount() - 1;  // the document's final separator
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t LogView::length() const {
  return drawnLength() + static_cast<std::size_t>(pending_.size()) - pendingTrim_;
}

void LogView::trimFront(std::size_t n) {
  pendingTrim_ += std::min(n, length());
  if (!drawTimer_.isActive()) drawTimer_.start(0);
}

}  // namespace korvant
