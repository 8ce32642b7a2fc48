#include "xray/XraySymbols.h"

#include "core/TextUtil.h"

namespace korvant {

int XrayLineIndex(const std::string& symbol) {
  const std::string key = ToLower(Trim(symbol));
  for (int i = 1; i <= MaxRay; ++i)
    if (key == kXrayLineNames[i - 1]) return i;
  return 0;
}

}  // namespace korvant
