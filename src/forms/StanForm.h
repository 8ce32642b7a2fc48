// Display of a standard: the matrix correction of one standard against the pure elements,
// its summary values, and the fixed-layout composition listing written to the log, with the
// listing routines that the other subsystems use to print samples.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "chem/Summary.h"
#include "core/AnalysisRecord.h"
#include "core/Sample.h"
#include "matrix/ZafStdResults.h"

namespace korvant {

struct Context;

// The records of the standard on display, kept from one display to the next.
struct StanFormDisplay {
  Sample StandardOnDisplay;  // the standard last loaded; the composition dialog edits a copy
  Sample WorkingCopy;        // the copy the calculation and the listing run on
  AnalysisRecord Analysis;   // summary values of the last display
  StandardResultTables Tables;
  DisplayedPercents Percents;  // OxidePercents and AtomicPercents of the standard on display
  // The beta factors of an alpha-factor correction method were calculated for this display
  // (the BETA line lists only calculated values).
  bool BetaFactorsCalculated = false;
  // The two Zbars of the alternative-Zbar calculation (0 while it is off): given to the
  // Monte Carlo input file.
  float MassZbar = 0.0f;
  float ElectronZbar = 0.0f;
};

// Enabled state of the main window's menu items that follow the open database.
struct MainMenuEnables {
  bool FileNew = true;
  bool FileOpen = true;
  bool FileSaveAs = false;
  bool FileClose = false;
  bool FileImport = false;
  bool FileExport = false;
  bool FileInformation = false;
  bool Standard = false;  // every item of the Standard menu
  bool OptionsFind = false;
  bool OptionsMatch = false;
  bool OptionsModalAnalysis = false;
  bool OptionsInterferences = false;
};

// The main window as plain values; the list of standards is ctx.db.StandardList. The
// desktop draws its widgets from this record, korvant-cli reads it.
struct MainWindowState {
  std::string Caption;
  std::string LabelStandard;  // description block of the standard on display
  SummaryTexts Summary;       // the six summary fields
  MainMenuEnables Menu;
  StanFormDisplay Display;
  // Called after each standard has been displayed (every standard of List All, too).
  std::function<void(const MainWindowState&)> OnDisplayed;
};

// Display standard number (list double-click, after New, Modify and Duplicate): read it,
// calculate it and write its listing to the log.
bool StanFormCalculate(Context& ctx, MainWindowState& form, int16_t number);

// The same display for a standard already in memory (as read from the database, or built
// from a formula); it becomes StandardOnDisplay.
bool StanFormCalculateSample(Context& ctx, MainWindowState& form, const Sample& standard);

// The composition listing of a displayed standard: the six summary fields, the description
// block, the summary lines and the column groups of element, line, weights, k-ratios and
// correction factors. row is the standard's row in the result tables (1).
bool StanformTypeStandard(Context& ctx, MainWindowState& form, int row,
                          const AnalysisRecord& analysis, const Sample& sample);

// The summary lines of analysis. Mode 2 is the standard listing; mode 1 (unknown samples)
// adds the halogen-corrected oxygen and the iteration counts of the calculation.
bool TypeZbar(Context& ctx, int mode, const AnalysisRecord& analysis, float zafIterations = 0.0f,
              float manIterations = 0.0f);

// First and last channel of column group (1, 2, ...) of a listing: mode 1 analysed
// channels, 2 all channels, 3 the specified (not analysed) channels. Eight channels to a
// group (four for a wavescan sample), or everything in group 1 with Extended Format.
struct ChannelRange {
  int First = 0;
  int Last = 0;
};
ChannelRange TypeGetRange(const Context& ctx, int mode, int group, const Sample& sample);

// Symbols (mode 2: with their lines) and weight percents, one channel a line, and their sum.
std::string TypeWeight(int mode, const Sample& sample);

}  // namespace korvant
