// Entry points of the physical terms of a matrix correction. Each runs over the working
// record in one of two modes: 0 = every analysed element as a pure element (the pure pass,
// always first), 1 = the composition (the sample pass). The terms read the selections, the element
// table for their messages and the report sink (MatrixEnv) besides the working record; each reports
// its own refusal or unexpected fault (titled with its name) and then returns false; the caller
// stops the calculation at once.
#pragma once

namespace korvant {

struct MatrixEnv;
struct ZafState;

// Mean ionisation potential J per element (mode 0) and of the composition (mode 1).
bool ZAFMip(const MatrixEnv& env, ZafState& zaf, int mode);
// Backscatter coefficient eta per element (mode 0) and of the composition (mode 1).
bool ZAFBsc(const MatrixEnv& env, ZafState& zaf, int mode);
// Stopping-power term S (StoppingPower in mode 0, SampleStopping in mode 1).
bool ZAFStp(const MatrixEnv& env, ZafState& zaf, int mode);
// Backscatter factor R (Backscatter in mode 0, SampleBackscatter in mode 1).
bool ZAFBks(const MatrixEnv& env, ZafState& zaf, int mode);
// 1/f(chi) (PureAbsorption in mode 0, SampleAbsorption in mode 1).
bool ZAFAbs(const MatrixEnv& env, ZafState& zaf, int mode);
// Characteristic fluorescence: mode 0 fills zaf.Fluorescence, mode 1 the ratios. It
// also loads MACs of the fluorescing lines and writes its debug lines.
bool ZAFFlu(const MatrixEnv& env, ZafState& zaf, int mode);
// Tables an absorption model fills in the pure pass before its first element (e.g. the mean
// depths of every element pair); errors throw Fault inside the absorption term's box.
using AbsorptionPreparation = void (*)(const MatrixEnv& env, ZafState& zaf);

// Pure-element report (debug mode only), written at the end of the pure pass.
bool ZAFPrintStd(const MatrixEnv& env, const ZafState& zaf);

}  // namespace korvant
