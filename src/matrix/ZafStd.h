// Theoretical k-ratios and correction factors of a standard of known composition against
// the pure elements.
#pragma once

#include <string>

#include "core/AnalysisRecord.h"
#include "matrix/ZafStdResults.h"

namespace korvant {

struct Context;
struct Sample;

// Refuse, before any set-up, the option combinations whose terms would read a value that
// no term of the calculation computes: stopping option 6 (phi(rho z) integration) needs
// a Gaussian phi(rho z) absorption model (7-11, 14, 15) and cannot feed absorption
// option 15 (PROZA needs R/S before the stopping term runs). Warning titled procName.
bool ZAFCheckOptionCombination(Context& ctx, const std::string& procName);

struct ZafState;

// After the sample pass, for analysed element i: SampleStopping becomes S(composition) /
// S(pure), SampleBackscatter R(pure) / R(composition), AtomicNumberFactor their product,
// and KRatio the k-ratio MassFraction / Z x (1 + FluorescenceRatio) x PureAbsorption
// / SampleAbsorption. A k-ratio <= 0 for a positive fraction is refused (warning titled
// procName, as is a non-finite value).
bool ZAFCombineFactors(Context& ctx, ZafState& zaf, int i, const std::string& procName);

// k-ratio and the six factors of every analysed element of standard (row = its position
// among the standards of the run) in ctx.matrix.Zaf; fills the summary fields of results
// (ZAFCalZbar) and, for the channels of sample assigned to this standard, the tables.
// Writes the detailed reports in debug mode. False after a box (title "ZAFStd" or the
// term's procedure name).
bool ZAFStd(Context& ctx, int row, AnalysisRecord& results, StandardResultTables& tables,
            Sample& sample, Sample& standard);

}  // namespace korvant
