// Display of a standard: the matrix correction of one standard against the pure elements,
// its summary values, and the fixed-layout composition listing written to the log, with the
// listing routines that the other subsystems use to print samples.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chem/Summary.h"
#include "chem/Zbars.h"
#include "core/AnalysisRecord.h"
#include "core/Sample.h"
#include "core/Ui.h"
#include "forms/OutputTables.h"
#include "matrix/ZafState.h"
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
  // MAC matrix of the standard's own matrix correction (cm2/g, [line of i][element j] by
  // channel), kept before an alpha-factor method runs its binaries on the working record.
  ZafPair<float> StandardMacs{};
  // The header of each alternative-Zbar data file (MASAFRAC, ZEDZFRAC, MASZBAR, ZEDZBAR)
  // was written in this run.
  ZbarFileFlags ZbarFiles{};
  // Beta factor of each analysed channel of the standard (alpha-factor methods).
  ChannelArray<float> StandardBetas{};
  // The numbers of the range, continuum and Zbar tables of this display.
  OutputTables Output;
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

// A standard of List All or List Selected that could not be calculated, with the refusal
// ("title: text" of its box).
struct ListFailure {
  int Number = 0;
  std::string Name;
  std::string Message;
};

// The main window as plain values; the list of standards is ctx.windows.StandardList. The
// desktop draws its widgets from this record, korvant-cli reads it.
struct MainWindowState {
  std::string Caption;
  std::string LabelStandard;  // description block of the standard on display
  SummaryTexts Summary;       // the six summary fields
  MainMenuEnables Menu;
  StanFormDisplay Display;
  // Called after each standard has been displayed (every standard of List All, too).
  std::function<void(const MainWindowState&)> OnDisplayed;
  // The standards the last List All or List Selected of the menu could not calculate
  // (Standard > Show Failures lists them).
  std::vector<ListFailure> ListFailures;
  // The question before an import replaces a standard, with Yes to All and No to All; the
  // front end's box (a plain Yes/No/Cancel question without it).
  std::function<Answer(const std::string& title, const std::string& text, bool& toAll)>
      AskReplaceEach;
  // Shows the closing summary of a listing with failures (title: the command, text: the
  // count); without it the summary is one warning box.
  std::function<void(const std::string& title, const std::string& text)> OnListSummary;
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

// The Output-menu range table: Kanaya-Okayama electron ranges for densities 1..8 g/cm3 and
// X-ray transmission rows through thicknesses 1..200 um, from macs (the MAC matrix of the
// standard's own calculation, by channel). Channels whose line has no MAC row take no part.
bool ZAFCalculateRange(Context& ctx, StanFormDisplay& display, const Sample& sample);
// record, when given, receives the numbers of the table.
bool ZAFCalculateRanges(Context& ctx, const ZafPair<float>& macs, const AnalysisRecord& analysis,
                        const Sample& sample, RangeTable* record = nullptr);
// One thickness series (start, stop, step in um) of the channels first..last; clears
// stopFlag when a series starting above 5 um keeps more than 0.5 % of some line.
bool ZAFCalculateTransmissionSeries(Context& ctx, bool& stopFlag, int start, int stop, int step, int first,
                         int last, int density, const ZafPair<float>& macs,
                         const AnalysisRecord& analysis, const Sample& sample,
                         RangeTable::Block* record = nullptr);
// Continuum absorption of five reference lines in the standard (McMaster MACs); record,
// when given, receives the numbers of both tables.
bool StanFormCalculateContinuum(Context& ctx, const Sample& sample,
                                ContinuumTable* record = nullptr);

// The alternative Zbars of the standard on display: the fraction table and fourteen Zbar
// definitions in the log, the exponent curves appended to the four data files. massZbar and
// electronZbar are the mass- and electron-fraction Zbars.
bool StanFormCalculateZbars(Context& ctx, StanFormDisplay& display, const Sample& sample,
                            float& massZbar, float& electronZbar);

// Every 1:1 (atom) binary of two elements (4950 pairs, Status window, Cancel stops): the
// alternative Zbars on the listing's working copy, then its MQ input file and binary batch
// line; binaries whose lines cannot be excited are logged as skipped. Closes with an
// information box titled "StanFormCalculateBinary".
bool StanFormCalculateBinary(Context& ctx, StanFormDisplay& display);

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
