/*
 * Collects an element's atomic weight and absorption edges from xraylib into one record, in eV,
 * with 0 standing for whatever xraylib cannot supply.
 */
#include "MacAbsorber.h"

namespace korvant {

MacAbsorber MacAbsorberData(int z) {
  static constexpr int kShells[kMacEdgeCount] = {K_SHELL,  L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL,
                                                 M2_SHELL, M3_SHELL, M4_SHELL, M5_SHELL, N1_SHELL};
  MacAbsorber absorber;
  absorber.z = z;
  absorber.atomicWeight = XraylibOrZero(AtomicWeight, z);
  for (int i = 0; i < kMacEdgeCount; ++i)
    absorber.edgeEv[i] = XraylibOrZero(EdgeEnergy, z, kShells[i]) * 1000.0;  // keV -> eV
  // The first ten shells repeat the order of kShells, so shellEv and edgeEv agree at indices 0 to
  // 9. Reordering either list would silently change what an index means to readers of the record.
  static constexpr int kAllShells[kMacShellCount] = {
      K_SHELL,  L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL, M2_SHELL, M3_SHELL, M4_SHELL,
      M5_SHELL, N1_SHELL, N2_SHELL, N3_SHELL, N4_SHELL, N5_SHELL, N6_SHELL, N7_SHELL,
      O1_SHELL, O2_SHELL, O3_SHELL, O4_SHELL, O5_SHELL, P1_SHELL, P2_SHELL, P3_SHELL};
  for (int i = 0; i < kMacShellCount; ++i)
    absorber.shellEv[i] = XraylibOrZero(EdgeEnergy, z, kAllShells[i]) * 1000.0;
  return absorber;
}

}  // namespace korvant
