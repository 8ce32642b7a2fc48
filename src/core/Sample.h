// The Sample record: one standard or composition with up to 40 element channels.
// A plain value: assignment copies every field (strings and arrays included).
#pragma once

#include <cstdint>
#include <string>

#include "core/Array1.h"

namespace korvant {

class Report;

class Ui;

inline constexpr int MaxChannels = 40;
inline constexpr int MaxLines = 50;

template <class T>
using ChannelArray = Array1<T, MaxChannels>;
template <class T>
using LineArray = Array1<T, MaxLines>;

// How a composition's oxygen is accounted for, numbered as the configuration stores the
// default (General/OxideOrElemental).
namespace OxideOrElementalMode {
enum Value : int16_t {
  Unset = 0,
  Oxide = 1,      // oxygen calculated by cation stoichiometry
  Elemental = 2,  // oxygen not calculated: the elements, oxygen among them, as entered
};
}  // namespace OxideOrElementalMode

struct Sample {
  // Identity and conditions
  int16_t Number = 0;
  int16_t Set = 0;
  int16_t Type = 0;  // 1 standard, 2 unknown, 3 wavescan
  std::string Name;
  float TakeOff = 0.0f;
  float KiloVolts = 0.0f;
  float BeamCurrent = 0.0f;
  float BeamSize = 1.0e-8f;
  int16_t ColumnConditionMethod = 0;
  std::string ColumnConditionString;
  ChannelArray<float> ElementTakeOff;
  ChannelArray<float> ElementKiloVolts;
  ChannelArray<float> ElementBeamCurrent;
  ChannelArray<float> ElementBeamSize;
  std::string Description;
  int16_t OxideOrElemental = OxideOrElementalMode::Unset;  // an OxideOrElementalMode
  int16_t DisplayAsOxide = 0;    // -1 true, 0 false
  int16_t EndMemberNumber = 0;
  LineArray<int16_t> LineStatus;

  // Element channels
  ChannelArray<std::string> ElementSymbols;
  ChannelArray<std::string> XrayLines;
  ChannelArray<int16_t> NumCations;
  ChannelArray<int16_t> NumOxygens;
  ChannelArray<float> WeightPercents;  // always elemental weight percent
  ChannelArray<int16_t> SpectrometerNumbers;
  ChannelArray<std::string> CrystalNames;
  ChannelArray<float> Crystal2d;
  ChannelArray<float> CrystalK;
  ChannelArray<float> OnPeakPositions;
  ChannelArray<float> HighOffPeakPositions;
  ChannelArray<float> LowOffPeakPositions;
  ChannelArray<int16_t> StandardAssignments;
  int16_t AnalyzedChannelCount = 0;
  int16_t ChannelCount = 0;
  int16_t LineCount = 0;
  ChannelArray<float> SpectrometerOffsets;
  ChannelArray<float> LineEnergies;  // eV
  int16_t OxygenChannel = 0;
  ChannelArray<float> AtomicWeights;
  ChannelArray<int16_t> AtomicNumbers;
  ChannelArray<int16_t> XrayLineIndexes;  // 1..6 ka kb la lb ma mb, 7 = no line
  ChannelArray<std::string> OxideFormulas;
  ChannelArray<std::string> DisplaySymbols;
  ChannelArray<float> Charges;

  bool operator==(const Sample&) const = default;
};

// Reset the whole record (BeamSize becomes 1E-08, everything else 0 or empty).
bool InitSample(Ui& ui, Sample& sample);
bool InitSample(Report& out, Sample& sample);

// Reset one channel; a channel outside 1..40 is refused with "Invalid channel number".
bool InitElement(Ui& ui, int channel, Sample& sample);
bool InitElement(Report& out, int channel, Sample& sample);

// Oxide formula of a channel from its display symbol and cation/oxygen counts:
// "Si",1,2 -> "SiO2"; "Al",2,3 -> "Al2O3"; "Fe",1,1 -> "FeO"; 0 oxygens -> bare symbol.
std::string OxideFormula(const std::string& displaySymbol, int numCations, int numOxygens);

// One-line identification: "St    5 Name" (or with the set, "Un", "Wa" for samples).
std::string TypeLoadString(const Sample& sample);

// Identification, take-off and kilovolts (beam and column conditions for samples of a
// set), and the description, separated by CR LF.
std::string TypeLoadDescription(const Sample& sample);

}  // namespace korvant
