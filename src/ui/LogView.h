// The log window: a rich-text box fed only through the log buffer's flushes. Each batch is
// inserted at the end with the log font; keys typed into it go to the disk log.
//
// Drawing is batched once more here: the flushes of a long listing (one every 500
// characters) are queued and inserted together at most every kDrawInterval, because each
// insertion lays out, scrolls and repaints the document, and that, not the listing, was
// most of the time of List All Standards. The text that results is the same as with one
// insertion per flush, trims included. A plain-text box (lines laid out one by one, still
// with the log font's character format) lays out a long listing several times faster than
// a rich-text one.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QPlainTextEdit>
#include <QTimer>

#include "core/Ui.h"

namespace korvant {

class LogView : public QPlainTextEdit, public LogSink {
  Q_OBJECT
 public:
  // Longest time queued text waits before it is drawn (milliseconds).
  static constexpr int kDrawInterval = 150;

  explicit LogView(QWidget* parent = nullptr);

  // LogSink: queued text counts as held, and a trim may reach into it.
  void append(const std::string& batch) override;
  std::size_t length() const override;
  void trimFront(std::size_t n) override;

  // Insert the queued text now (end of a command, printing, reading the text).
  void flushPending();
  // The whole log text, queued text included.
  QString toPlainText();
  // Edit, "Clear &All": the log window empty, nothing queued.
  void clearLog();
  // Insertions into the document so far (each lays out and repaints).
  int draws() const { return draws_; }

  // The character format applied to every batch (IODumpLogFont).
  void setLogFont(const QFont& font) { logFont_ = font; }
  const QFont& logFont() const { return logFont_; }
  void dumpLogFont();

 private:
  std::size_t drawnLength() const;

  QFont logFont_;
  QString pending_;              // flushed but not yet drawn, line ends as "\n"
  std::size_t pendingTrim_ = 0;  // characters to cut from the front before pending_ is drawn
  int draws_ = 0;
  QTimer drawTimer_;
  QElapsedTimer sinceDraw_;
};

}  // namespace korvant
