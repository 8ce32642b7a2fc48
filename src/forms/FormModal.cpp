#include "forms/FormModal.h"

#include <filesystem>

#include "app/Context.h"
#include "app/FileDialogs.h"
#include "app/ProgramFiles.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Hourglass.h"
#include "core/ListInput.h"
#include "core/TextUtil.h"
#include "db/ModalGroupStore.h"
#include "db/StandardStore.h"
#include "forms/FormAddStd.h"
#include "modal/ModalRun.h"

namespace korvant {

namespace {

// The example data files of the user data folder and of the program folder.
constexpr const char* kInputFileName = "MODAL.DAT";
constexpr const char* kOutputFileName = "MODAL.OUT";

// A box's number as the dialog reads it: a text that is not a number is 0.
float boxNumber(const std::string& text) {
  return static_cast<float>(ListInput::parseNumber(Trim(text)).value_or(0.0));
}

// The selected entry of a single-selection list: its current entry.
int selectedItem(const ListModel& list) {
  const int i = list.currentIndex();
  return i >= 0 && i < list.count() ? list.entry(i).ItemData : 0;
}

void selectItem(ListModel& list, int itemData) {
  list.clearSelection();
  const int i = list.findItemData(itemData);
  list.setCurrentIndex(i);
  if (i >= 0) list.setSelected(i, true);
}

void selectIndex(ListModel& list, int index) {
  list.clearSelection();
  list.setCurrentIndex(index < list.count() ? index : -1);
  if (list.currentIndex() >= 0) list.setSelected(list.currentIndex(), true);
}

}  // namespace

bool ModalLoadForm(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalLoadForm", [&] {
    ModalGroupDefaults& d = ctx.db.ModalDefaults;
    // The examples' folder of the writable folder (not the folder of the last database).
    const std::string userData = ctx.app.WritableFolder() + kUserDataFolderName;
    if (d.InputDataFile.empty())
      d.InputDataFile = (std::filesystem::path(userData) / kInputFileName).string();
    if (d.OutputDataFile.empty())
      d.OutputDataFile = (std::filesystem::path(userData) / kOutputFileName).string();
    if (d.MinimumTotal == 0.0f) d.MinimumTotal = 95.0f;
    if (d.MinimumVector == 0.0f) d.MinimumVector = 4.0f;
    d.NormalizeFlag = -1;
    d.WeightFlag = -1;
    form.TextInputDataFile = d.InputDataFile;
    form.TextOutputDataFile = d.OutputDataFile;
    form.TextMinimumTotal = Trim(NumStr(d.MinimumTotal));
    form.TextMinimumVector = Trim(NumStr(d.MinimumVector));
    form.CheckNormalize = true;
    form.CheckWeight = true;
    form.Open = true;
    return ModalUpdateListGroups(ctx, form, 0);
  });
}

bool ModalUpdateListGroups(Context& ctx, FormModal& form, int groupNumber) {
  return guard(ctx.ui, "ModalUpdateListGroups", [&] {
    Hourglass busy(ctx.ui);
    form.Groups.clear();
    form.Phases.clear();
    form.Standards.clear();
    if (!StandardModalUpdateGroupList(ctx, form.Groups)) return false;
    int16_t number = static_cast<int16_t>(groupNumber);
    if (!StandardGetModalGroup(ctx, number, form.Group)) return false;
    if (form.Groups.count() == 0) return true;
    selectItem(form.Groups, number);
    return ModalUpdatePhases(ctx, form);
  });
}

bool ModalUpdatePhases(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalUpdatePhases", [&] {
    Hourglass busy(ctx.ui);
    int16_t number = static_cast<int16_t>(selectedItem(form.Groups));
    if (number <= 0) return true;
    if (!StandardGetModalGroup(ctx, number, form.Group)) return false;
    form.TextMinimumTotal = Trim(NumStr(form.Group.MinimumTotal));
    form.CheckDoEndMembers = form.Group.DoEndMembers != 0;
    form.CheckNormalize = form.Group.NormalizeFlag != 0;
    form.CheckWeight = form.Group.WeightFlag != 0;
    return ModalUpdateListPhases(ctx, form, 0);
  });
}

bool ModalUpdateListPhases(Context& ctx, FormModal& form, int phase) {
  return guard(ctx.ui, "ModalUpdateListPhases", [&] {
    form.Phases.clear();
    form.Standards.clear();
    for (int p = 1; p <= form.Group.NumberOfPhases; ++p)
      form.Phases.addItem(form.Group.PhaseNames[idx(p)], p);
    if (form.Phases.count() == 0) return true;
    if (phase > 0 && form.Phases.findItemData(phase) >= 0)
      selectItem(form.Phases, phase);
    else
      selectIndex(form.Phases, 0);
    return ModalUpdateStandards(ctx, form);
  });
}

