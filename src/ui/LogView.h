// The log window: a rich-text box fed only through the log buffer's flushes. Each batch is
// inserted at the end with the log font; keys typed into it go to the disk log.
#pragma once

#include <QFont>
#include <QTextEdit>
#include <functional>

#include "core/Ui.h"

namespace korvant {

class LogView : public QTextEdit, public LogSink {
  Q_OBJECT
 public:
  explicit LogView(QWidget* parent = nullptr);

  // LogSink
  void append(const std::string& batch) override;
  std::size_t length() const override;
  void trimFront(std::size_t n) override;

  // The character format applied to every batch (IODumpLogFont).
  void setLogFont(const QFont& font) { logFont_ = font; }
  const QFont& logFont() const { return logFont_; }
  void dumpLogFont();

 private:
  QFont logFont_;
};

}  // namespace korvant
