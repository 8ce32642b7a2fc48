#include "montecarlo/McEngine.h"

#include <algorithm>
#include <cmath>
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
  double next() {
    const uint64_t result = s_[0] + s_[3];
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = (s_[3] << 45) | (s_[3] >> 19);
    return static_cast<double>(result >> 11) * 0x1.0p-53;
  }
  // Uniform in (0, 1], for logarithms.
  double open() { return 1.0 - next(); }

 private:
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
  m.SinTilt = std::sin(tilt);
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
    t.FreePath.assign(g, 0.0);
    t.Alpha.assign(g, 0.0);
    t.Stopping.assign(g, 0.0);
    t.Selection.assign(static_cast<std::size_t>(n) * g, 0.0);
    t.Rutherford.assign(static_cast<std::size_t>(n) * g, 0.0);
    t.InverseRutherford.assign(static_cast<std::size_t>(n) * g, 0.0);
    for (int i = 0; i < g; ++i) {
      const double e = m.ECut + i * m.GridStep;
      double sum = 0.0, stop = 0.0;
      for (int k = 0; k < n; ++k) {
        const McRowData& r = *data[k];
        sum += atoms[k] * McElasticCrossSection(r.Z, e);
        stop += (elements[k].MassFraction / total) *
                McStoppingPower(r.Z, r.AtomicWeight, r.MeanIonization, e);
        t.Selection[static_cast<std::size_t>(k) * g + i] = sum;
        const double fraction = McRutherfordFraction(r.Z, e);
        t.Rutherford[static_cast<std::size_t>(k) * g + i] = fraction;
        t.InverseRutherford[static_cast<std::size_t>(k) * g + i] = 1.0 / fraction;
      }
      t.FreePath[i] = 1.0 / sum;
      t.Alpha[i] = kBrowningScreening / e;
      t.Stopping[i] = stop * t.Density;
      for (int k = 0; k < n; ++k) t.Selection[static_cast<std::size_t>(k) * g + i] /= sum;
    }
    t.LowestEdge = m.E0;
    for (int row = 0; row < m.RowCount; ++row) {
      const McRowData& r = setup.Rows[row];
      if (r.Layer != layer || !r.HasLine || r.EdgeEnergy >= m.E0) continue;
      t.Rows.push_back(row);
      t.LowestEdge = std::min(t.LowestEdge, r.EdgeEnergy);
      const double atomsOfRow = kAvogadro * t.Density * r.MassFraction / r.AtomicWeight;
      for (int i = 0; i < g; ++i) {
        const double e = m.ECut + i * m.GridStep;
        t.Generation.push_back(atomsOfRow * r.Yield *
                               McIonisationCrossSection(r.Family, r.Z, r.EdgeEnergy, e));
      }
    }
  }
  // The deepest point an electron reaches: its CSDA path length in the layer that slows it
  // least (trapezoid rule over the grid).
  for (const McLayerTables& t : m.Layers) {
    if (!t.Present) continue;
    double range = 0.0;
    for (int i = 1; i < m.GridPoints; ++i)
      range += 0.5 * m.GridStep * (1.0 / t.Stopping[i - 1] + 1.0 / t.Stopping[i]);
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
    m.LogTable[p] = p == McModel::kLogPoints
                        ? 0.0
                        : -std::log(1.0 - static_cast<double>(p) / McModel::kLogPoints);
  for (int p = 0; p <= McModel::kAzimuthPoints; ++p) {
    const double phi = 2.0 * kPi * p / McModel::kAzimuthPoints;
    m.CosTable[p] = std::cos(phi);
    m.SinTable[p] = std::sin(phi);
  }
  m.AttenuationStep = m.MaxDepth / (m.AttenuationPoints - 1);
  m.Attenuation.assign(static_cast<std::size_t>(m.RowCount) * m.AttenuationPoints, 0.0);
  for (int row = 0; row < m.RowCount; ++row)
    for (int p = 0; p < m.AttenuationPoints; ++p) {
      const double z = p * m.AttenuationStep;
      const double filmPath = std::min(z, m.Layers[0].Bottom);
      m.Attenuation[static_cast<std::size_t>(row) * m.AttenuationPoints + p] =
          std::exp(-m.ChiFilm[row] * filmPath - m.ChiSubstrate[row] * (z - filmPath));
    }
  return m;
}

