// Where an engine sends what a person should see, without knowing who shows it: report
// lines for the log and failures (a box's kind, title and text) for the controller. The
// application's sink forwards both as they come (the log window, the terminal, message
// boxes); a calculation thread or a batch command collects them and decides afterwards.
#pragma once

#include <cstddef>
#include <string>

#include "core/Ui.h"

namespace korvant {

// The log's buffering of report lines, which an engine writing many lines batches to: the
// longest pending text before the log flushes it at once, and the characters cut from the
// front of the log window when it holds more than its buffer size.
inline constexpr std::size_t kLogFlushLength = 500;
inline constexpr std::size_t kLogTrimLength = 4000;

class Report {
 public:
  virtual ~Report() = default;

  // One line of a listing or report (without its line end).
  virtual void line(const std::string& text) = 0;
  // A refusal or fault of the procedure named by title.
  virtual void box(BoxKind kind, const std::string& title, const std::string& text) = 0;

  void information(const std::string& title, const std::string& text) {
    box(BoxKind::Information, title, text);
  }
  void warning(const std::string& title, const std::string& text) {
    box(BoxKind::Warning, title, text);
  }
  void error(const std::string& title, const std::string& text) {
    box(BoxKind::Error, title, text);
  }

  // Long work: its start and end, the text of its progress, and whether the person asked it
  // to stop. A sink without a Status window shows nothing and never cancels.
  virtual void progressBegin() {}
  virtual void progress(const std::string&) {}
  virtual void progressEnd() {}
  virtual bool cancelled() { return false; }
};

// Keeps only the failures, as their boxes would read ("title: text"): the sink of a
// calculation whose caller reports its refusal afterwards (a calculation thread, a side
// calculation), its report lines dropped.
class FailureReport : public Report {
 public:
  void line(const std::string&) override {}
  void box(BoxKind, const std::string& title, const std::string& text) override {
    ++Count;
    Last = title + ": " + text;
  }
  int Count = 0;
  std::string Last;  // the last failure; empty while there was none
};

// Shows the failures in a Ui's message boxes and drops the report lines: the sink of a
// caller without a log (a test, a build tool).
class UiBoxReport : public Report {
 public:
  explicit UiBoxReport(Ui& ui) : ui_(ui) {}
  void line(const std::string&) override {}
  void box(BoxKind kind, const std::string& title, const std::string& text) override {
    if (kind == BoxKind::Information) ui_.information(title, text);
    if (kind == BoxKind::Warning) ui_.warning(title, text);
    if (kind == BoxKind::Error) ui_.error(title, text);
  }

 private:
  Ui& ui_;
};

}  // namespace korvant
