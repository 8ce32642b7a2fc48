// Process-wide state of the matrix subsystem.
#pragma once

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
  bool FactorsNeedUpdate = true;

  AnalyticalConditions Conditions;

  ZafState Zaf;
  FluorescenceState Fluorescence;

  // Empirical MACs of the run; MacOverridesActive stays set once a non-empty list is saved.
  EmpiricalMacList EmpiricalMacs;
  bool MacOverridesActive = false;

  MacTableCache MacTable;
  McMasterCache McMaster;

  // Where the phi(rho z) absorption terms record their depth distributions (null: nowhere).
  // Set only on a private calculation context for the duration of one calculation.
  DepthRecord* DepthRecording = nullptr;

  // Fitted alpha factors by atomic-number pair (correction methods 1..3).
  AlphaFactorState Alpha;
};

}  // namespace korvant
