// Receivers of the flushed log text for front ends without a log widget.
#pragma once

#include <algorithm>
#include <iosfwd>
#include <string>

#include "core/Ui.h"

namespace korvant {

// Keeps the log window's text in memory (headless runs and tests).
class StringLogSink : public LogSink {
 public:
  void append(const std::string& batch) override { text_ += batch; }
  std::size_t length() const override { return text_.size(); }
  void trimFront(std::size_t n) override { text_.erase(0, n); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Writes every batch to a stream as a text window shows it: each CR LF becomes one line
// break ("\n"). Text already written cannot be taken back, so the front trim only lowers
// the count of characters held.
class StreamLogSink : public LogSink {
 public:
  explicit StreamLogSink(std::ostream& out) : out_(out) {}
  void append(const std::string& batch) override;
  std::size_t length() const override { return held_; }
  void trimFront(std::size_t n) override { held_ -= std::min(n, held_); }

 private:
  std::ostream& out_;
  std::size_t held_ = 0;
  bool pendingCR_ = false;  // a batch ended on CR: its LF may start the next one
};

}  // namespace korvant
