// Display of one standard: read, matrix correction against the pure elements, summary
// values, description block and listing, then the Output-menu calculations.
#include <memory>

#include "app/Context.h"
#include "app/Log.h"
#include "chem/Convert.h"
#include "core/Failure.h"
#include "db/StandardStore.h"
#include "forms/StanForm.h"
#include "matrix/AlphaFactors.h"
#include "matrix/ZafOptions.h"
#include "matrix/ZafStd.h"
#include "mq/MqInput.h"

namespace korvant {

namespace {

constexpr int kStandardRow = 1;  // the displayed standard is row 1 of the result tables

}  // namespace

bool StanFormCalculate(Context& ctx, MainWindowState& form, int16_t number) {
  Sample standard;
  if (!StandardGetMDBStandard(ctx, number, standard)) return false;
  return StanFormCalculateSample(ctx, form, standard);
}

bool StanFormCalculateSample(Context& ctx, MainWindowState& form, const Sample& standard) {
  return guard(ctx.ui, "StanFormCalculate", [&] {
    StanFormDisplay& d = form.Display;
    d.StandardOnDisplay = standard;
    d.WorkingCopy = d.StandardOnDisplay;
    // Nothing of an earlier display may show in this one.
    InitStandardTables(d.Tables);
    d.Analysis = AnalysisRecord{};
    d.Percents = DisplayedPercents{};
    d.BetaFactorsCalculated = false;
    d.MassZbar = d.ElectronZbar = 0.0f;
    d.Output = OutputTables{};

    for (int i = 1; i <= d.WorkingCopy.ChannelCount; ++i)
      d.WorkingCopy.StandardAssignments[i] = d.WorkingCopy.Number;
    // The working record of this calculation; the ranges use the standard's own MACs.
    auto zaf = std::make_unique<ZafState>();
    if (!ZAFStd(ctx, *zaf, kStandardRow, d.Analysis, d.Tables, d.WorkingCopy, d.StandardOnDisplay))
      return false;
    d.StandardMacs = zaf->Mac;
    if (IsAlphaFactorMethod(ctx.matrix.Options.CorrectionMethod)) {
      if (!AFactorStd(ctx, kStandardRow, d.Analysis, d.Tables, d.WorkingCopy, d.StandardOnDisplay,
                      d.StandardBetas))
        return false;
      d.BetaFactorsCalculated = true;
    }

    if (!ZAFGetOxygenChannel(ctx, d.StandardOnDisplay)) return false;
    if (!StanFormCalculateOxideAtomic(ctx, d.StandardOnDisplay, d.Percents)) return false;
    d.WorkingCopy = d.StandardOnDisplay;
    if (!StanFormCalculateExcessOxygen(ctx, d.Analysis, d.WorkingCopy, d.StandardOnDisplay,
                                       d.Percents))
      return false;

    form.LabelStandard = TypeLoadDescription(d.WorkingCopy);
    if (!StanformTypeStandard(ctx, form, kStandardRow, d.Analysis, d.WorkingCopy)) return false;

    if (ctx.app.CalculateAlternativeZbars &&
        !StanFormCalculateZbars(ctx, d, d.WorkingCopy, d.MassZbar, d.ElectronZbar))
      return false;
    if (ctx.app.CalculateContinuumAbsorption) {
      ContinuumTable continuum;
      if (!StanFormCalculateContinuum(ctx, d.WorkingCopy, &continuum)) return false;
      d.Output.Continuum = continuum;
    }
    if (ctx.app.CalculateRanges && !ZAFCalculateRange(ctx, d, d.WorkingCopy)) return false;
    // The MQ input file of the composition, with its Zbars (0 without the Zbar option,
    // which leaves the Zbar-difference filters off).
    if (ctx.mq.WriteDisplayedFiles &&
        !MqOptionsSendCompToFile(ctx, d.MassZbar, d.ElectronZbar,
                                 MqBatchPath(ctx, MqBatch::Standard, d.WorkingCopy.KiloVolts),
                                 d.WorkingCopy))
      return false;
    if (form.OnDisplayed) form.OnDisplayed(form);
    return true;
  });
}

}  // namespace korvant
