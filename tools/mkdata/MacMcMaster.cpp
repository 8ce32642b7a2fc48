#include "MacMcMaster.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace korvant {

namespace {

// N_A * 1e-24 cm^2/barn: sigma [barns/atom] = mu/rho [cm^2/g] * A / kBarnPerAtomFactor.
constexpr double kBarnPerAtomFactor = 0.602214076;

// Fit grid: ln E steps over 0.1 keV (the foot of Elam's tables) to kTopKeV, which lies above
// the highest line of the tables (about 137 keV) and leaves room above the K edges of the
// heaviest fitted absorbers.
constexpr double kBottomKeV = 0.1;
constexpr double kTopKeV = 200.0;
constexpr double kLnStep = 0.005;
// The calculation is used from 1 keV up; fits are made there, over at least a factor
// kMinSpan in energy below the top of an interval so that short intervals stay well posed.
constexpr double kUseFromKeV = 1.0;
constexpr double kMinSpan = 1.5;
// Points this close (relative) to an edge are left out: edge energies of xraylib and of
// Elam's tables differ by a few eV.
constexpr double kEdgeMargin = 0.01;

// Interval of the calculation: index (1..9) of the first edge at or below E, 10 below all.
int EdgeInterval(const std::array<double, kMcMasterEdgeCount>& edgeKeV, double energyKeV) {
  for (int i = 0; i < kMcMasterEdgeCount; ++i)
    if (edgeKeV[i] <= energyKeV) return i + 1;
  return kMcMasterEdgeCount + 1;
}

// Fixed sub-shell jump factors by which the calculation divides the L and M fits (McMaster
// et al. 1969).
double SubshellDivisor(int interval, double z) {
  switch (interval) {
    case 3:
      return 1.16;
    case 4:
      return 1.16 * 1.14;
    case 6:
      return 1.0393 + 0.00047132 * z;
    case 7:
      return 1.0711 + 0.0017851 * z;
    case 8:
      return 1.3809 + 0.003106 * z;
    case 9:
      return 2.343 - 0.0009287 * z;
    default:
      return 1.0;
  }
}

double Poly(const double* coefficients, int count, double x) {
  double sum = 0.0;
  for (int i = count - 1; i >= 0; --i) sum = sum * x + coefficients[i];
  return sum;
}

// Least-squares polynomial of `count` coefficients (constant first) through (x, y), by the
// normal equations in extended precision (degree <= 3 on |x| < 6 is well within its reach).
std::vector<double> PolyFit(const std::vector<double>& x, const std::vector<double>& y, int count) {
  const std::size_t n = static_cast<std::size_t>(count);
  std::vector<std::vector<long double>> a(n, std::vector<long double>(n + 1, 0.0L));
  for (std::size_t p = 0; p < x.size(); ++p) {
    std::vector<long double> powers(2 * n, 1.0L);
    for (std::size_t k = 1; k < 2 * n; ++k) powers[k] = powers[k - 1] * x[p];
    for (std::size_t r = 0; r < n; ++r) {
      for (std::size_t c = 0; c < n; ++c) a[r][c] += powers[r + c];
      a[r][n] += powers[r] * y[p];
    }
  }
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    std::swap(a[col], a[pivot]);
    if (std::fabs(a[col][col]) < 1e-30L) throw std::runtime_error("Singular McMaster fit");
    for (std::size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      long double f = a[r][col] / a[col][col];
      for (std::size_t c = col; c <= n; ++c) a[r][c] -= f * a[col][c];
    }
  }
  std::vector<double> result(n);
  for (std::size_t r = 0; r < n; ++r) result[r] = static_cast<double>(a[r][n] / a[r][r]);
  return result;
}

// Plain decimal notation (no exponent), ten decimals, trailing zeros dropped.
std::string FormatNumber(double value) {
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 10);
  if (ec != std::errc()) throw std::runtime_error("Number out of range in ABSORB.DAT");
  std::string text(buffer, end);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

// The value the file will hold, so that MCMASTER.DAT agrees with a calculation from it.
double AsWritten(double value) {
  std::string text = FormatNumber(value);
  double parsed = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), parsed);
  return parsed;
}

template <std::size_t N>
void StoreFit(std::array<double, N>& target, const std::vector<double>& x,
              const std::vector<double>& y, double topKeV, const char* what, int z) {
  // Intervals that lie wholly below 1 keV (never used by the calculation) are fitted over
  // their whole width, the others from 1 keV, or over kMinSpan below their top.
  double fromLn = std::log(std::min(kUseFromKeV, topKeV / kMinSpan));
  if (topKeV <= kUseFromKeV) fromLn = -1e30;
  std::vector<double> xs, ys;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] >= fromLn) {
      xs.push_back(x[i]);
      ys.push_back(y[i]);
    }
  }
  if (xs.empty()) return;  // interval absent for this element: never evaluated
  if (xs.size() < N + 2)
    throw std::runtime_error(std::string("Too few points for the ") + what +
                             " fit of Z=" + std::to_string(z));
  std::vector<double> coefficients = PolyFit(xs, ys, static_cast<int>(N));
  for (std::size_t i = 0; i < N; ++i) target[i] = AsWritten(coefficients[i]);
}

}  // namespace

bool McMasterHasFit(int z) {
  switch (z) {
    case 84:
    case 85:
    case 87:
    case 88:
    case 89:
    case 91:
    case 93:
      return false;
    default:
      return z >= 1 && z <= 94;
  }
}

