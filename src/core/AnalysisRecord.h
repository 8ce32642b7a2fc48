// Results of the last calculation on a composition: the summary quantities (totals,
// oxygen, Zbar, mean atomic weight, halogen equivalent, charges) and the per-channel
// weights they are computed from. The matrix correction adds its per-standard tables.
#pragma once

#include "core/Sample.h"

namespace korvant {

struct AnalysisRecord {
  float TotalPercent = 0.0f;            // sum of element weight %, calculated oxygen included
  float TotalOxygen = 0.0f;             // weight %
  float CalculatedOxygen = 0.0f;        // oxygen required by the cations' stoichiometry, wt %
  float ExcessOxygen = 0.0f;            // TotalOxygen - CalculatedOxygen
  float Zbar = 0.0f;                    // mass-fraction-weighted mean atomic number
  float AverageAtomicWeight = 0.0f;     // atom-fraction-weighted mean atomic weight
  float OxygenFromHalogens = 0.0f;      // oxygen equivalent of F, Cl, Br, I, wt %
  float HalogenCorrectedOxygen = 0.0f;  // TotalOxygen - OxygenFromHalogens
  float ChargeBalance = 0.0f;           // net charge per atom
  float FeCharge = 0.0f;                // charge given to iron, 0 without iron

  ChannelArray<float> ElementPercents;  // weight % used in the sums (filled by the caller)
  ChannelArray<float> ElementZ;         // atomic number
  ChannelArray<float> ElementA;         // atomic weight
};

// Oxide and atomic percents of the standard on display, per channel. For the oxygen
// channel of an oxide standard OxidePercents holds the excess oxygen.
struct DisplayedPercents {
  ChannelArray<float> OxidePercents;
  ChannelArray<float> AtomicPercents;
};

}  // namespace korvant
