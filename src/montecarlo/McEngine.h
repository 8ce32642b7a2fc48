// The Monte Carlo electron-trajectory engine: single-scattering transport of beam electrons
// through a film on a substrate, with X-ray generation along every step. Everything the
// trajectories need is precomputed into McModel (energy-grid tables per layer), so the
// inner loop does no allocation, no file access and no look-up by name. The physics and its
// sources: montecarlo/McPhysics.h and docs/montecarlo.md.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "montecarlo/McInput.h"

namespace korvant {

// The element data of one emitting row of the output: a film or substrate element with the
// line its family stands for. Energies in keV, MACs in cm2/g.
struct McRowData {
  int Z = 0;
  char Family = 'K';
  int Layer = 0;  // 0 film, 1 substrate
  std::string Symbol;
  std::string LineName;     // "Ka", "La" or "Ma"
  double AtomicWeight = 0;  // g/mol
  double MassFraction = 0;  // in its layer, normalised
  double MeanIonization = 0;
  double LineEnergy = 0;
  double EdgeEnergy = 0;
  double Yield = 0;        // fluorescent yield of the line
  double Mac[2] = {0, 0};  // of the line in the film and in the substrate composition
  bool HasLine = false;    // line and edge data present and the MAC known
};

// Everything a run needs besides the random numbers: the input file and one row per film
// element then per substrate element.
struct McSetup {
  McInputFile Input;
  std::vector<McRowData> Rows;
  std::vector<std::string> Warnings;
};

// Values on a grid stored with the difference to the next point, so that linear
// interpolation is one multiply-add on one adjacent pair: [2 i] the value at point i,
// [2 i + 1] the value at i + 1 minus it. Several rows of one grid may lie end to end (the
// last point of a row is never interpolated from).
struct McGridTable {
  std::vector<double> Pairs;
  void assign(const std::vector<double>& values) {
    Pairs.assign(2 * values.size(), 0.0);
    for (std::size_t i = 0; i < values.size(); ++i) {
      Pairs[2 * i] = values[i];
      Pairs[2 * i + 1] = i + 1 < values.size() ? values[i + 1] - values[i] : 0.0;
    }
  }
  double value(std::size_t i) const { return Pairs[2 * i]; }
  double at(std::size_t i, double f) const {
    const double* p = &Pairs[2 * i];
    return p[0] + f * p[1];
  }
};

// Energy-grid tables of one layer (linear grid from the cut-off to the beam energy).
struct McLayerTables {
  bool Present = false;
  double Density = 0;          // g/cm3
  double Top = 0, Bottom = 0;  // depths in cm
  int ElementCount = 0;
  double LowestEdge = 0;          // keV: no row of the layer generates below it
  McGridTable FreePath;           // elastic mean free path, cm
  McGridTable Alpha;              // screening parameter 7e-3 / E
  McGridTable Stopping;           // keV/cm
  McGridTable Selection;          // [element][grid] cumulative probability
  McGridTable Rutherford;         // [element][grid] screened Rutherford fraction
  McGridTable InverseRutherford;  // [element][grid] its inverse
  std::vector<int> Rows;          // rows emitting in this layer
  McGridTable Generation;         // [row slot][grid] photons/cm
};

struct McModel {
  int Bins = 100;           // depth-histogram bins
  int GridPoints = 1024;    // energy grid
  double E0 = 0, ECut = 0;  // keV
  double GridStep = 0;      // keV
  double CosTilt = 1;       // direction cosine of the beam along the depth axis
  double SinTakeOff = 1;
  double BinWidth = 0;  // cm
  McLayerTables Layers[2];
  int RowCount = 0;
  std::vector<double> ChiFilm, ChiSubstrate;  // mu rho / sin(take-off), 1/cm, per row
  std::vector<double> ThinLayer;              // per row: photons/cm at E0 along the beam
  // Depth cells in which the generation is tallied during the trajectories; the emitted
  // intensity and the depth histogram are made from them after each block. Region A,
  // [0, CellLimit), holds CellsPerBin cells per histogram bin (so every cell lies in one
  // bin); region B, beyond it, cells of CellWidthB down to MaxDepth, the CSDA range in the
  // layer that slows electrons least, beyond which no electron gets. Cells are no wider
  // than MaxDepth / 1024 unless the histogram bins are narrower still.
  double MaxDepth = 0;  // cm
  int CellsPerBin = 0, CellsA = 0, Cells = 0;
  double CellWidthA = 0, CellWidthB = 0;      // cm
  double CellLimit = 0;                       // cm, end of region A
  double InverseCellA = 0, InverseCellB = 0;  // 1/cm
  std::vector<double> CellAttenuation;        // [row][cell] exp(-chi path) at the cell centre
  inline int cell(double z) const;
  double cellCentre(int cell) const {  // cm
    return cell < CellsA ? (cell + 0.5) * CellWidthA
                         : CellLimit + (cell - CellsA + 0.5) * CellWidthB;
  }
  // cos of the azimuth on a grid of [0, 2 pi] (kAzimuthPoints + 1 points).
  static constexpr int kAzimuthPoints = 512;
  McGridTable CosTable;
  // Exponential variate -ln(1 - k / 2^32) of a uniform 32-bit integer k: 1 - k / 2^32 =
  // y / 2^32 with y = 2^32 - k = m 2^n, m in [1, 2), so the variate is (32 - n) ln 2 - ln m,
  // ln m from a table of ln(1 + p / 512) (linear interpolation, within 5e-7). No logarithm
  // and no branch during the trajectories.
  static constexpr int kLogPoints = 512;
  double LogTable[kLogPoints + 1] = {};
  inline double exponential(uint32_t k) const;
};

// Builds the model from the setup: the electron cut-off energy is the lowest of the file's
// minimum energy, the lowest edge below the beam energy and 5 % of the beam energy.
McModel McBuildModel(const McSetup& setup);

struct McTally {
  int64_t Trajectories = 0;
  int64_t Steps = 0;
  double Backscattered = 0, Transmitted = 0;
  double BackscatteredEnergy = 0;          // keV, summed
  std::vector<double> Generated, Emitted;  // per row
  std::vector<double> GeneratedSq;         // per row, sum of squares per trajectory
  std::vector<double> GeneratedDepth;      // per row, generation times the depth of its cell, cm
  std::vector<double> HistGenerated, HistEmitted;  // [row][bin]
  void reset(const McModel& model);
  void add(const McTally& other);
};

// Runs one block of trajectories with its own random stream (seed, block): the result
// depends on the seed, the block number and the count only.
void McRunBlock(const McModel& model, uint64_t seed, uint64_t block, int64_t count, McTally& tally);

struct McRunOptions {
  int64_t Trajectories = 0;
  uint64_t Seed = 0;
  int Jobs = 0;  // 0 = every hardware thread
};

// The whole run: blocks of trajectories on `jobs` threads, summed in block order, so the
// result does not depend on the number of threads. A set cancel flag stops it between
// blocks (false is returned then). progress(done, total) is called from the worker threads,
// one call at a time.
bool McSimulate(const McModel& model, const McRunOptions& options, McTally& tally,
                const std::atomic<bool>* cancel = nullptr,
                const std::function<void(int64_t, int64_t)>& progress = {});

// Number of worker threads for a requested count (0 = hardware concurrency, at least 1).
int McJobCount(int requested);

}  // namespace korvant
