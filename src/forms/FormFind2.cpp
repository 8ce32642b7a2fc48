#include "forms/FormFind2.h"

#include "app/Context.h"
#include "db/StandardStore.h"
#include "search/FindStandards.h"

namespace korvant {

int16_t Find2TextChange(Context& ctx, FormFind2& form, const std::string& text) {
  form.TextStandardString = text;
  const int16_t number = StandardFindString(ctx.db.StandardIndex, form.TextStandardString);
  if (number != 0) StandardSelectList(number, ctx.windows.StandardList);
  return number;
}

}  // namespace korvant
