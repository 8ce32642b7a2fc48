// The input file of a Monte Carlo run (the MQ input file the composition listing, the pure
// element run and the binary calculation write): a film of nF elements on a substrate of nS
// elements, the beam, the detector and the run parameters, one item a line.
//
//  line            meaning (units)
//  1               length unit of the thicknesses and the histogram range: "u" = micrometres
//  2               number of film layers (1)
//  3               nF, film density (g/cm3)
//  4               film thickness (um)
//  5 .. 4+nF       Z, mass fraction, line family (K, L or M: Ka, La or Ma is followed)
//  5+nF            nS, substrate density (g/cm3)
//  6+nF            substrate thickness (um)
//  7+nF ..         nS lines: Z, mass fraction, line family
//  then            detector angle from the surface normal (deg; take-off = 90 - angle)
//                  beam angle to the specimen surface (deg; 90 = normal incidence)
//                  random seed of the run (replaced by --seed)
//                  beam energy (keV)
//                  number of beam energies (1)
//                  beam diameter (um; the layers are laterally uniform, so it only appears
//                  in the output)
//                  secondary fluorescence flag (0; this engine computes primary intensities)
//                  number of trajectories
//                  depth-histogram range (um)
//                  minimum electron energy (keV)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/TextLines.h"

namespace korvant {

// One element of a layer: atomic number, mass fraction, line family 'K', 'L' or 'M'.
struct McLayerElement {
  int Z = 0;
  double MassFraction = 0.0;
  char Family = 'K';
};

struct McInputFile {
  std::string Path;  // as read
  std::string Unit = "u";
  int FilmLayers = 1;
  double FilmDensity = 0.0;    // g/cm3
  double FilmThickness = 0.0;  // um
  std::vector<McLayerElement> Film;
  double SubstrateDensity = 0.0;    // g/cm3
  double SubstrateThickness = 0.0;  // um
  std::vector<McLayerElement> Substrate;
  double DetectorAngle = 50.0;  // deg from the surface normal
  double BeamAngle = 90.0;      // deg to the surface
  uint64_t Seed = 0;
  double BeamEnergy = 0.0;  // keV
  int BeamEnergies = 1;
  double BeamDiameter = 0.0;  // um
  int FluorescenceFlag = 0;
  int64_t Trajectories = 0;
  double HistogramRange = 0.0;  // um
  double MinimumEnergy = 0.0;   // keV

  double TakeOff() const { return 90.0 - DetectorAngle; }  // deg above the surface
  double Tilt() const { return 90.0 - BeamAngle; }         // deg from normal incidence
};

// The whole file as text; false with "File <path> was not found" when it cannot be opened.
bool McReadTextFile(const std::string& path, std::string& text, std::string& error);

// Reads and checks an input file. On failure returns false with a message naming the file
// and the line ("<path>, line 7: ...").
bool McReadInput(const std::string& path, McInputFile& input, std::string& error);
// The same from text already in memory (sourceName used in messages).
bool McParseInput(const std::string& text, const std::string& sourceName, McInputFile& input,
                  std::string& error);

}  // namespace korvant
