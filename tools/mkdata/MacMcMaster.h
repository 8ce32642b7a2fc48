// McMaster-form fits of photon cross sections (McMaster, Kerr Del Grande, Mallett & Hubbell
// 1969): ln(sigma) as a polynomial in ln(E) within each absorption-edge interval, with fixed
// sub-shell jump factors, fitted here by least squares to the cross sections of Elam, Ravel &
// Sieber (2002). These are the coefficients of ABSORB.DAT and the values of MCMASTER.DAT.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "MacAbsorber.h"
#include "MacSources.h"

namespace korvant {

inline constexpr int kMcMasterEdgeCount = 9;  // K, L1, L2, L3, M1..M5

// One element's record of ABSORB.DAT. Cross sections in barns/atom, E in keV.
struct McMasterFit {
  std::array<double, kMcMasterEdgeCount> edgeKeV{};  // 0 for an absent edge
  double c = 0.0;                      // divisor from barns/atom to cm^2/g: A / (N_A 1e-24)
  std::array<double, 2> n{};           // photoabsorption below M5: N0, N1
  std::array<double, 2> m{};           // M1 to L3 (M subshells by fixed factors): M0, M1
  std::array<double, 3> l{};           // L1 to K (L2, L3 by fixed factors): L0, L1, L2
  std::array<double, 4> k{};           // above K: K0..K3
  std::array<double, 4> coherent{};    // C0..C3
  std::array<double, 4> incoherent{};  // I0..I3
};

struct McMasterCross {
  double photo = 0.0, coherent = 0.0, incoherent = 0.0, total = 0.0;  // cm^2/g
};

// False for the 13 absorbers for which the McMaster calculation has no fit
// (Z = 84, 85, 87, 88, 89, 91, 93, 95..100).
bool McMasterHasFit(int z);

// Edges and conversion factor of the absorber, and, where McMasterHasFit, the fitted
// coefficients (already rounded as ABSORB.DAT writes them). Throws std::runtime_error when
// a fit cannot be made.
McMasterFit FitMcMaster(const MacAbsorber& absorber, const ElamTables& elam);

// The McMaster calculation as the program performs it from ABSORB.DAT: zeros below 1 keV and
// for absorbers without a fit; the edge interval is that of the first edge <= E.
McMasterCross EvaluateMcMaster(int z, const McMasterFit& fit, double energyKeV);

// ABSORB.DAT text: the numbers in five passes over Z = 1..100 (edges; C N0 N1 M0 M1;
// L0 L1 L2 K0 K1; K2 K3 C0 C1 C2; C3 I0 I1 I2 I3), one element's group per line.
std::string FormatAbsorbFile(const std::vector<McMasterFit>& fits);

}  // namespace korvant
