// The defaults a standard takes when it is loaded from the database, an exchange file or a
// formula string: the run's operating conditions and, per channel, the element's default
// X-ray line, crystal and charge.
#pragma once

#include "chem/ChemState.h"

namespace korvant {

struct Sample;

// Conditions of the run (take-off, kilovolts, beam current and size, column condition) for
// the sample and each of its channels; an empty line or crystal of an element in the table
// becomes the element's default, and every such channel takes the element's charge.
void SampleLoadDefaults(const ChemEnv& env, Sample& sample);

}  // namespace korvant
