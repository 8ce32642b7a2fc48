#include "app/LogSinks.h"

#include <ostream>

namespace korvant {

void StreamLogSink::append(const std::string& batch) {
  std::string out;
  out.reserve(batch.size());
  for (char c : batch) {
    if (pendingCR_) {
      pendingCR_ = false;
      if (c == '\n') {
        out += '\n';
        continue;
      }
      out += '\r';
    }
    if (c == '\r')
      pendingCR_ = true;
    else
      out += c;
  }
  out_ << out;
  out_.flush();
  held_ += batch.size();
}

}  // namespace korvant
