#include "forms/FormAddStd.h"

#include "app/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Hourglass.h"
#include "db/StandardStore.h"

namespace korvant {

namespace {

std::string notFound(const Context& ctx, int16_t number) {
  return "Standard number " + NumStr(number) + " was not found in " + ctx.db.DatabasePath;
}

bool inSet(const Array1<int16_t, MaxStandardsInRun>& numbers, int count, int16_t number) {
  for (int i = 1; i <= count; ++i)
    if (numbers[idx(i)] == number) return true;
  return false;
}

// The entry of the current list that is selected (or, with none selected, the current one).
int selectedEntry(const ListModel& list) {
  for (int i = 0; i < list.count(); ++i)
    if (list.entry(i).Selected) return i;
  return list.currentIndex();
}

}  // namespace

bool AddStdLoad(Context& ctx, FormAddStd& form) {
  return guard(ctx.ui, "AddStdLoad", [&] {
    form.ListCurrentStandards.clear();
    const StandardsInRunTable& run = ctx.db.StandardsInRun;
    form.InitialCount = run.Count;
    form.InitialNumbers.fill(0);
    for (int i = 1; i <= run.Count; ++i) form.InitialNumbers[idx(i)] = run.Rows[idx(i)].Number;
    for (int i = 1; i <= run.Count; ++i)
      if (!AddStdAddToList(ctx, form, run.Rows[idx(i)].Number)) return false;
    Hourglass busy(ctx.ui);
    if (!StandardGetMDBIndex(ctx)) return false;
    if (!StandardLoadList(ctx, form.ListAvailableStandards)) return false;
    form.ListAvailableStandards.clearSelection();
    form.AddedNumbers.fill(0);
    form.AddedCount = 0;
    form.Open = true;
    form.Accepted = false;
    return true;
  });
}

bool AddStdAddToList(Context& ctx, FormAddStd& form, int16_t number) {
  return guard(ctx.ui, "AddStdAddToList", [&] {
    const int row = StandardGetRow(ctx, number);
    if (row == 0) {
      ctx.ui.warning("AddStdAddToList", notFound(ctx, number));
      return false;
    }
    form.ListCurrentStandards.addItem(StandardGetString(ctx, row), number);
    return true;
  });
}

bool AddStdAdd(Context& ctx, FormAddStd& form) {
  return guard(ctx.ui, "AddStdAdd", [&] {
    // The selection is taken first: adding changes nothing in the available list, but the
    // numbers are then handled in the list's order whatever happens to it.
    std::vector<int16_t> numbers;
    for (const ListEntry& e : form.ListAvailableStandards.entries())
      if (e.Selected) numbers.push_back(static_cast<int16_t>(e.ItemData));
    for (const int16_t number : numbers)
      if (!AddStdCheck(ctx, form, number)) return false;
    return true;
  });
}

bool AddStdCheck(Context& ctx, FormAddStd& form, int16_t number) {
  return guard(ctx.ui, "AddStdCheck", [&] {
    auto refuse = [&](const std::string& text) {
      ctx.ui.warning("AddStdCheck", text);
      return false;
    };
    const StandardsInRunTable& run = ctx.db.StandardsInRun;
    bool member = inSet(form.AddedNumbers, form.AddedCount, number);
    for (int i = 1; i <= run.Count; ++i) member = member || run.Rows[idx(i)].Number == number;
    if (member) return refuse("Standard number " + NumStr(number) + " is already in the run");
    if (run.Count + form.AddedCount >= MaxStandardsInRun)
      return refuse("Too many standards are already in the run");
    const int row = StandardGetRow(ctx, number);
    if (row == 0) return refuse(notFound(ctx, number));
    form.AddedNumbers[idx(++form.AddedCount)] = number;
    form.ListCurrentStandards.addItem(StandardGetString(ctx, row), number);
    return true;
  });
}

bool AddStdRemove(Context& ctx, FormAddStd& form) {
  return guard(ctx.ui, "AddStdRemove", [&] {
    ListModel& list = form.ListCurrentStandards;
    const int index = selectedEntry(list);
    if (list.count() == 0 || index < 0) return true;
    const int16_t number = static_cast<int16_t>(list.entry(index).ItemData);
    for (int i = 1; i <= form.AddedCount; ++i) {
      if (form.AddedNumbers[idx(i)] != number) continue;
      // The slot is closed up, so that adding and removing again never uses up the 48.
      for (int k = i; k < form.AddedCount; ++k)
        form.AddedNumbers[idx(k)] = form.AddedNumbers[idx(k + 1)];
      form.AddedNumbers[idx(form.AddedCount--)] = 0;
      list.removeItem(index);
      return true;
    }
    list.removeItem(index);
    // The set: the initial members still listed, in their order.
    InitStandard(ctx);
    for (int i = 1; i <= form.InitialCount; ++i) {
      const int16_t initial = form.InitialNumbers[idx(i)];
      if (list.findItemData(initial) < 0) continue;
      if (inSet(form.AddedNumbers, form.AddedCount, initial)) continue;
      if (!AddStdSaveStd(ctx, initial)) return false;
    }
    return true;
  });
}

bool AddStdSaveStd(Context& ctx, int16_t number) {
  return guard(ctx.ui, "AddStdSaveStd", [&] {
    StandardsInRunTable& run = ctx.db.StandardsInRun;
    if (run.Count >= MaxStandardsInRun) {
      ctx.ui.warning("AddStdSaveStd", "Too many standards are already in the run");
      return false;
    }
    const int row = StandardGetRow(ctx, number);
    if (row == 0) {
      ctx.ui.warning("AddStdSaveStd", notFound(ctx, number));
      return false;
    }
    run.Rows[idx(++run.Count)] = ctx.db.StandardIndex.Rows[idx(row)];
    return true;
  });
}

bool AddStdSave(Context& ctx, FormAddStd& form) {
  const int before = ctx.db.StandardsInRun.Count;
  const bool ok = guard(ctx.ui, "AddStdSave", [&] {
    for (int i = 1; i <= form.AddedCount; ++i) {
      const int16_t number = form.AddedNumbers[idx(i)];
      if (number != 0 && !AddStdSaveStd(ctx, number)) return false;
    }
    return true;
  });
  if (!ok) {
    // The dialog stays open on the set as it was, so that OK can be pressed again.
    ctx.db.StandardsInRun.Count = before;
    return false;
  }
  form.Open = false;
  form.Accepted = true;
  return true;
}

bool AddStdCancel(Context& ctx, FormAddStd& form) {
  form.Open = false;
  form.Accepted = false;
  InitStandard(ctx);
  return guard(ctx.ui, "AddStdCancel", [&] {
    for (int i = 1; i <= form.InitialCount; ++i)
      if (!AddStdSaveStd(ctx, form.InitialNumbers[idx(i)])) return false;
    return true;
  });
}

}  // namespace korvant
