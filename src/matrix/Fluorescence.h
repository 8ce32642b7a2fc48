// Characteristic fluorescence (S. J. B. Reed 1965, Brit. J. Appl. Phys. 16, 913-926, with the
// variants of CITZAF, Armstrong 1995, Microbeam Analysis 4: the M-line and intensity
// modifications) and the continuum-absorption ratio of a standard.
#pragma once

#include <optional>

#include "matrix/ZafState.h"

namespace korvant {

struct MatrixEnv;

// Continuum-absorption ratio S'/P' of every analysed element (1 / f of Heinrich's
// quadratic model for the line energy, with the 1.15 P - 0.15/P continuum form) between
// the composition and the pure element; 0 for the other positions. nullopt after an error
// box titled "ZAFGetContinuumAbsorption".
std::optional<ZafVector<float>> ZAFGetContinuumAbsorption(const MatrixEnv& env,
                                                          const ZafState& zaf);

// Reed's shell factor of a fluorescence type T = (line of j - 1) * 6 + line of k.
float FluorescenceShellFactor(int type);

}  // namespace korvant