bool ModalUpdateStandards(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalUpdateStandards", [&] {
    const int phase = selectedItem(form.Phases);
    if (phase <= 0 || phase > form.Group.NumberOfPhases) return true;
    form.TextMinimumVector = Trim(NumStr(form.Group.MinimumVectors[idx(phase)]));
    form.OptionEndMember = form.Group.EndMemberNumbers[idx(phase)];
    return ModalUpdateListStandards(ctx, form, phase);
  });
}

bool ModalUpdateListStandards(Context& ctx, FormModal& form, int phase) {
  return guard(ctx.ui, "ModalUpdateListStandards", [&] {
    form.Standards.clear();
    if (phase <= 0 || phase > form.Group.NumberOfPhases) return true;
    for (int s = 1; s <= form.Group.NumberOfStandards[idx(phase)]; ++s) {
      const int16_t number = form.Group.StandardNumbers[idx(phase)][idx(s)];
      const int row = StandardGetRow(ctx, number);
      if (row > 0) {
        form.Standards.addItem(StandardGetString(ctx, row), s);
        continue;
      }
      ctx.ui.warning("ModalUpdateListStandards",
                     "Standard number " + NumStr(number) +
                         " was not found in the database. Please delete it from the standard "
                         "list");
      form.Standards.addItem(FormatText(std::to_string(number), kAlign4), s);
    }
    return true;
  });
}

void ModalSaveGroup(ModalGroup& group) {
  ModalGroup compact;
  compact.GroupNumber = group.GroupNumber;
  compact.GroupName = group.GroupName;
  compact.MinimumTotal = group.MinimumTotal;
  compact.NormalizeFlag = group.NormalizeFlag;
  compact.WeightFlag = group.WeightFlag;
  compact.DoEndMembers = group.DoEndMembers;
  compact.MinimumVectors = group.MinimumVectors;
  int n = 0;
  for (int p = 1; p <= MaxModalPhases; ++p) {
    if (Trim(group.PhaseNames[idx(p)]).empty()) continue;
    const auto to = idx(++n);
    compact.PhaseNames[to] = group.PhaseNames[idx(p)];
    compact.MinimumVectors[to] = group.MinimumVectors[idx(p)];
    compact.EndMemberNumbers[to] = group.EndMemberNumbers[idx(p)];
    int m = 0;
    for (int s = 1; s <= group.NumberOfStandards[idx(p)] && s <= MaxModalStandards; ++s) {
      const int16_t number = group.StandardNumbers[idx(p)][idx(s)];
      if (number > 0) compact.StandardNumbers[to][idx(++m)] = number;
    }
    compact.NumberOfStandards[to] = static_cast<int16_t>(m);
  }
  compact.NumberOfPhases = static_cast<int16_t>(n);
  group = compact;
}

bool ModalStoreGroup(Context& ctx, FormModal& form, const char* procName, bool reload,
                     int selectPhase) {
  return guard(ctx.ui, procName, [&] {
    Hourglass busy(ctx.ui);
    ModalSaveGroup(form.Group);
    if (!StandardModalDeleteGroup(ctx, form.Group.GroupNumber)) return false;
    if (!StandardModalSetGroup(ctx, form.Group)) return false;
    if (!reload) return true;
    int16_t number = form.Group.GroupNumber;
    if (!StandardGetModalGroup(ctx, number, form.Group)) return false;
    return ModalUpdateListPhases(ctx, form, selectPhase);
  });
}

namespace {

bool requireGroup(Context& ctx, FormModal& form, const char* procName) {
  if (form.Groups.count() > 0 && form.Groups.currentIndex() >= 0 && form.Group.GroupNumber > 0)
    return true;
  ctx.ui.warning(procName, "No modal group is currently selected");
  return false;
}

bool requirePhase(Context& ctx, FormModal& form, const char* procName) {
  if (selectedItem(form.Phases) > 0) return true;
  ctx.ui.warning(procName, "No modal phase is currently selected");
  return false;
}

}  // namespace

