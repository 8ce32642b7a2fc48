// Electron backscatter coefficient eta, per element (pure pass) and for a composition
// (sample pass), by BackscatterCoefficientOption. Full references: docs/references.md.
#pragma once

namespace korvant {

// eta of a pure element of atomic number z at beam energy e0 (keV) by option 1..4:
// 1 Heinrich (1981) sixth-degree fits in four energy ranges (a result <= 0 becomes 1e-6),
// 2 Love and Scott (1978), 3 Pouchou and Pichoir (1991), 4 Hungler and Kuchler as modified
// by August and Wernisch (1989). Throws Fault for an unknown option.
double BackscatterCoefficient(int option, double z, double e0);

}  // namespace korvant