inline double McModel::exponential(double r) const {
  // -ln(1 - r): tabulated for r below 7/8, where linear interpolation is exact to 3e-5;
  // the tail by the logarithm itself.
  if (r >= 0.875) return -std::log(1.0 - r);
  const double x = r * kLogPoints;
  const int p = static_cast<int>(x);
  return LogTable[p] + (x - p) * (LogTable[p + 1] - LogTable[p]);
}

inline double McModel::attenuation(int row, double z) const {
  const double x = z / AttenuationStep;
  const int p = static_cast<int>(x);
  if (p >= AttenuationPoints - 1) {
    const double filmPath = std::min(z, Layers[0].Bottom);
    return std::exp(-ChiFilm[row] * filmPath - ChiSubstrate[row] * (z - filmPath));
  }
  const double* a = &Attenuation[static_cast<std::size_t>(row) * AttenuationPoints];
  return a[p] + (x - p) * (a[p + 1] - a[p]);
}

void McTally::reset(const McModel& model) {
  Trajectories = Steps = 0;
  Backscattered = Transmitted = BackscatteredEnergy = 0.0;
  Generated.assign(model.RowCount, 0.0);
  Emitted.assign(model.RowCount, 0.0);
  GeneratedSq.assign(model.RowCount, 0.0);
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
  }
  for (std::size_t i = 0; i < HistGenerated.size(); ++i) {
    HistGenerated[i] += o.HistGenerated[i];
    HistEmitted[i] += o.HistEmitted[i];
  }
}

