// Reading of the configuration file QUELLMRK.INI into the process-wide settings, and the
// list splitters used for its comma-separated values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/Array1.h"
#include "core/Failure.h"
#include "core/PrivateProfile.h"
#include "core/Ui.h"

namespace korvant {

struct Context;

// The default of LogWindowBufferSize. The figure for the Windows NT family applies to
// every platform this program is built for.
inline constexpr int32_t kDefaultLogWindowBufferSize = 512000;
// The default external text viewer (the desktop's opener of text files).
inline constexpr const char* kDefaultFileViewer = "xdg-open";

// Read every key of QUELLMRK.INI in the program folder. An out-of-range value warns with
// its message and the file's path and takes its default; false (the program ends) for a
// missing file, a bad LogWindowInterval or UserDataDirectory and the listed hardware keys.
bool InitINI(Context& ctx);

// The comma-separated pieces of text, at most count of them (a last piece without a
// trailing comma counts, an empty piece after a final comma does not). Warns "Empty
// string" or "Array count is less than one" under procName and gives nullopt.
std::optional<std::vector<std::string>> InitSplitList(Ui& ui, const char* procName,
                                                      const std::string& text, int count);

// Fill entries 1, 2, ... of array with the leading numbers of the pieces of text.
template <std::size_t N>
bool InitParseStringToReal(Ui& ui, const std::string& text, int count, Array1<float, N>& array) {
  return guard(ui, "InitParseStringToReal", [&] {
    auto pieces = InitSplitList(ui, "InitParseStringToReal", text, count);
    if (!pieces) return false;
    for (std::size_t i = 0; i < pieces->size(); ++i)
      array[i + 1] = static_cast<float>(LeadingNumber((*pieces)[i]));
    return true;
  });
}

// Fill entries 1, 2, ... of array with the pieces of text, unchanged.
template <std::size_t N>
bool InitParseStringToString(Ui& ui, const std::string& text, int count,
                             Array1<std::string, N>& array) {
  return guard(ui, "InitParseStringToString", [&] {
    auto pieces = InitSplitList(ui, "InitParseStringToString", text, count);
    if (!pieces) return false;
    for (std::size_t i = 0; i < pieces->size(); ++i) array[i + 1] = (*pieces)[i];
    return true;
  });
}

}  // namespace korvant
