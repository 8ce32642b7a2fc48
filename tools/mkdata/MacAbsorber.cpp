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
  return absorber;
}

}  // namespace korvant
