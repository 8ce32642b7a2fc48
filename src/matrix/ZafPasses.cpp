// The call order of the physical terms. Kept apart from the set-up steps so that the
// set-up can be used and tested without the terms.
#include <array>
#include <memory>

#include "chem/Summary.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "matrix/CorrectionModels.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafPrint.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "matrix/ZafTerms.h"

namespace korvant {

namespace {

using Term = bool (*)(const MatrixEnv&, ZafState&, int);

// Absorption, stopping power and backscatter in the order the stopping-power model needs:
// the phi(rho z) integration takes the generated intensity from the phi(rho z) integral of
// the absorption term, so absorption runs first; otherwise absorption runs last.
std::array<Term, 3> ThreeTerms(const ZafOptions& options) {
  const StoppingTraits* stopping = FindStoppingModel(options.StoppingPowerOption);
  if (stopping && stopping->UsesPhiIntegral) return {ZAFAbs, ZAFStp, ZAFBks};
  return {ZAFStp, ZAFBks, ZAFAbs};
}

bool RunPass(const MatrixEnv& env, ZafState& zaf, int mode, Term first, Term second) {
  if (!first(env, zaf, mode) || !second(env, zaf, mode)) return false;
  for (Term term : ThreeTerms(env.Options))
    if (!term(env, zaf, mode)) return false;
  return ZAFFlu(env, zaf, mode);
}

}  // namespace

bool ZAFPurePass(const MatrixEnv& env, ZafState& zaf) {
  return RunPass(env, zaf, 0, ZAFBsc, ZAFMip);
}

bool ZAFSamplePass(const MatrixEnv& env, ZafState& zaf) {
  return RunPass(env, zaf, 1, ZAFMip, ZAFBsc);
}

bool ZAFSetupAndPurePass(const MatrixEnv& env, ZafState& zaf, Sample& sample, ZafVariant variant) {
  // Every calculation starts from a cleared working record, so that no value of an earlier
  // calculation can stand in for one this calculation does not compute. Built again in
  // place: assigning a cleared temporary would clear about 90 KB and then copy them.
  std::destroy_at(&zaf);
  std::construct_at(&zaf);
  // A standard refuses single channels; an alpha-factor binary does the same, so that a
  // term outside its range (in the pure or in the binary pass) leaves that channel's
  // points out of the fit instead of stopping the whole standard.
  const bool binary = variant == ZafVariant::Binary;
  zaf.RefuseByChannel = true;
  zaf.AlphaBinary = binary;
  if (binary) {
    const bool prepared = guard(env.Out, "ZAFSetZAF", [&] {
      if (env.Debug) {
        env.Out.line("");
        env.Out.line("Loading element correction parameters...");
      }
      if (sample.TakeOff == 0.0f) sample.TakeOff = env.Conditions.Takeoff;
      if (env.Debug) {
        env.Out.line("TakeOff = " + NumStr(sample.TakeOff) +
                     ", kilovolts = " + NumStr(sample.KiloVolts));
        env.Out.line("OxideOrElemental = " + NumStr(sample.OxideOrElemental));
      }
      return true;
    });
    if (!prepared || !ZAFGetOxygenChannel(env, sample)) return false;
  }
  if (!ZAFSetupComposition(env, zaf, sample, variant)) return false;
  if (!ZAFPurePass(env, zaf)) return false;
  if (binary) {
    const bool warned = guard(env.Out, "ZAFSetZAF", [&] {
      for (int i = 1; i <= zaf.AnalyzedCount; ++i) {
        if (zaf.LineIndex[i] < kZafLineKa || zaf.LineIndex[i] > kZafLineMb) continue;
        const float fx = 1.0f / zaf.PureAbsorption[i];
        if (fx < 0.4f)
          env.Out.line("WARNING in ZAFSetZAF- the f(x) of " +
                       FormatText(ZafSymbol(env, zaf, i), kAlign2) + " is " +
                       FormatColumn(fx, kDec4));
      }
      return true;
    });
    if (!warned) return false;
  }
  return ZAFPrintStd(env, zaf);
}

bool ZAFSetZAF(const MatrixEnv& env, ZafState& zaf, Sample& binary) {
  return ZAFSetupAndPurePass(env, zaf, binary, ZafVariant::Binary);
}

}  // namespace korvant
