#include "ui/LogView.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>

namespace korvant {

LogView::LogView(QWidget* parent) : QTextEdit(parent) {
  setObjectName("TextLog");
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::NoWrap);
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

}  // namespace korvant
