// Per-standard results of the calculations of a run: what the standard calculation and the
// alpha-factor code write for up to 48 standard rows and 40 channels, and what the
// composition listing prints.
#pragma once

#include <string>

#include "core/Array1.h"
#include "core/Sample.h"

namespace korvant {

inline constexpr int MaxStandardRows = 48;
inline constexpr int ZafFactorCount = 6;  // A, F, Z, ZAF, stopping ratio, backscatter ratio

template <class T>
using RowArray = Array1<T, MaxStandardRows>;
using ZafFactorArray = Array1<float, ZafFactorCount>;

struct StandardResultTables {
  float ZafIterations = 0.0f;       // iterations used (0 for a standard)
  ChannelArray<float> StdPercents;  // weight % of the channel's element in its standard
  ChannelArray<float> StdKRatios;   // k-ratio of the channel's line in its standard
  // A channel whose factors have no physical meaning (a WARNING line says why): its factor
  // and k-ratio cells are printed "--" and its values are not used.
  ChannelArray<bool> StdRefused;
  ChannelArray<bool> StdMacSubstituted;  // computed with a substituted MAC (WARNING line)
  Array1<ChannelArray<float>, ZafFactorCount> StdFactors;    // [factor][channel]
  ChannelArray<RowArray<float>> StdChannelPercents;          // [channel][row], weight %
  RowArray<float> StdChannelZbar;                            // [row]
  ChannelArray<std::string> StdSymbols;                      // [channel]
  ChannelArray<RowArray<ZafFactorArray>> StdChannelFactors;  // [channel][row][factor]
  ChannelArray<RowArray<float>> StdBetaFactors;              // [channel][row]
  ChannelArray<RowArray<float>> StdContinuumAbsorption;      // [channel][row]
};

// Clear the tables: values 0 and empty symbols, the factor tables (StdFactors,
// StdChannelFactors, StdBetaFactors) 1.
void InitStandardTables(StandardResultTables& tables);

}  // namespace korvant
