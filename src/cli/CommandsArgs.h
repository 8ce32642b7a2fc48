// The parsed command line of korvant-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Ui.h"

namespace korvant {

// One element of a composition given as SYMBOL:LINE:WT[:CATIONS:OXYGENS]; an empty line
// means the element's default line.
struct CliElement {
  std::string Symbol;
  std::string Line;
  std::string Weight;  // elemental weight percent, as typed
  std::optional<int> Cations;
  std::optional<int> Oxygens;
};

// A composition from the command line: a formula, a weight-percent string or elements.
struct CliComposition {
  std::optional<std::string> Formula;
  std::optional<std::string> WeightString;
  std::vector<CliElement> Elements;
  bool given() const { return Formula || WeightString || !Elements.empty(); }
};

struct CliArgs {
  // Global options.
  std::string Home;
  std::string Database;
  std::optional<Answer> AnswerAll;
  std::optional<std::string> KiloVolts;
  std::optional<std::string> Takeoff;
  std::optional<int> Method, Preset, Absorption, StoppingPower, Backscatter, MeanIonization,
      PhiEquation, BackscatterCoefficient, Fluorescence, MacTable;
  bool ElectronFractions = false;
  bool Debug = false;
  bool Extended = false;
  bool ChargeBalance = false;
  bool Ranges = false;
  bool Zbars = false;
  bool Continuum = false;
  bool EmpiricalAlpha = false;  // "Use Empirical Alpha Factors" (methods 1-3)
  bool UserSettings = false;    // the desktop's per-user settings over QUELLMRK.INI
  bool NoMqFiles = false;       // a displayed composition writes no MQ input file
  bool Help = false;
  bool Version = false;

  // The command and its own arguments.
  std::string Command;
  std::vector<int> Numbers;  // list, delete, modify, duplicate
  std::string File;          // export, import, new-db
  bool All = false;
  bool Json = false;
  std::optional<bool> DisplayAsOxide;  // --oxide / --elemental
  // calc --stoichiometric-oxygen: oxygen is added by stoichiometry from the cation weights
  // (the oxide mode of the calculation) instead of being entered.
  bool StoichiometricOxygen = false;
  std::optional<std::string> Name;
  std::optional<std::string> Description;
  std::optional<std::string> Number;  // --number of new and duplicate
  CliComposition Composition;
  // A tool command's own arguments (CliTools.h): every argument after the command that the
  // parser does not know, in order.
  std::vector<std::string> Extra;
};

// The command line, or nullopt with the usage error in error.
std::optional<CliArgs> ParseCliArgs(const std::vector<std::string>& args, std::string& error);

}  // namespace korvant
