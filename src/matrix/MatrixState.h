// Process-wide state of the matrix subsystem, and what a calculation reads of it.
#pragma once

#include "chem/ChemState.h"
#include "core/AnalyticalConditions.h"
#include "matrix/AlphaFactors.h"
#include "matrix/EmpiricalMac.h"
#include "matrix/MacCache.h"
#include "matrix/ZafOptions.h"
#include "matrix/ZafState.h"

namespace korvant {

struct DepthRecord;

struct MatrixState {
  ZafOptions Options;
  // Set whenever the selections, the operating conditions or the empirical coefficients
  // are accepted; cleared when the alpha-factor tables are rebuilt.
  mutable bool FactorsNeedUpdate = true;

  AnalyticalConditions Conditions;

  // Empirical MACs of the run; MacOverridesActive stays set once a non-empty list is saved.
  EmpiricalMacList EmpiricalMacs;
  bool MacOverridesActive = false;

  // Caches of the MAC tables, filled on first use (also through a const view).
  mutable MacTableCache MacTable;
  mutable McMasterCache McMaster;

  // Fitted alpha factors by atomic-number pair (correction methods 1..3).
  mutable AlphaFactorState Alpha;
};

// Where the MACs of a calculation come from: the table of the selection (read on first use,
// kept for the run), McMaster's coefficients, and the analyst's empirical MACs that replace
// tabulated ones once a list has been saved.
struct MacSource {
  MacTableCache& MacTable;
  McMasterCache& McMaster;
  const EmpiricalMacList& EmpiricalMacs;
  bool OverridesActive;
};

// Everything a matrix correction reads, passed explicitly (the layers below extend it):
// the selections, the MAC source, the fitted alpha factors of the run (alpha methods only)
// and, for the pictures of a standard, where the phi(rho z) terms record their depth
// distributions. The working record of a calculation is not here: each calculation owns
// its own (ZafState) and returns it.
struct MatrixEnv : ChemEnv {
  const ZafOptions& Options;
  MacSource Macs;
  AlphaFactorState& Alpha;
  // Set when selections, conditions or empirical coefficients changed since the alpha
  // factors were fitted.
  bool& FactorsNeedUpdate;
  // Null in every calculation but the depth pictures of a standard.
  DepthRecord* Depth = nullptr;
};

// env for a calculation of its own (a calculation thread, a side calculation): the same data
// with other selections, MAC source and report sink, Debug Mode as given.
inline MatrixEnv CalculationEnv(const MatrixEnv& env, const ZafOptions& options,
                                const MacSource& macs, Report& out, bool debug) {
  return {{{env.ProgramPath, env.Xray, env.Instrument, debug, out},
           env.Chem,
           env.Conditions,
           env.ConfigConditions},
          options,
          macs,
          env.Alpha,
          env.FactorsNeedUpdate,
          env.Depth};
}

}  // namespace korvant
