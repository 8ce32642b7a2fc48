#include "ui/LogView.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

namespace korvant {

LogView::LogView(QWidget* parent) : QTextEdit(parent) {
  setObjectName("TextLog");
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setUndoRedoEnabled(false);
  logFont_ = QFont("Courier New", 10);
  logFont_.setStyleHint(QFont::TypeWriter);
  logFont_.setFixedPitch(true);
  logFont_.setBold(true);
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
  dumpLogFont();
  // The log text ends its lines with CR LF; the document keeps one paragraph break each.
  QString text = QString::fromStdString(batch);
  text.replace("\r\n", "\n");
  textCursor().insertText(text);
  dumpLogFont();
  // The newest line in view, from its first column: a long line inserted before the caret
  // would otherwise leave the view scrolled to its right end.
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  horizontalScrollBar()->setValue(0);
}

std::size_t LogView::length() const {
  const int n = document()->characterCount() - 1;  // the document's final separator
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void LogView::trimFront(std::size_t n) {
  QTextCursor c(document());
  c.movePosition(QTextCursor::Start);
  c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, static_cast<int>(n));
  c.removeSelectedText();
}

void LogView::keyPressEvent(QKeyEvent* event) {
  const QString t = event->text();
  if (onKeyTyped && !t.isEmpty()) {
    for (QChar ch : t) onKeyTyped(ch == '\n' ? 13 : ch.unicode());
  }
  QTextEdit::keyPressEvent(event);
}

}  // namespace korvant
