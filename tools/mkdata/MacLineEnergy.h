// Energies of the six analytical X-ray lines (Ka, Kb, La, Lb, Ma, Mb) of an element, as the
// mass absorption coefficient tables are indexed by them. Each line is the xraylib transition
// (or the intensity-weighted mean of the unresolved transitions) that a wavelength
// spectrometer set on that line sees:
//   Ka = KL3 + KL2 (Ka1, Ka2)        Kb = KM3 + KM2 (Kb1, Kb3)
//   La = L3M5 + L3M4 (La1, La2)      Lb = L2M4 (Lb1)
//   Ma = M5N7 + M5N6 (Ma1, Ma2)      Mb = M4N6 (Mb)
// Weights are xraylib's radiative rates; where a line's rates are not tabulated the main
// component (KL3, KM3, L3M5, M5N7) is used alone.
#pragma once

namespace korvant {

inline constexpr int kMacLineCount = 6;  // Ka, Kb, La, Lb, Ma, Mb

// Energy in eV of line 1..6 of element z (1..100); 0 when xraylib has no such line.
double MacLineEnergyEv(int z, int line);

}  // namespace korvant
