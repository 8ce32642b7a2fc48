#include "MacLineEnergy.h"

#include <cstddef>

#include "MacAbsorber.h"

namespace korvant {

namespace {

double LineKeV(int z, int line) {
  return XraylibOrZero(LineEnergy, z, line);
}
double Rate(int z, int line) {
  return XraylibOrZero(RadRate, z, line);
}

// Intensity-weighted mean energy (keV) of the components; the first component is the main
// line, used alone when no component has a tabulated rate.
double WeightedLineKeV(int z, const int* components, std::size_t count) {
  double sum = 0.0;
  double weight = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const int line = components[i];
    double energy = LineKeV(z, line);
    double rate = Rate(z, line);
    if (energy > 0.0 && rate > 0.0) {
      sum += rate * energy;
      weight += rate;
    }
  }
  if (weight > 0.0) return sum / weight;
  return LineKeV(z, components[0]);
}

}  // namespace

double MacLineEnergyEv(int z, int line) {
  // Components of Ka, Kb, La, Lb, Ma, Mb, main line first; 0 ends a short list.
  static constexpr int kComponents[kMacLineCount][2] = {
      {KL3_LINE, KL2_LINE}, {KM3_LINE, KM2_LINE},   {L3M5_LINE, L3M4_LINE},
      {L2M4_LINE, 0},       {M5N7_LINE, M5N6_LINE}, {M4N6_LINE, 0}};
  if (z < 1 || z > 100 || line < 1 || line > kMacLineCount) return 0.0;
  // xraylib has no K radiative rates for Li and Be, whose Ka are valence-band transitions;
  // their measured Ka energies are taken from Bearden (1967), Rev. Mod. Phys. 39, 78. Li Ka
  // is tabulated although no diffracting crystal of the generic instrument reaches it, so
  // that compositions holding Li can still be corrected and listed.
  if (line == 1 && z == 3) return 54.3;
  if (line == 1 && z == 4) return 108.5;
  const int* components = kComponents[line - 1];
  const std::size_t count = components[1] != 0 ? 2 : 1;
  return WeightedLineKeV(z, components, count) * 1000.0;
}

}  // namespace korvant
