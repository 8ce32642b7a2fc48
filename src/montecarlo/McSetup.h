// The element data of a Monte Carlo run from the program's data files: atomic weights and
// symbols from the element table, line, edge and fluorescent-yield energies from XLINE.DAT,
// XEDGE.DAT and XFLUR.DAT, mass absorption coefficients through the program's MAC look-up
// (the chosen table, then the McMaster fits), and the mean ionisation potential of the
// selected option. Everything is looked up once, before the trajectories.
#pragma once

#include <string>

#include "montecarlo/McEngine.h"

namespace korvant {

struct MatrixEnv;

// Rows of the run from the input file (film elements, then substrate elements) with their
// data. A line without data (no edge or line energy, or no MAC) keeps the row with zero
// intensity and adds a warning. False with a message for a fault of the data files.
bool McPrepare(const MatrixEnv& env, const McInputFile& input, McSetup& setup, std::string& error);

}  // namespace korvant
