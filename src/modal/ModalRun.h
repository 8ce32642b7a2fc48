// The modal analysis run: every point of an input data file is fitted against every phase
// of a modal group, assigned to the phase with the smallest fit vector under that phase's
// own threshold, and written with the per-phase statistics to the output data file and the
// log. A batch job: nothing of it is kept after it ends.
#pragma once

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/FileReplace.h"
#include "core/Sample.h"
#include "db/ModalGroup.h"
#include "modal/ModalFit.h"
#include "modal/ModalInput.h"

namespace korvant {

struct DbEnv;
struct StandardIndexTable;

// End-member labels by slot (1..4) and type (0 none, 1 olivine, 2 feldspar, 3 pyroxene,
// 4 garnet), and the mineral names by type.
const std::string& ModalEndMemberLabel(int type, int slot);
const std::string& ModalMineralName(int type);

// Per-phase accumulators of a run. Sums and sums of squares are double precision: in single
// precision a sum over some hundred thousand points keeps too few digits for the standard
// deviation, which is the difference of two such sums.
struct ModalPhaseSums {
  // 32-bit: a file of a million points gives a phase far more than 32767 matches.
  int32_t Matches = 0;
  double VectorSum = 0.0, VectorSquares = 0.0;
  double TotalSum = 0.0, TotalSquares = 0.0;
  float TotalMin = 10000.0f, TotalMax = 0.0f;
  ChannelArray<double> ColumnSum{}, ColumnSquares{};
  ChannelArray<float> ColumnMin{}, ColumnMax{};
  Array1<double, 4> EndSum{}, EndSquares{};
  Array1<float, 4> EndMin{}, EndMax{};
  // Minima start at 10000, maxima at 0.
  ModalPhaseSums() {
    ColumnMin.fill(10000.0f);
    EndMin.fill(10000.0f);
  }
};

// Everything one run works with, from Start to the summary.
struct ModalRunState {
  const ModalGroup* Group = nullptr;
  std::string InputPath;
  std::string OutputPath;
  ModalInputFile Input;
  // The replacement of the output file: renamed over it when the run completes, so a failed
  // run leaves the previous output as it was.
  std::optional<FileReplacement> Output;
  int Columns = 0;                  // input columns (labels)
  Sample ModalSample;               // the element list of the run
  std::vector<ModalPhaseFit> Fits;  // per phase (0-based)
  Array1<ModalPhaseSums, MaxModalPhases> Sums;
  int32_t PointsRead = 0, PointsValid = 0, PointsMatched = 0;
  // Lines waiting for the log (joined with CR LF), written as one batch.
  std::string LogBatch;
  int LogBatchLines = 0;
};

// Start: opens the input file for reading and the output file for writing, runs the group,
// closes both and, when no error was raised, shows "Output data saved to " + output path.
bool ModalStartModal(const DbEnv& env, const ModalGroup& group, const std::string& inputPath,
                     const std::string& outputPath);
// Labels, element list and set-up checks, group print, column header, then ModalDoModal
// with the Status window shown.
bool ModalRunModal(const DbEnv& env, ModalRunState& run);
// The element list of the run from the label line of the input file.
bool ModalReadColumnLabels(const DbEnv& env, ModalRunState& run);
// The standards of every phase, the loop over points, the point lines and the summary.
bool ModalDoModal(const DbEnv& env, ModalRunState& run);
// One 8-character end-member cell: the slot's label followed by the value formatted
// "#######." right-aligned in 4, the whole right-aligned in 8 ("Fo" and 89.4: "   Fo 89.").
std::string ModalFormatEndMember(int type, int slot, float value);
// The group description: a blank line, "Modal Group" with number and name, the options,
// then per phase its number and name, minimum vector, end-member type and standards.
std::vector<std::string> ModalGroupLines(const StandardIndexTable& index, const ModalGroup& group);
// The group description at the head of the output (log and file).
bool ModalGroupPrint(const DbEnv& env, ModalRunState& run);

// value formatted "#######.", "######.0", "#####.00" or "####.000" (decimals 0 to 3),
// right-aligned in 8 characters: FormatColumn(value, pattern), made fast for the point lines.
std::string ModalFormatFixed(double value, int decimals);

// A point line's or summary line's cells are 8 characters, right-aligned.
std::string ModalCell(const std::string& text);

}  // namespace korvant
