#include "montecarlo/McEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "montecarlo/McPhysics.h"

namespace korvant {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kCmPerMicron = 1e-4;

// splitmix64 (Steele, Lea and Flood 2014): seeds the generator state from one 64-bit word.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// xoshiro256+ (Blackman and Vigna 2018): the upper 53 bits give a uniform double in [0, 1).
class Random {
 public:
  Random(uint64_t seed, uint64_t block) {
    uint64_t x = seed ^ (block * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull);
    for (uint64_t& w : s_) w = SplitMix(x);
  }
  double next() { return static_cast<double>(bits() >> 11) * 0x1.0p-53; }
  // Two uniform 32-bit numbers from one draw, for the free path and the azimuth, where a
  // resolution of 2^-32 is ample: the upper half as an integer, the lower as a double in
  // [0, 1) (the weak lowest bits of the + scrambler only touch its last few bits).
  void pair(uint32_t& a, double& b) {
    const uint64_t x = bits();
    a = static_cast<uint32_t>(x >> 32);
    b = static_cast<double>(x & 0xFFFFFFFFull) * 0x1.0p-32;
  }

 private:
  uint64_t bits() {
    const uint64_t result = s_[0] + s_[3];
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = (s_[3] << 45) | (s_[3] >> 19);
    return result;
  }
  uint64_t s_[4];
};

}  // namespace

