// The output of a Monte Carlo run: the result file (input base name + ".DAT") in the layout
// the MQ output extraction reads, and the depth distribution beside it (base name +
// "_DEPTH.CSV"). Lines end with CR LF; no time or host is written, so the same input and
// seed give the same files.
//
// Result file, line by line (nF film and nS substrate elements):
//   1, 2         program name and the input file name, each a quoted list item
//   3            nF and the film's density and thickness
//   4            column heading
//   nF lines     Z, atomic weight, mass fraction (tokens 1 to 3), line, energies, yield, J
//   next         nS and the substrate's density and thickness
//   next         column heading
//   nS lines     as the film's
//   7 lines      beam energy, tilt, take-off, trajectories, seed, cut-off energy, histogram
//   2 (nF+nS)    per element: its line data; its MACs in the film and the substrate
//   3 lines      electron results heading, transmitted and absorbed fractions
//   next         "Backscatter coefficient (eta) = <eta> +- <error>" (eta the fifth token)
//   3 lines      mean energy of the backscattered electrons, intensity units, heading
//   nF+nS lines  per element: generated intensity in columns 33-45, emitted/generated in
//                46-57, emitted intensity in 58-70 (photons per incident electron, 4 pi)
//   nF lines     per film element: relative standard error and mean depth of generation
#pragma once

#include <string>
#include <vector>

#include "montecarlo/McEngine.h"

namespace korvant {

// Output names of an input path: "dir/15-Fe.INP" -> "dir/15-Fe.DAT", "dir/15-Fe_DEPTH.CSV".
std::string McOutputPath(const std::string& inputPath);
std::string McDepthPath(const std::string& inputPath);

// The result file text and the depth CSV text of a finished run.
std::string McResultText(const McSetup& setup, const McModel& model, const McTally& tally,
                         uint64_t seed);
std::string McDepthText(const McSetup& setup, const McModel& model, const McTally& tally);

}  // namespace korvant
