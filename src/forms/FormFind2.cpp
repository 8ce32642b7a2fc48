#include "forms/FormFind2.h"

#include "search/FindStandards.h"

namespace korvant {

int16_t Find2TextChange(Context& ctx, FormFind2& form, const std::string& text) {
  form.TextStandardString = text;
  return StandardFindString(ctx, form.TextStandardString);
}

}  // namespace korvant
