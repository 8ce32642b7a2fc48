// xraylib data of an absorbing element that the mass absorption coefficient
// parameterisations need: atomic weight and absorption edge energies.
#pragma once

#include <xraylib.h>

#include <array>

namespace korvant {

// Calls an xraylib function of (Z, item, &error); a missing value (reported through the
// error argument, whose text is of no use here) or a non-positive one gives 0.
template <class Fn, class... Args>
double XraylibOrZero(Fn fn, Args... args) {
  xrl_error* error = nullptr;
  double value = fn(args..., &error);
  if (error != nullptr) {
    xrl_error_free(error);
    return 0.0;
  }
  return value > 0.0 ? value : 0.0;
}

// Edge order of the tables: K, L1, L2, L3, M1, M2, M3, M4, M5, then N1.
inline constexpr int kMacEdgeCount = 10;

// Every shell xraylib gives an edge energy for, K down to P3, in that order: the edges by
// which an absorber's energy scale is compared with a neighbour's.
inline constexpr int kMacShellCount = 24;

struct MacAbsorber {
  int z = 0;
  double atomicWeight = 0.0;                     // g/mol
  std::array<double, kMacEdgeCount> edgeEv{};    // 0 for an absent edge
  std::array<double, kMacShellCount> shellEv{};  // K, L1..L3, M1..M5, N1..N7, O1..O5, P1..P3
};

MacAbsorber MacAbsorberData(int z);

}  // namespace korvant
