// Mass absorption coefficients: the empirical run list first, then the chosen MAC table,
// then the McMaster fit calculation.
#pragma once

#include <optional>

#include "matrix/MacCache.h"

namespace korvant {

struct MatrixEnv;

struct ZafState;

struct AbsorbResult {
  float Photo = 0.0f;
  float Coherent = 0.0f;
  float Incoherent = 0.0f;
  float Total = 0.0f;  // cm2/g
};

// MAC of line 1..6 of element position emitter in element position absorber of zaf.
// nullopt after an error box titled "ZAFLoadMac" (missing or unreadable table file).
std::optional<float> ZAFLoadMac(const MatrixEnv& env, const ZafState& zaf, int emitter, int line,
                                int absorber);

// McMaster cross sections of absorber atomic number at energy (keV), cm2/g; zeros below
// 1 keV and for the elements without fits. nullopt after an error box titled "AbsorbGetMAC".
std::optional<AbsorbResult> AbsorbGetMAC(const MatrixEnv& env, int absorberZ, float energy);

// The MAC table file of table choice 1..5 of the program folder, read whole. Throws Fault
// when the file is missing.
MacTableCache ReadMacTable(const MatrixEnv& env, int macTypeFlag);

// Fill zaf.Mac for every analysed element and every element of the composition.
bool ZAFReadMu(const MatrixEnv& env, ZafState& zaf);

}  // namespace korvant
