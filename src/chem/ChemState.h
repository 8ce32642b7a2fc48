// Process-wide state of the chem subsystem.
#pragma once

namespace korvant {

struct ChemState {};

}  // namespace korvant