McMasterFit FitMcMaster(const MacAbsorber& absorber, const ElamTables& elam) {
  McMasterFit fit;
  const int z = absorber.z;
  for (int i = 0; i < kMcMasterEdgeCount; ++i)
    fit.edgeKeV[i] = AsWritten(absorber.edgeEv[i] / 1000.0);
  fit.c = AsWritten(absorber.atomicWeight / kBarnPerAtomFactor);
  if (!McMasterHasFit(z)) return fit;
  if (!elam.has(z) || !(fit.c > 0.0))
    throw std::runtime_error("No Elam cross sections for Z=" + std::to_string(z));

  // Photoabsorption, grouped as the calculation evaluates it: K (cubic), L1-K with L2 and L3
  // by fixed factors (quadratic), M1-L3 with M2..M5 by fixed factors (linear), below M5
  // (linear). The targets carry the factor the calculation divides by.
  enum { kGroupK, kGroupL, kGroupM, kGroupN, kGroups };
  std::vector<double> gx[kGroups], gy[kGroups];
  double groupTop[kGroups] = {0.0, 0.0, 0.0, 0.0};
  std::vector<double> sx, sCoh, sInc;
  const double lnBottom = std::log(kBottomKeV), lnTop = std::log(kTopKeV);
  const int steps = static_cast<int>(std::round((lnTop - lnBottom) / kLnStep));
  for (int s = 0; s <= steps; ++s) {
    const double x = lnBottom + s * kLnStep;
    const double e = std::exp(x);
    const double eV = e * 1000.0;
    if (e >= kUseFromKeV) {
      double coh = elam.coherent(z, eV), inc = elam.incoherent(z, eV);
      if (coh > 0.0 && inc > 0.0) {
        sx.push_back(x);
        sCoh.push_back(std::log(coh * fit.c));
        sInc.push_back(std::log(inc * fit.c));
      }
    }
    bool nearEdge = false;
    for (double edge : fit.edgeKeV)
      if (edge > 0.0 && std::fabs(e / edge - 1.0) < kEdgeMargin) nearEdge = true;
    if (nearEdge) continue;
    double photo = elam.photo(z, eV);
    if (!(photo > 0.0)) continue;
    const int interval = EdgeInterval(fit.edgeKeV, e);
    const int group = interval == 1   ? kGroupK
                      : interval <= 4 ? kGroupL
                      : interval <= 9 ? kGroupM
                                      : kGroupN;
    gx[group].push_back(x);
    gy[group].push_back(std::log(photo * fit.c * SubshellDivisor(interval, z)));
    groupTop[group] = std::max(groupTop[group], e);
  }
  StoreFit(fit.k, gx[kGroupK], gy[kGroupK], groupTop[kGroupK], "K", z);
  StoreFit(fit.l, gx[kGroupL], gy[kGroupL], groupTop[kGroupL], "L", z);
  StoreFit(fit.m, gx[kGroupM], gy[kGroupM], groupTop[kGroupM], "M", z);
  StoreFit(fit.n, gx[kGroupN], gy[kGroupN], groupTop[kGroupN], "N", z);
  StoreFit(fit.coherent, sx, sCoh, kTopKeV, "coherent", z);
  StoreFit(fit.incoherent, sx, sInc, kTopKeV, "incoherent", z);
  return fit;
}

McMasterCross EvaluateMcMaster(int z, const McMasterFit& fit, double energyKeV) {
  McMasterCross cross;
  if (energyKeV < kUseFromKeV || !McMasterHasFit(z) || !(fit.c > 0.0)) return cross;
  const double x = std::log(energyKeV);
  const int interval = EdgeInterval(fit.edgeKeV, energyKeV);
  double sigma = 0.0;
  if (interval == 1) {
    sigma = std::exp(Poly(fit.k.data(), 4, x));
  } else if (interval <= 4) {
    sigma = std::exp(Poly(fit.l.data(), 3, x));
  } else if (interval <= 9) {
    sigma = std::exp(Poly(fit.m.data(), 2, x));
  } else {
    sigma = std::exp(Poly(fit.n.data(), 2, x));
  }
  sigma /= SubshellDivisor(interval, z);
  cross.photo = sigma / fit.c;
  cross.coherent = std::exp(Poly(fit.coherent.data(), 4, x)) / fit.c;
  cross.incoherent = std::exp(Poly(fit.incoherent.data(), 4, x)) / fit.c;
  cross.total = cross.photo + cross.coherent + cross.incoherent;
  return cross;
}

std::string FormatAbsorbFile(const std::vector<McMasterFit>& fits) {
  if (fits.size() != 100) throw std::runtime_error("ABSORB.DAT needs 100 elements");
  std::string text;
  auto line = [&](std::initializer_list<double> values) {
    bool first = true;
    for (double v : values) {
      if (!first) text += ' ';
      text += FormatNumber(v);
      first = false;
    }
    text += '\n';
  };
  for (const McMasterFit& f : fits) {
    const auto& e = f.edgeKeV;
    line({e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]});
  }
  for (const McMasterFit& f : fits) line({f.c, f.n[0], f.n[1], f.m[0], f.m[1]});
  for (const McMasterFit& f : fits) line({f.l[0], f.l[1], f.l[2], f.k[0], f.k[1]});
  for (const McMasterFit& f : fits)
    line({f.k[2], f.k[3], f.coherent[0], f.coherent[1], f.coherent[2]});
  for (const McMasterFit& f : fits)
    line({f.coherent[3], f.incoherent[0], f.incoherent[1], f.incoherent[2], f.incoherent[3]});
  return text;
}

}  // namespace korvant