void McRunBlock(const McModel& model, uint64_t seed, uint64_t block, int64_t count,
                McTally& tally) {
  Random rng(seed, block);
  const int g = model.GridPoints;
  const double invStep = 1.0 / model.GridStep;
  const int bins = model.Bins;
  const double invBin = model.BinWidth > 0 ? 1.0 / model.BinWidth : 0.0;
  // Generation of the current trajectory per row, for the statistical error.
  double perTrajectory[64];
  const int tracked = std::min(model.RowCount, 64);
  int64_t steps = 0;

  for (int64_t n = 0; n < count; ++n) {
    std::fill(perTrajectory, perTrajectory + tracked, 0.0);
    double e = model.E0, z = 0.0;
    double u = model.SinTilt, v = 0.0, w = model.CosTilt;
    int layer = model.Layers[0].Present ? 0 : 1;
    if (!model.Layers[layer].Present) break;  // nothing to hit
    for (;;) {
      const McLayerTables& t = model.Layers[layer];
      // Grid position of the energy (linear interpolation).
      double x = (e - model.ECut) * invStep;
      if (x < 0) x = 0;
      int i = static_cast<int>(x);
      if (i >= g - 1) i = g - 2;
      const double f = x - i;
      const double lambda = t.FreePath[i] + f * (t.FreePath[i + 1] - t.FreePath[i]);
      const double stop = t.Stopping[i] + f * (t.Stopping[i + 1] - t.Stopping[i]);
      double s = model.exponential(rng.next()) * lambda;
      ++steps;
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
      // X-rays generated along the step, at the energy of its start and its mid-depth.
      if (e > t.LowestEdge) {
        const double zm = z + 0.5 * w * s;
        const int bin = static_cast<int>(zm * invBin);
        const std::size_t rows = t.Rows.size();
        for (std::size_t k = 0; k < rows; ++k) {
          const double* q = &t.Generation[k * g];
          const double generated = (q[i] + f * (q[i + 1] - q[i])) * s;
          if (generated <= 0.0) continue;
          const int row = t.Rows[k];
          const double emitted = generated * model.attenuation(row, zm);
          tally.Generated[row] += generated;
          tally.Emitted[row] += emitted;
          if (row < tracked) perTrajectory[row] += generated;
          if (bin < bins) {
            tally.HistGenerated[static_cast<std::size_t>(row) * bins + bin] += generated;
            tally.HistEmitted[static_cast<std::size_t>(row) * bins + bin] += emitted;
          }
        }
      }
      e -= stop * s;
      z += w * s;
      if (boundary != 0) {
        const int next = layer + boundary;
        if (next < 0) {  // left through the entry surface
          tally.Backscattered += 1.0;
          tally.BackscatteredEnergy += e;
          break;
        }
        if (next > 1 || !model.Layers[next].Present) {  // left through the bottom
          tally.Transmitted += 1.0;
          break;
        }
        layer = next;
        z = boundary > 0 ? model.Layers[next].Top : model.Layers[next].Bottom;
        if (e <= model.ECut) break;
        continue;  // a new free path in the next layer, no deflection at the interface
      }
      if (stopped || e <= model.ECut) break;

      const double st = std::sqrt(std::max(0.0, 1.0 - w * w));
      const double invSt = st < 1e-5 ? 0.0 : 1.0 / st;
      // Elastic event: the scattering atom, then Browning's deflection: screened Rutherford
      // with the fraction of the grid, isotropic otherwise. One uniform number decides and,
      // rescaled, gives the angle.
      int k = 0;
      if (t.ElementCount > 1) {
        const double r = rng.next();
        while (k < t.ElementCount - 1) {
          const double* c = &t.Selection[static_cast<std::size_t>(k) * g];
          if (r < c[i] + f * (c[i + 1] - c[i])) break;
          ++k;
        }
      }
      const std::size_t at = static_cast<std::size_t>(k) * g + i;
      const double rutherford = t.Rutherford[at] + f * (t.Rutherford[at + 1] - t.Rutherford[at]);
      const double r = rng.next();
      double cosTheta;
      if (r < rutherford) {
        const double alpha = t.Alpha[i] + f * (t.Alpha[i + 1] - t.Alpha[i]);
        cosTheta = McScatteringCosine(
            alpha, r * (t.InverseRutherford[at] +
                        f * (t.InverseRutherford[at + 1] - t.InverseRutherford[at])));
      } else {
        cosTheta = 1.0 - 2.0 * (r - rutherford) / (1.0 - rutherford);
      }
      const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
      // Azimuth from the cosine and sine tables of the model.
      const double y = rng.next() * McModel::kAzimuthPoints;
      const int ia = static_cast<int>(y);
      const double fa = y - ia;
      double cosPhi = model.CosTable[ia] + fa * (model.CosTable[ia + 1] - model.CosTable[ia]);
      double sinPhi = model.SinTable[ia] + fa * (model.SinTable[ia + 1] - model.SinTable[ia]);
      // The interpolated point lies on a chord (its length short of 1 by up to 2e-5): one
      // Newton step of 1/sqrt brings it to the unit circle within 1e-9, so the direction
      // keeps its length over thousands of events.
      const double scale = 1.5 - 0.5 * (cosPhi * cosPhi + sinPhi * sinPhi);
      cosPhi *= scale;
      sinPhi *= scale;
      // New direction cosines (st = sqrt(1 - w^2) was computed before the deflection was
      // drawn, off the critical path).
      if (st < 1e-5) {
        u = sinTheta * cosPhi;
        v = sinTheta * sinPhi;
        w = w > 0 ? cosTheta : -cosTheta;
      } else {
        const double ratio = sinTheta * invSt;
        const double u2 = u * cosTheta + ratio * (u * w * cosPhi - v * sinPhi);
        const double v2 = v * cosTheta + ratio * (v * w * cosPhi + u * sinPhi);
        w = w * cosTheta - sinTheta * st * cosPhi;
        u = u2;
        v = v2;
      }
    }
    for (int row = 0; row < tracked; ++row)
      tally.GeneratedSq[row] += perTrajectory[row] * perTrajectory[row];
    ++tally.Trajectories;
  }
  tally.Steps += steps;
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
