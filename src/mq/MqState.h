// Process-wide state of the Monte Carlo files: the MQ options of the run and the files
// already started in this run (batch files, extraction result files).
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "chem/ChemState.h"

namespace korvant {

// The options written into every MQ input file. A value that is 0 or empty takes its
// default at the next MqOptionsInit; nothing here is written to the configuration file.
struct MqOptions {
  bool UseMassZedDiffMin = false;
  float MassZedDiffMin = 0.0f;  // percent
  bool UseMassZedDiffMax = false;
  float MassZedDiffMax = 0.0f;  // percent
  float FilmDensity = 0.0f;     // g/cm3
  float FilmThickness = 0.0f;   // micrometres
  int16_t SubstrateAtomicNumber = 0;
  std::string SubstrateXrayLine;     // "K", "L" or "M"
  float SubstrateDensity = 0.0f;     // g/cm3
  float SubstrateThickness = 0.0f;   // micrometres
  int32_t NumberOfTrajectories = 0;  // electron trajectories per run
  float HistogramRange = 0.0f;       // micrometres
  float SecondaryEnergy = 0.0f;      // keV, lowest energy followed for secondary electrons
  // Folder of the pure-element MQ output files, with a trailing separator; empty at start.
  std::string PureElementFolder;
  // The default kilovolts for which SecondaryEnergy was last set to its default (half of
  // them): a change of the operating voltage resets it.
  float SecondaryEnergyKiloVolts = 0.0f;
};

struct MqState {
  MqOptions Options;
  // Batch files (and their shell scripts) and extraction result files started in this run:
  // the first write of a run to one of these paths replaces the file, later ones append.
  std::set<std::string> StartedFiles;
  // The headless front end runs once per command, so each of its runs continues the files
  // of the ones before: its first write appends to an existing file instead of replacing it.
  bool ContinueEarlierRuns = false;
  // Whether displaying a standard or composition writes its MQ input file and batch lines
  // (the headless front end can turn this off).
  bool WriteDisplayedFiles = true;
};

// What the MQ file procedures read and change: the chemistry inputs, the MQ options and the
// files started in this run, and the folder that receives the files the program writes.
struct MqEnv : ChemEnv {
  MqState& Mq;
  const std::string& WritableFolder;
};

}  // namespace korvant
