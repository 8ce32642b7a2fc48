// The call order of the physical terms. Kept apart from the set-up steps so that the
// set-up can be used and tested without the terms.
#include <array>

#include "chem/Summary.h"
#include "core/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Log.h"
#include "matrix/CorrectionModels.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafTerms.h"

namespace korvant {

namespace {

using Term = bool (*)(const TermEnv&, ZafState&, int);

// Absorption, stopping power and backscatter in the order the stopping-power model needs:
// the phi(rho z) integration takes the generated intensity from the phi(rho z) integral of
// the absorption term, so absorption runs first; otherwise absorption runs last.
std::array<Term, 3> ThreeTerms(const ZafOptions& options) {
  const StoppingTraits* stopping = FindStoppingModel(options.StoppingPowerOption);
  if (stopping && stopping->UsesPhiIntegral) return {ZAFAbs, ZAFStp, ZAFBks};
  return {ZAFStp, ZAFBks, ZAFAbs};
}

bool RunPass(Context& ctx, ZafState& zaf, int mode, Term first, Term second) {
  const TermEnv env = MakeTermEnv(ctx);
  if (!first(env, zaf, mode) || !second(env, zaf, mode)) return false;
  for (Term term : ThreeTerms(env.Options))
    if (!term(env, zaf, mode)) return false;
  return ZAFFlu(ctx, zaf, mode);
}

}  // namespace

bool ZAFPurePass(Context& ctx, ZafState& zaf) {
  return RunPass(ctx, zaf, 0, ZAFBsc, ZAFMip);
}

bool ZAFSamplePass(Context& ctx, ZafState& zaf) {
  return RunPass(ctx, zaf, 1, ZAFMip, ZAFBsc);
}

bool ZAFSetupAndPurePass(Context& ctx, ZafState& zaf, Sample& sample, ZafVariant variant) {
  // Every calculation starts from a cleared working record, so that no value of an earlier
  // calculation can stand in for one this calculation does not compute.
  zaf = ZafState{};
  zaf.RefuseByChannel = variant == ZafVariant::Standard;
  ctx.matrix.Fluorescence = FluorescenceState{};
  const bool binary = variant == ZafVariant::Binary;
  if (binary) {
    const bool prepared = guard(ctx.ui, "ZAFSetZAF", [&] {
      if (ctx.app.DebugMode) {
        IOWriteLog(ctx, "");
        IOWriteLog(ctx, "Loading element correction parameters...");
      }
      if (sample.TakeOff == 0.0f) sample.TakeOff = ctx.matrix.Conditions.Takeoff;
      if (ctx.app.DebugMode) {
        IOWriteLog(ctx, "TakeOff = " + NumStr(sample.TakeOff) +
                            ", kilovolts = " + NumStr(sample.KiloVolts));
        IOWriteLog(ctx, "OxideOrElemental = " + NumStr(sample.OxideOrElemental));
      }
      return true;
    });
    if (!prepared || !ZAFGetOxygenChannel(ctx, sample)) return false;
  }
  if (!ZAFSetupComposition(ctx, zaf, sample, variant)) return false;
  if (!ZAFPurePass(ctx, zaf)) return false;
  if (binary) {
    const bool warned = guard(ctx.ui, "ZAFSetZAF", [&] {
      for (int i = 1; i <= zaf.AnalyzedCount; ++i) {
        if (zaf.LineIndex[i] < kZafLineKa || zaf.LineIndex[i] > kZafLineMb) continue;
        const float fx = 1.0f / zaf.PureAbsorption[i];
        if (fx < 0.4f)
          IOWriteLog(ctx, "WARNING in ZAFSetZAF- the f(x) of " +
                              FormatText(ZafSymbol(ctx, zaf, i), kAlign2) + " is " +
                              FormatColumn(fx, kDec4));
      }
      return true;
    });
    if (!warned) return false;
  }
  return ZAFPrintStd(ctx, zaf);
}

bool ZAFSetZAF(Context& ctx, Sample& binary) {
  return ZAFSetupAndPurePass(ctx, ctx.matrix.Zaf, binary, ZafVariant::Binary);
}

}  // namespace korvant
