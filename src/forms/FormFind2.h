// Controller of FormFIND2 ("Find Standard"): while the analyst types, the main list's first
// standard whose name contains the text is selected. The window is modeless.
#pragma once

#include <cstdint>
#include <string>

namespace korvant {

struct Context;

inline constexpr const char* kFind2Caption = "Find Standard";

struct FormFind2 {
  std::string TextStandardString;
};

// A change of the name box: the whole text through StandardFindString. The number of the
// standard now selected in the main list, 0 when nothing matched (selection unchanged).
int16_t Find2TextChange(Context& ctx, FormFind2& form, const std::string& text);

}  // namespace korvant
