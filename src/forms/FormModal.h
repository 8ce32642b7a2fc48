// Controller of the dialog "Modal Analysis" (FormMODAL): modal groups, their phases and the
// standards of each phase, the options of the fit, the input and output data files, and the
// run. Every edit is written to the standard database at once; the dialog keeps one group,
// the current group, in memory. The window copies its boxes into the controller, calls it
// and redraws from it.
#pragma once

#include <functional>
#include <string>

#include "core/ListModel.h"
#include "db/ModalGroup.h"

namespace korvant {

struct Context;
struct FormAddStd;

struct FormModal {
  static constexpr const char* Caption = "Modal Analysis";
  static constexpr const char* HelpContextKey = "FormMODAL";

  ListModel Groups{false};    // item data = group number
  ListModel Phases{false};    // item data = phase position 1..n
  ListModel Standards{true};  // item data = position of the standard in the phase

  // Group Options.
  std::string TextMinimumTotal;
  bool CheckDoEndMembers = false;
  bool CheckNormalize = true;
  bool CheckWeight = true;
  // Phase Options.
  std::string TextMinimumVector;
  int OptionEndMember = 0;  // 0 None, 1 Olivine, 2 Feldspar, 3 Pyroxene, 4 Garnet
  // Data Files.
  std::string TextInputDataFile;
  std::string TextOutputDataFile;

  ModalGroup Group;  // the current group
  bool Open = false;
};

// Runs the standards-in-run dialog modally on ctx.db.StandardsInRun (already loaded into
// the dialog by AddStdLoad); it returns once OK (AddStdSave) or Cancel (AddStdCancel)
// closed it.
using AddStdDialogRunner = std::function<void(FormAddStd&)>;

// Before the dialog is shown: defaults of the data files (MODAL.DAT and MODAL.OUT of the
// program folder's UserData), minimum total 95 and minimum vector 4 where they are 0, both fit
// flags on, and the group list with the highest-numbered group selected.
bool ModalLoadForm(Context& ctx, FormModal& form);
// Group list from the database; that group (0: the highest-numbered) becomes current and
// selected, its phases and the first phase's standards shown.
bool ModalUpdateListGroups(Context& ctx, FormModal& form, int groupNumber);
// Click on a group: load it, list its phases (first selected), show its options.
bool ModalUpdatePhases(Context& ctx, FormModal& form);
// Click on a phase: its standards, minimum vector and end-member type.
bool ModalUpdateStandards(Context& ctx, FormModal& form);
bool ModalUpdateListStandards(Context& ctx, FormModal& form, int phase);
// Phase list of the current group with that phase (0: the first) selected.
bool ModalUpdateListPhases(Context& ctx, FormModal& form, int phase);

bool ModalGroupNew(Context& ctx, FormModal& form);
bool ModalGroupDelete(Context& ctx, FormModal& form);
bool ModalPhaseNew(Context& ctx, FormModal& form);
bool ModalPhaseDelete(Context& ctx, FormModal& form);
bool ModalStandardAdd(Context& ctx, FormModal& form, const AddStdDialogRunner& runDialog);
bool ModalStandardRemove(Context& ctx, FormModal& form);
bool ModalSaveOptionsGroup(Context& ctx, FormModal& form);  // "Update Group"
bool ModalSaveOptionsPhase(Context& ctx, FormModal& form);  // "Update Phase"

// Compaction of a group: phases with a name, renumbered 1..n, each with only its standard
// numbers above 0, renumbered 1..m.
void ModalSaveGroup(ModalGroup& group);
// Compact the current group, delete it from the database and write it again; with reload
// the group is read back and the phase list refreshed with that phase selected.
bool ModalStoreGroup(Context& ctx, FormModal& form, const char* procName, bool reload,
                     int selectPhase);

// "Browse" of the input (open, kind DAT) and output (save with the overwrite question, kind
// OUT) data file.
bool ModalGetInputDataFile(Context& ctx, FormModal& form);
bool ModalGetOutputDataFile(Context& ctx, FormModal& form);
// On Start and Close: the input file must exist; both paths become the defaults.
bool ModalSaveForm(Context& ctx, FormModal& form);
// "Start": ModalSaveForm, then the run of the current group.
bool ModalStart(Context& ctx, FormModal& form);
// "Close": ModalSaveForm, then the dialog closes.
bool ModalClose(Context& ctx, FormModal& form);

// Find a group by name (case and surrounding blanks ignored) among the stored ones; its
// number, or 0 when there is none.
int ModalFindGroup(Context& ctx, const std::string& name);

}  // namespace korvant
