// The lines of a text file read whole: CR LF, LF or a lone CR end a line; a last line without
// a line end counts. Header-only, so that the build tools share it without the core library.
#pragma once

#include <string>
#include <vector>

namespace korvant {

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace korvant
