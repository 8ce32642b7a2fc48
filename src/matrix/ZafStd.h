// Theoretical k-ratios and correction factors of a standard of known composition against
// the pure elements.
#pragma once

#include <string>

#include "core/AnalysisRecord.h"
#include "core/Sample.h"
#include "matrix/ZafState.h"
#include "matrix/ZafStdResults.h"

namespace korvant {

struct MatrixEnv;

struct Sample;

// Refuse, before any set-up, the option combinations whose terms would read a value that
// no term of the calculation computes: stopping option 6 (phi(rho z) integration) needs
// a Gaussian phi(rho z) absorption model (7-11, 14, 15) and cannot feed absorption
// option 15 (PROZA needs R/S before the stopping term runs). Warning titled procName.
bool ZAFCheckOptionCombination(const MatrixEnv& env, const std::string& procName);

struct ZafState;

// After the sample pass, for analysed element i: SampleStopping becomes S(composition) /
// S(pure), SampleBackscatter R(pure) / R(composition), AtomicNumberFactor their product,
// and KRatio the k-ratio MassFraction / Z x (1 + FluorescenceRatio) x PureAbsorption
// / SampleAbsorption. A k-ratio <= 0 for a positive fraction is refused (warning titled
// procName, as is a non-finite value).
bool ZAFCombineFactors(const MatrixEnv& env, ZafState& zaf, int i, const std::string& procName);

// k-ratio and the six factors of every analysed element of standard (row = its position
// among the standards of the run) in the working record zaf, which the calculation clears
// first and owns until it returns (per channel: k, factors, refusal, substituted MAC); fills
// the summary fields of results (ZAFCalZbar) and, for the channels of sample assigned to
// this standard, the tables. Writes the detailed reports in debug mode to the report sink.
// False after a reported failure (title "ZAFStd" or the term's procedure name).
bool ZAFStd(const MatrixEnv& env, ZafState& zaf, int row, AnalysisRecord& results,
            StandardResultTables& tables, const Sample& sample, Sample& standard);

// The same calculation as a value: the working record, the summary quantities and the
// tables of one standard (row 1, every channel of the standard itself).
struct ZafStdResult {
  bool Ok = false;
  ZafState Zaf;
  AnalysisRecord Summary;
  StandardResultTables Tables;
};
ZafStdResult ZAFStd(const MatrixEnv& env, Sample standard);

}  // namespace korvant
