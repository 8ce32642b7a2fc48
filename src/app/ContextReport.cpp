#include "app/Context.h"
#include "app/Log.h"

namespace korvant {

void LogReport::line(const std::string& text) {
  IOWriteLog(ctx_, text);
}

void LogReport::box(BoxKind kind, const std::string& title, const std::string& text) {
  switch (kind) {
    case BoxKind::Information:
      ctx_.ui.information(title, text);
      break;
    case BoxKind::Warning:
      ctx_.ui.warning(title, text);
      break;
    case BoxKind::Error:
      ctx_.ui.error(title, text);
      break;
  }
}

void LogReport::progressBegin() {
  ctx_.ui.statusShow();
}

void LogReport::progress(const std::string& text) {
  ctx_.ui.statusSetText(text);
  ctx_.ui.pumpEvents();
}

void LogReport::progressEnd() {
  ctx_.ui.statusHide();
}

bool LogReport::cancelled() {
  return ctx_.ui.statusCancelled();
}

}  // namespace korvant