McModel McBuildModel(const McSetup& setup) {
  const McInputFile& in = setup.Input;
  McModel m;
  m.E0 = in.BeamEnergy;
  double cut = std::min(in.MinimumEnergy, 0.05 * m.E0);
  for (const McRowData& r : setup.Rows)
    if (r.HasLine && r.EdgeEnergy < m.E0) cut = std::min(cut, r.EdgeEnergy);
  m.ECut = std::max(cut, 0.05);
  m.GridStep = (m.E0 - m.ECut) / (m.GridPoints - 1);
  const double tilt = in.Tilt() * kPi / 180.0;
  m.CosTilt = std::cos(tilt);
  m.SinTakeOff = std::sin(in.TakeOff() * kPi / 180.0);
  m.BinWidth = in.HistogramRange * kCmPerMicron / m.Bins;
  m.RowCount = static_cast<int>(setup.Rows.size());

  const double filmBottom = in.FilmThickness * kCmPerMicron;
  for (int layer = 0; layer < 2; ++layer) {
    McLayerTables& t = m.Layers[layer];
    const std::vector<McLayerElement>& elements = layer == 0 ? in.Film : in.Substrate;
    t.Density = layer == 0 ? in.FilmDensity : in.SubstrateDensity;
    t.Top = layer == 0 ? 0.0 : filmBottom;
    t.Bottom = layer == 0 ? filmBottom : filmBottom + in.SubstrateThickness * kCmPerMicron;
    t.Present = !elements.empty() && t.Bottom > t.Top;
    if (!t.Present) continue;
    double total = 0.0;
    for (const McLayerElement& e : elements) total += e.MassFraction;
    // Rows of this layer carry the atomic weight and mean ionisation potential of each element.
    std::vector<const McRowData*> data;
    for (const McRowData& r : setup.Rows)
      if (r.Layer == layer) data.push_back(&r);
    const int n = static_cast<int>(elements.size());
    t.ElementCount = n;
    std::vector<double> atoms(n);  // atoms per cm3
    for (int k = 0; k < n; ++k)
      atoms[k] = kAvogadro * t.Density * (elements[k].MassFraction / total) / data[k]->AtomicWeight;
    const int g = m.GridPoints;
    std::vector<double> freePath(g), alpha(g), stopping(g);
    std::vector<double> selection(static_cast<std::size_t>(n) * g);
    std::vector<double> rutherford(selection.size()), inverse(selection.size());
    for (int i = 0; i < g; ++i) {
      const double e = m.ECut + i * m.GridStep;
      double sum = 0.0, stop = 0.0;
      for (int k = 0; k < n; ++k) {
        const McRowData& r = *data[k];
        const std::size_t at = static_cast<std::size_t>(k) * g + i;
        sum += atoms[k] * McElasticCrossSection(r.Z, e);
        stop += (elements[k].MassFraction / total) *
                McStoppingPower(r.Z, r.AtomicWeight, r.MeanIonization, e);
        selection[at] = sum;
        rutherford[at] = McRutherfordFraction(r.Z, e);
        inverse[at] = 1.0 / rutherford[at];
      }
      freePath[i] = 1.0 / sum;
      alpha[i] = kBrowningScreening / e;
      stopping[i] = stop * t.Density;
      for (int k = 0; k < n; ++k) selection[static_cast<std::size_t>(k) * g + i] /= sum;
    }
    t.FreePath.assign(freePath);
    t.Alpha.assign(alpha);
    t.Stopping.assign(stopping);
    t.Selection.assign(selection);
    t.Rutherford.assign(rutherford);
    t.InverseRutherford.assign(inverse);
    t.LowestEdge = m.E0;
    std::vector<double> generation;
    for (int row = 0; row < m.RowCount; ++row) {
      const McRowData& r = setup.Rows[row];
      if (r.Layer != layer || !r.HasLine || r.EdgeEnergy >= m.E0) continue;
      t.Rows.push_back(row);
      t.LowestEdge = std::min(t.LowestEdge, r.EdgeEnergy);
      const double atomsOfRow = kAvogadro * t.Density * r.MassFraction / r.AtomicWeight;
      for (int i = 0; i < g; ++i) {
        const double e = m.ECut + i * m.GridStep;
        generation.push_back(atomsOfRow * r.Yield *
                             McIonisationCrossSection(r.Family, r.Z, r.EdgeEnergy, e));
      }
    }
    t.Generation.assign(generation);
  }
  // The deepest point an electron reaches: its CSDA path length in the layer that slows it
  // least (trapezoid rule over the grid).
  for (const McLayerTables& t : m.Layers) {
    if (!t.Present) continue;
    double range = 0.0;
    for (int i = 1; i < m.GridPoints; ++i)
      range += 0.5 * m.GridStep * (1.0 / t.Stopping.value(i - 1) + 1.0 / t.Stopping.value(i));
    m.MaxDepth = std::max(m.MaxDepth, range * 1.01);
  }
  m.ChiFilm.assign(m.RowCount, 0.0);
  m.ChiSubstrate.assign(m.RowCount, 0.0);
  m.ThinLayer.assign(m.RowCount, 0.0);
  for (int row = 0; row < m.RowCount; ++row) {
    const McRowData& r = setup.Rows[row];
    m.ChiFilm[row] = r.Mac[0] * in.FilmDensity / m.SinTakeOff;
    m.ChiSubstrate[row] = r.Mac[1] * in.SubstrateDensity / m.SinTakeOff;
    if (!r.HasLine) continue;
    const double density = r.Layer == 0 ? in.FilmDensity : in.SubstrateDensity;
    m.ThinLayer[row] = kAvogadro * density * r.MassFraction / r.AtomicWeight * r.Yield *
                       McIonisationCrossSection(r.Family, r.Z, r.EdgeEnergy, m.E0) / m.CosTilt;
  }
  for (int p = 0; p <= McModel::kLogPoints; ++p)
    m.LogTable[p] = std::log1p(static_cast<double>(p) / McModel::kLogPoints);
  std::vector<double> cosines(McModel::kAzimuthPoints + 1);
  for (int p = 0; p <= McModel::kAzimuthPoints; ++p)
    cosines[p] = std::cos(2.0 * kPi * p / McModel::kAzimuthPoints);
  m.CosTable.assign(cosines);
  const double widest = m.MaxDepth > 0 ? m.MaxDepth / 1024 : 1e-7;
  if (m.BinWidth > 0) {
    // Enough cells per bin to be no wider than `widest`; region A ends where the bins or
    // the electrons do (a histogram range far beyond the electron range would otherwise ask
    // for cells nobody reaches).
    m.CellsPerBin = static_cast<int>(std::clamp(std::ceil(m.BinWidth / widest), 1.0, 1e9));
    m.CellWidthA = m.BinWidth / m.CellsPerBin;
    m.CellsA = static_cast<int>(std::min<double>(static_cast<double>(m.Bins) * m.CellsPerBin,
                                                 std::ceil(m.MaxDepth / m.CellWidthA)));
    m.CellLimit = m.CellsA * m.CellWidthA;
    m.InverseCellA = 1.0 / m.CellWidthA;
  }
  m.CellWidthB = widest;
  m.InverseCellB = 1.0 / widest;
  const int cellsB =
      static_cast<int>(std::ceil(std::max(0.0, m.MaxDepth - m.CellLimit) / widest)) + 1;
  m.Cells = m.CellsA + cellsB;
  m.CellAttenuation.assign(static_cast<std::size_t>(m.RowCount) * m.Cells, 0.0);
  for (int row = 0; row < m.RowCount; ++row)
    for (int c = 0; c < m.Cells; ++c) {
      const double z = m.cellCentre(c);
      const double filmPath = std::min(z, m.Layers[0].Bottom);
      m.CellAttenuation[static_cast<std::size_t>(row) * m.Cells + c] =
          std::exp(-m.ChiFilm[row] * filmPath - m.ChiSubstrate[row] * (z - filmPath));
    }
  return m;
}

