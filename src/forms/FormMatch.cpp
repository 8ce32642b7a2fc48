#include "forms/FormMatch.h"

#include "app/Context.h"
#include "app/Log.h"
#include "chem/Formula.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "db/StandardStore.h"
#include "forms/StanForm.h"
#include "search/MatchStandards.h"

namespace korvant {

namespace {

// The main list's standard that the unknown is taken from, 0 when none is selected.
int16_t SelectedStandard(const ListModel& list) {
  const int current = list.currentIndex();
  if (current >= 0 && current < list.count() && list.entry(current).Selected)
    return static_cast<int16_t>(list.entry(current).ItemData);
  for (const ListEntry& e : list.entries())
    if (e.Selected) return static_cast<int16_t>(e.ItemData);
  return 0;
}

// The Status window for the length of a scope, hidden on every exit.
class StatusShown {
 public:
  explicit StatusShown(Ui& ui) : ui_(ui) { ui_.statusShow(); }
  ~StatusShown() { ui_.statusHide(); }
  StatusShown(const StatusShown&) = delete;
  StatusShown& operator=(const StatusShown&) = delete;

 private:
  Ui& ui_;
};

}  // namespace

bool MatchLoad(Context& ctx, FormMatch& form) {
  return guard(ctx.ui, "MatchLoad", [&] {
    if (LeadingNumber(form.TextMinimumVector) <= 0.0)
      form.TextMinimumVector = NumStr(kMatchDefaultThreshold);
    const int16_t number = SelectedStandard(ctx.windows.StandardList);
    if (number <= 0) return true;
    Sample standard;
    if (!StandardGetMDBStandard(ctx, number, standard)) return false;
    form.Unknown = standard;
    form.TextComposition = TypeWeight(1, form.Unknown);
    return true;
  });
}

bool MatchLoadWeight(Context& ctx, FormMatch& form, const WeightDialogHook& dialog) {
  return guard(ctx.ui, "MatchLoadWeight", [&] {
    FormulaDialog weight = FormulaNewWeightDialog();
    Sample record;
    if (!InitSample(ctx.ui, record)) return false;
    if (dialog) dialog(weight, record);
    // A dialog closed any other way than by its OK is a Cancel; it changes nothing here, so
    // the box never shows a composition other than the unknown's.
    if (weight.Cancelled || weight.Open) return false;
    form.Unknown = record;
    form.TextComposition = TypeWeight(1, form.Unknown);
    return true;
  });
}

bool MatchStandards(Context& ctx, FormMatch& form) {
  StatusShown status(ctx.ui);
  return guard(ctx.ui, "MatchStandards", [&] {
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, "Searching standard database for given composition...");
    // The composition text ends with its own blank line.
    std::string composition = TypeWeight(1, form.Unknown);
    if (composition.ends_with(kCrLf)) composition.resize(composition.size() - kCrLf.size());
    IOWriteLog(ctx, composition);
    if (form.Unknown.ChannelCount <= 0) {
      ctx.ui.warning("MatchStandards", "No elements in given composition");
      return false;
    }
    const float threshold = static_cast<float>(
        checkFinite(LeadingNumber(form.TextMinimumVector), "the Minimum Vector box"));
    return MatchSearchDatabase(ctx, form.Unknown, threshold, form.ListStandards, form.Found,
                               *form.ElementRows);
  });
}

}  // namespace korvant