bool ModalGroupNew(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalGroupNew", [&] {
    const auto answer = ctx.ui.inputBox(
        "ModalGroupNew",
        "Enter a name for the new modal group (for example: Al-Cu Eutectic, Stony Chondrite or "
        "Eclogite Metamorphic Suite)",
        "");
    if (!answer || Trim(*answer).empty()) return false;
    const std::string name = Trim(*answer);
    Hourglass busy(ctx.ui);
    if (!StandardModalCheckGroupName(ctx, name)) return false;
    const auto next = StandardModalGetNextGroupNumber(ctx);
    if (!next) return false;
    ModalGroup group;
    ModalInitGroup(ctx.db.ModalDefaults, group);
    group.GroupNumber = static_cast<int16_t>(*next);
    group.GroupName = name;
    ModalSaveGroup(group);
    if (!StandardModalSetGroup(ctx, group)) return false;
    return ModalUpdateListGroups(ctx, form, group.GroupNumber);
  });
}

bool ModalGroupDelete(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalGroupDelete", [&] {
    if (form.Groups.count() == 0) return true;
    if (!requireGroup(ctx, form, "ModalGroupDelete")) return false;
    const Answer answer =
        ctx.ui.ask("ModalGroupDelete",
                   "Are you sure that you want to delete modal group " + form.Group.GroupName + "?",
                   Answer::No, false);
    Hourglass busy(ctx.ui);
    if (answer == Answer::Yes && !StandardModalDeleteGroup(ctx, form.Group.GroupNumber))
      return false;
    return ModalUpdateListGroups(ctx, form, 0);
  });
}

bool ModalPhaseNew(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalPhaseNew", [&] {
    if (!requireGroup(ctx, form, "ModalPhaseNew")) return false;
    ModalGroup& group = form.Group;
    const auto answer = ctx.ui.inputBox(
        "ModalPhaseNew",
        "Enter a name for the new phase in modal group (for example: Feldspar or Iron Oxides)" +
            group.GroupName,
        "");
    if (!answer || Trim(*answer).empty()) return false;
    const std::string name = Trim(*answer);
    for (int p = 1; p <= group.NumberOfPhases; ++p) {
      if (TextEqualNoCase(group.PhaseNames[idx(p)], name)) {
        ctx.ui.warning("ModalPhaseNew", "Phase " + name + " already exists. Try again.");
        return false;
      }
    }
    if (group.NumberOfPhases >= MaxModalPhases) {
      ctx.ui.error("ModalPhaseNew", "Modal group " + group.GroupName + " already holds " +
                                        std::to_string(MaxModalPhases) +
                                        " phases, the most a group can hold");
      return false;
    }
    const auto p = idx(++group.NumberOfPhases);
    group.PhaseNames[p] = name;
    group.MinimumVectors[p] = ctx.db.ModalDefaults.MinimumVector;
    group.EndMemberNumbers[p] = 0;
    group.NumberOfStandards[p] = 0;
    group.StandardNumbers[p].fill(0);
    return ModalStoreGroup(ctx, form, "ModalPhaseNew", true, group.NumberOfPhases);
  });
}

bool ModalPhaseDelete(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalPhaseDelete", [&] {
    if (form.Phases.count() == 0) return ModalUpdateListPhases(ctx, form, 0);
    if (!requirePhase(ctx, form, "ModalPhaseDelete")) return false;
    const int phase = selectedItem(form.Phases);
    ModalGroup& group = form.Group;
    const Answer answer = ctx.ui.ask(
        "ModalPhaseDelete",
        "Are you sure that you want to delete modal phase " + group.PhaseNames[idx(phase)] + "?",
        Answer::No, false);
    if (answer != Answer::Yes) return true;
    group.PhaseNames[idx(phase)].clear();
    group.StandardNumbers[idx(phase)].fill(0);
    return ModalStoreGroup(ctx, form, "ModalPhaseDelete", true, 0);
  });
}

bool ModalStandardAdd(Context& ctx, FormModal& form, const AddStdDialogRunner& runDialog) {
  return guard(ctx.ui, "ModalStandardAdd", [&] {
    if (!requirePhase(ctx, form, "ModalStandardAdd")) return false;
    const int phase = selectedItem(form.Phases);
    ModalGroup& group = form.Group;
    InitStandard(ctx);
    for (int s = 1; s <= group.NumberOfStandards[idx(phase)]; ++s) {
      StandardsInRunTable& run = ctx.db.StandardsInRun;
      run.Rows[idx(++run.Count)].Number = group.StandardNumbers[idx(phase)][idx(s)];
    }
    FormAddStd dialog;
    if (!AddStdLoad(ctx, dialog)) return false;
    runDialog(dialog);
    if (dialog.Open) AddStdCancel(ctx, dialog);  // a dialog closed otherwise is a Cancel
    if (!dialog.Accepted) return true;
    const StandardsInRunTable& run = ctx.db.StandardsInRun;
    group.StandardNumbers[idx(phase)].fill(0);
    for (int s = 1; s <= run.Count; ++s)
      group.StandardNumbers[idx(phase)][idx(s)] = run.Rows[idx(s)].Number;
    group.NumberOfStandards[idx(phase)] = static_cast<int16_t>(run.Count);
    return ModalStoreGroup(ctx, form, "ModalStandardAdd", true, phase);
  });
}

