// The one way the core talks to a person. The desktop implements it with Qt,
// korvant-cli on the terminal, the tests with a scripted double.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace korvant {

enum class BoxKind { Information, Warning, Error };
enum class Answer { Yes, No, Cancel };

// A common file dialog request. The filter uses the "Description (*.EXT)|*.EXT|..." form
// of the program's texts; front ends translate it to their own syntax.
struct FileRequest {
  bool save = false;             // save dialog (true) or open dialog (false)
  bool overwritePrompt = false;  // save: ask before replacing an existing file
  bool mustExist = false;        // open: the chosen file must exist
  std::string filter;
  std::string title;
  std::string startFolder;
  std::string defaultName;
  std::string defaultExtension;  // without the point, e.g. "DAT"
};

class Ui {
 public:
  virtual ~Ui() = default;

  virtual void messageBox(BoxKind kind, const std::string& title, const std::string& text) = 0;
  void information(const std::string& title, const std::string& text) {
    showBox(BoxKind::Information, title, text);
  }
  void warning(const std::string& title, const std::string& text) {
    showBox(BoxKind::Warning, title, text);
  }
  void error(const std::string& title, const std::string& text) {
    showBox(BoxKind::Error, title, text);
  }

  // The boxes shown so far through information, warning and error, and the last one as
  // "title: text": a command that goes on after a refused step (List All after a standard
  // that cannot be calculated) names that refusal again in its summary.
  int boxesShown() const { return boxesShown_; }
  const std::string& lastBox() const { return lastBox_; }

  // While a batch command runs, the boxes raised by its items go to the batch's collecting
  // sink instead of a box each (they still count in boxesShown and lastBox). Returns the
  // diversion replaced, which the batch puts back at its end; an empty one shows boxes.
  using BoxDiversion = std::function<void(BoxKind, const std::string&, const std::string&)>;
  BoxDiversion divertBoxes(BoxDiversion to) {
    diversion_.swap(to);
    return to;
  }

  // Yes/No/Cancel question (Yes/No only when allowCancel is false); defaultButton is the
  // preselected answer.
  virtual Answer ask(const std::string& title, const std::string& text, Answer defaultButton,
                     bool allowCancel = true) = 0;

  // Input box: the typed text, or nullopt when cancelled.
  virtual std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                              const std::string& defaultText) = 0;

  // Open / save file choice: the full path, or nullopt when cancelled.
  virtual std::optional<std::string> chooseFile(const FileRequest& request) = 0;

  // Status window of long operations. Showing it clears the cancelled state.
  virtual void statusShow() = 0;
  virtual void statusHide() = 0;
  virtual void statusSetText(const std::string& text) = 0;
  virtual void pumpEvents() = 0;
  virtual bool statusCancelled() = 0;

  virtual void setClipboardText(const std::string& text) = 0;
  virtual std::string clipboardText() = 0;
  virtual void setBusy(bool busy) = 0;

  // An OK/Cancel question; defaultOk preselects OK, otherwise Cancel. True for OK. A front
  // end without its own OK/Cancel box asks Yes (OK) / No (Cancel).
  virtual bool confirm(const std::string& title, const std::string& text, bool defaultOk) {
    return ask(title, text, defaultOk ? Answer::Yes : Answer::No, false) == Answer::Yes;
  }

 private:
  void showBox(BoxKind kind, const std::string& title, const std::string& text) {
    ++boxesShown_;
    lastBox_ = title + ": " + text;
    if (diversion_)
      diversion_(kind, title, text);
    else
      messageBox(kind, title, text);
  }
  int boxesShown_ = 0;
  std::string lastBox_;
  BoxDiversion diversion_;
};

// Receiver of flushed log batches: the desktop's log widget, standard output in the CLI.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void append(const std::string& batch) = 0;
  // Characters currently held (for the front trim of the log window).
  virtual std::size_t length() const = 0;
  // Remove the first n characters.
  virtual void trimFront(std::size_t n) = 0;
};

// A front end without windows (the command line, calculation threads, build tools): no
// Status window to serve and nothing to pump or cancel, a clipboard of its own, no busy
// cursor.
class WindowlessUi : public Ui {
 public:
  void statusShow() override {}
  void statusHide() override {}
  void statusSetText(const std::string&) override {}
  void pumpEvents() override {}
  bool statusCancelled() override { return false; }
  void setClipboardText(const std::string& text) override { clipboard_ = text; }
  std::string clipboardText() override { return clipboard_; }
  void setBusy(bool) override {}

 private:
  std::string clipboard_;
};

}  // namespace korvant