inline double McModel::exponential(uint32_t k) const {
  constexpr double kLn2 = 0.69314718055994531;
  const double y = 4294967296.0 - k;  // exact, in [1, 2^32]
  uint64_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  const int n = static_cast<int>(bits >> 52) - 1023;
  const uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  const int p = static_cast<int>(mantissa >> 43);  // the top 9 of the 52 bits
  const double fraction = static_cast<double>(mantissa & ((uint64_t{1} << 43) - 1)) * 0x1.0p-43;
  return (32 - n) * kLn2 - (LogTable[p] + fraction * (LogTable[p + 1] - LogTable[p]));
}

inline int McModel::cell(double z) const {
  if (z < CellLimit) return static_cast<int>(z * InverseCellA);
  return std::min(Cells - 1, CellsA + static_cast<int>((z - CellLimit) * InverseCellB));
}

void McTally::reset(const McModel& model) {
  Trajectories = Steps = 0;
  Backscattered = Transmitted = BackscatteredEnergy = 0.0;
  Generated.assign(model.RowCount, 0.0);
  Emitted.assign(model.RowCount, 0.0);
  GeneratedSq.assign(model.RowCount, 0.0);
  GeneratedDepth.assign(model.RowCount, 0.0);
  HistGenerated.assign(static_cast<std::size_t>(model.RowCount) * model.Bins, 0.0);
  HistEmitted.assign(static_cast<std::size_t>(model.RowCount) * model.Bins, 0.0);
}

void McTally::add(const McTally& o) {
  Trajectories += o.Trajectories;
  Steps += o.Steps;
  Backscattered += o.Backscattered;
  Transmitted += o.Transmitted;
  BackscatteredEnergy += o.BackscatteredEnergy;
  for (std::size_t i = 0; i < Generated.size(); ++i) {
    Generated[i] += o.Generated[i];
    Emitted[i] += o.Emitted[i];
    GeneratedSq[i] += o.GeneratedSq[i];
    GeneratedDepth[i] += o.GeneratedDepth[i];
  }
  for (std::size_t i = 0; i < HistGenerated.size(); ++i) {
    HistGenerated[i] += o.HistGenerated[i];
    HistEmitted[i] += o.HistEmitted[i];
  }
}

