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
  // The document: {"standards": [...]} and a line break.
  std::string text() const;

 private:
  std::string standards_;
  int count_ = 0;
};

}  // namespace korvant
