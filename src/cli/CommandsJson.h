// The --json document of korvant-cli: per displayed standard its number, name, summary
// values and, per analysed channel, the k-ratio and the six correction factors, every
// number in full single precision.
#pragma once

#include <string>

namespace korvant {

struct Context;
struct StanFormDisplay;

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
  std::string standards_;
  std::string failed_;
  int count_ = 0;
};

}  // namespace korvant