namespace {

// Rows whose generation per trajectory is followed for the statistical error.
constexpr int kTrackedRows = 64;

// One electron on its way. Only the direction cosine w along the depth axis is followed:
// the layers are laterally uniform and the azimuth of each deflection is uniform, so the
// lateral components never change what happens to the electron or its X-rays.
struct Electron {
  double e = 0, z = 0, w = 1;  // keV, cm, direction cosine
  int layer = 0;
  double PerTrajectory[kTrackedRows];  // generation of this trajectory per row
};

// The tables a flight reads besides the model's, fixed for a block.
struct FlightConstants {
  int g;
  double invStep;
};

// One free flight of the electron, its X-rays, and the elastic event at its end. Returns
// false when the trajectory has ended (backscattered, transmitted or slowed to the cut-off;
// the tally has been told which).
[[gnu::always_inline]] inline bool Flight(const McModel& model, const FlightConstants& c,
                                          Random& rng, Electron& el, double* cells,
                                          McTally& tally) {
  const int g = c.g;
  const double invStep = c.invStep;
  double e = el.e, z = el.z;
  const double w = el.w;
  const int layer = el.layer;
  const McLayerTables& t = model.Layers[layer];
  // Grid position of the energy (linear interpolation).
  double x = (e - model.ECut) * invStep;
  if (x < 0) x = 0;
  int i = static_cast<int>(x);
  if (i >= g - 1) i = g - 2;
  const double f = x - i;
  const double lambda = t.FreePath.at(i, f);
  const double stop = t.Stopping.at(i, f);
  uint32_t free;
  double azimuth;
  rng.pair(free, azimuth);
  double s = model.exponential(free) * lambda;
  // Shorten the step at the cut-off energy or at a boundary.
  bool stopped = false;
  if (stop * s >= e - model.ECut) {
    s = (e - model.ECut) / stop;
    stopped = true;
  }
  int boundary = 0;  // -1 top of the layer, +1 bottom
  const double z2 = z + w * s;
  if (z2 < t.Top) {
    s = (t.Top - z) / w;
    boundary = -1;
    stopped = false;
  } else if (z2 > t.Bottom) {
    s = (t.Bottom - z) / w;
    boundary = 1;
    stopped = false;
  }
  // X-rays generated along the step, at the energy of its start, tallied in the depth cell
  // of its mid-depth.
  if (e > t.LowestEdge) {
    const int cell = model.cell(z + 0.5 * w * s);
    const std::size_t rows = t.Rows.size();
    for (std::size_t k = 0; k < rows; ++k) {
      const double generated = t.Generation.at(k * g + i, f) * s;
      const int row = t.Rows[k];
      cells[static_cast<std::size_t>(row) * model.Cells + cell] += generated;
      if (row < kTrackedRows) el.PerTrajectory[row] += generated;
    }
  }
  e -= stop * s;
  z += w * s;
  if (boundary != 0) {
    const int next = layer + boundary;
    if (next < 0) {  // left through the entry surface
      tally.Backscattered += 1.0;
      tally.BackscatteredEnergy += e;
      return false;
    }
    if (next > 1 || !model.Layers[next].Present) {  // left through the bottom
      tally.Transmitted += 1.0;
      return false;
    }
    z = boundary > 0 ? model.Layers[next].Top : model.Layers[next].Bottom;
    if (e <= model.ECut) return false;
    el.e = e;
    el.z = z;
    el.layer = next;
    return true;  // a new free path in the next layer, no deflection at the interface
  }
  if (stopped || e <= model.ECut) return false;

  // Elastic event: the scattering atom, then Browning's deflection: screened Rutherford
  // with the fraction of the grid, isotropic otherwise. One uniform number decides and,
  // rescaled, gives the angle.
  int k = 0;
  if (t.ElementCount > 1) {
    const double r = rng.next();
    while (k < t.ElementCount - 1) {
      if (r < t.Selection.at(static_cast<std::size_t>(k) * g + i, f)) break;
      ++k;
    }
  }
  const std::size_t at = static_cast<std::size_t>(k) * g + i;
  const double rutherford = t.Rutherford.at(at, f);
  const double r = rng.next();
  // Both branches give 1 - cos(theta) = 2 a / q: screened Rutherford with the rescaled
  // number r' = r / fraction, a = alpha r', q = 1 + alpha - r' (McPhysics.h);
  // isotropic with a = r - fraction, q = 1 - fraction. Then sin^2(theta) = 4 a (q - a) / q^2,
  // with q - a >= 0 in both.
  double a, q;
  if (r < rutherford) {
    const double alpha = t.Alpha.at(i, f);
    const double scaled = r * t.InverseRutherford.at(at, f);
    a = alpha * scaled;
    q = 1.0 + alpha - scaled;
  } else {
    a = r - rutherford;
    q = 1.0 - rutherford;
  }
  const double twoOverQ = 2.0 / q;
  // Cosine of the uniform azimuth from the model's table.
  const double y = azimuth * McModel::kAzimuthPoints;
  const int ia = static_cast<int>(y);
  const double cosPhi = model.CosTable.at(ia, y - ia);
  // New direction cosine along the depth axis (the spherical law of cosines),
  // w' = w cos(theta) - sin(theta) sqrt(1 - w^2) cos(phi), with the two sines under one
  // square root; held in [-1, 1] against rounding (so 1 - w^2 >= 0). a (q - a) is held at 0
  // or above as well: the rescaled number comes from the interpolated inverse of the
  // interpolated fraction and may pass 1 by a rounding just below the fraction.
  const double sines = std::sqrt(std::max(0.0, a * (q - a)) * (1.0 - w * w));
  el.w = std::clamp(w * (1.0 - a * twoOverQ) - twoOverQ * cosPhi * sines, -1.0, 1.0);
  el.e = e;
  el.z = z;
  return true;
}

void StartElectron(const McModel& model, Electron& el, int tracked) {
  el.e = model.E0;
  el.z = 0.0;
  el.w = model.CosTilt;
  el.layer = model.Layers[0].Present ? 0 : 1;
  std::fill(el.PerTrajectory, el.PerTrajectory + tracked, 0.0);
}

}  // namespace