bool ModalStandardRemove(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalStandardRemove", [&] {
    if (!requirePhase(ctx, form, "ModalStandardRemove")) return false;
    const int phase = selectedItem(form.Phases);
    const int slot = selectedItem(form.Standards);
    if (slot <= 0) {
      ctx.ui.warning("ModalStandardRemove", "No modal standard is currently selected");
      return false;
    }
    form.Group.StandardNumbers[idx(phase)][idx(slot)] = 0;
    return ModalStoreGroup(ctx, form, "ModalStandardRemove", true, phase);
  });
}

bool ModalSaveOptionsGroup(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalSaveOptionsGroup", [&] {
    if (!requireGroup(ctx, form, "ModalSaveOptionsGroup")) return false;
    ModalGroupDefaults& d = ctx.db.ModalDefaults;
    ModalGroup& group = form.Group;
    group.MinimumTotal = boxNumber(form.TextMinimumTotal);
    d.MinimumTotal = group.MinimumTotal;
    group.DoEndMembers = form.CheckDoEndMembers ? -1 : 0;
    group.NormalizeFlag = form.CheckNormalize ? -1 : 0;
    group.WeightFlag = form.CheckWeight ? -1 : 0;
    d.NormalizeFlag = group.NormalizeFlag;
    d.WeightFlag = group.WeightFlag;
    return ModalStoreGroup(ctx, form, "ModalSaveOptionsGroup", false, 0);
  });
}

bool ModalSaveOptionsPhase(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalSaveOptionsPhase", [&] {
    if (form.Group.GroupNumber <= 0) return true;
    const int phase = selectedItem(form.Phases);
    if (phase > 0) {
      const float vector = boxNumber(form.TextMinimumVector);
      form.Group.MinimumVectors[idx(phase)] = vector;
      ctx.db.ModalDefaults.MinimumVector = vector;
      form.Group.EndMemberNumbers[idx(phase)] = static_cast<int16_t>(form.OptionEndMember);
    }
    return ModalStoreGroup(ctx, form, "ModalSaveOptionsPhase", false, 0);
  });
}

bool ModalGetInputDataFile(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalGetInputDataFile", [&] {
    std::string path = form.TextInputDataFile;
    if (!IOGetFileName(ctx, 2, "DAT", path)) return false;
    ctx.db.ModalDefaults.InputDataFile = path;
    form.TextInputDataFile = path;
    return true;
  });
}

bool ModalGetOutputDataFile(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalGetOutputDataFile", [&] {
    std::string path = form.TextOutputDataFile;
    if (!IOGetFileName(ctx, 1, "OUT", path)) return false;
    ctx.db.ModalDefaults.OutputDataFile = path;
    form.TextOutputDataFile = path;
    return true;
  });
}

bool ModalSaveForm(Context& ctx, FormModal& form) {
  return guard(ctx.ui, "ModalSaveForm", [&] {
    std::string input = Trim(form.TextInputDataFile);
    if (input.empty()) input = ctx.app.ProgramPath + kInputFileName;
    if (!std::filesystem::exists(input)) {
      ctx.ui.warning("ModalSaveForm", "Input data file " + input + " was not found");
      return false;
    }
    ModalGroupDefaults& d = ctx.db.ModalDefaults;
    d.InputDataFile = input;
    std::string output = Trim(form.TextOutputDataFile);
    if (output.empty()) output = ctx.app.WritableFolder() + kOutputFileName;
    d.OutputDataFile = output;
    form.TextInputDataFile = input;
    form.TextOutputDataFile = output;
    return true;
  });
}

bool ModalStart(Context& ctx, FormModal& form) {
  if (!ModalSaveForm(ctx, form)) return false;
  return ModalStartModal(ctx, form.Group, ctx.db.ModalDefaults.InputDataFile,
                         ctx.db.ModalDefaults.OutputDataFile);
}

bool ModalClose(Context& ctx, FormModal& form) {
  if (!ModalSaveForm(ctx, form)) return false;
  form.Open = false;
  return true;
}

int ModalFindGroup(Context& ctx, const std::string& name) {
  ListModel groups(false);
  Hourglass busy(ctx.ui);
  if (!StandardModalUpdateGroupList(ctx, groups)) return 0;
  for (const ListEntry& e : groups.entries())
    if (TextEqualNoCase(e.Text, name)) return e.ItemData;
  return 0;
}

}  // namespace korvant
