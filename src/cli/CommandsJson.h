// The --json document of korvant-cli: per displayed standard its number, name, summary
// values, per analysed channel the k-ratio and the six correction factors (every number in
// full single precision; null for a refused channel) and the WARNING lines of the log
// written for it. Always valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace korvant {

struct Context;
struct StanFormDisplay;

// text as valid UTF-8: well-formed sequences unchanged, any other byte read as
// Windows-1252 (U+FFFD where that code page has no character).
std::string JsonUtf8(const std::string& text);

class JsonListing {
 public:
  // Add the standard just displayed.
  void add(const Context& ctx, const StanFormDisplay& display);
  // A standard of the listing that could not be calculated, with its message; the document
  // then carries them in "failed": [{"number", "name", "message"}, ...].
  void addFailure(int number, const std::string& name, const std::string& message);
  // The document: {"standards": [...]} and a line break.
  std::string text() const;

 private:
  // The WARNING lines of the log since the previous standard.
  std::vector<std::string> takeWarnings(const Context& ctx);
  std::size_t logTaken_ = 0;
  std::string standards_;
  std::string failed_;
  int count_ = 0;
};

}  // namespace korvant