void McRunBlock(const McModel& model, uint64_t seed, uint64_t block, int64_t count,
                McTally& tally) {
  if (!model.Layers[0].Present && !model.Layers[1].Present) return;  // nothing to hit
  const FlightConstants c{model.GridPoints, 1.0 / model.GridStep};
  // Generation per row and depth cell of this block.
  std::vector<double> cells(static_cast<std::size_t>(model.RowCount) * model.Cells, 0.0);
  const int tracked = std::min(model.RowCount, kTrackedRows);
  Random rng(seed, block);
  Electron el;
  int64_t steps = 0;
  for (int64_t n = 0; n < count; ++n) {
    StartElectron(model, el, tracked);
    do ++steps;
    while (Flight(model, c, rng, el, cells.data(), tally));
    for (int row = 0; row < tracked; ++row)
      tally.GeneratedSq[row] += el.PerTrajectory[row] * el.PerTrajectory[row];
    ++tally.Trajectories;
  }
  tally.Steps += steps;
  // Generated and emitted totals and the depth histogram from the cells.
  for (int row = 0; row < model.RowCount; ++row) {
    const double* gen = &cells[static_cast<std::size_t>(row) * model.Cells];
    const double* att = &model.CellAttenuation[static_cast<std::size_t>(row) * model.Cells];
    double* histGen = &tally.HistGenerated[static_cast<std::size_t>(row) * model.Bins];
    double* histEmit = &tally.HistEmitted[static_cast<std::size_t>(row) * model.Bins];
    double generated = 0.0, emitted = 0.0, depth = 0.0;
    for (int cell = 0; cell < model.Cells; ++cell) {
      const double emittedHere = gen[cell] * att[cell];
      generated += gen[cell];
      emitted += emittedHere;
      depth += gen[cell] * model.cellCentre(cell);
      if (cell < model.CellsA) {
        const int bin = cell / model.CellsPerBin;
        histGen[bin] += gen[cell];
        histEmit[bin] += emittedHere;
      }
    }
    tally.Generated[row] += generated;
    tally.Emitted[row] += emitted;
    tally.GeneratedDepth[row] += depth;
  }
}

int McJobCount(int requested) {
  if (requested > 0) return requested;
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : static_cast<int>(hw);
}

bool McSimulate(const McModel& model, const McRunOptions& options, McTally& tally,
                const std::atomic<bool>* cancel,
                const std::function<void(int64_t, int64_t)>& progress) {
  const int64_t total = options.Trajectories;
  // Blocks of at least 1000 trajectories, at most 4096 blocks: the block layout depends on
  // the count alone, never on the number of threads.
  const int64_t blockSize = std::max<int64_t>(1000, (total + 4095) / 4096);
  const int64_t blocks = (total + blockSize - 1) / blockSize;
  std::vector<McTally> results(static_cast<std::size_t>(blocks));
  std::atomic<int64_t> nextBlock{0}, done{0};
  std::atomic<bool> stopped{false};
  std::mutex progressMutex;
  auto work = [&] {
    for (;;) {
      if (cancel && cancel->load()) {
        stopped = true;
        return;
      }
      const int64_t b = nextBlock.fetch_add(1);
      if (b >= blocks) return;
      McTally& r = results[static_cast<std::size_t>(b)];
      r.reset(model);
      const int64_t count = std::min(blockSize, total - b * blockSize);
      McRunBlock(model, options.Seed, static_cast<uint64_t>(b), count, r);
      const int64_t now = done.fetch_add(count) + count;
      if (progress) {
        const std::lock_guard<std::mutex> lock(progressMutex);
        progress(now, total);
      }
    }
  };
  const int jobs =
      static_cast<int>(std::min<int64_t>(McJobCount(options.Jobs), std::max<int64_t>(blocks, 1)));
  std::vector<std::thread> threads;
  for (int j = 1; j < jobs; ++j) threads.emplace_back(work);
  work();
  for (std::thread& th : threads) th.join();
  tally.reset(model);
  if (stopped) return false;
  for (const McTally& r : results) tally.add(r);
  return true;
}

}  // namespace korvant
