#include "chem/SampleDefaults.h"

#include <algorithm>

#include "chem/Convert.h"
#include "core/Sample.h"

namespace korvant {

void SampleLoadDefaults(const ChemEnv& env, Sample& s) {
  const AnalyticalConditions& cond = env.Conditions;
  s.TakeOff = cond.Takeoff;
  s.KiloVolts = cond.KiloVolts;
  s.BeamCurrent = cond.BeamCurrent;
  s.BeamSize = cond.BeamSize;
  s.ColumnConditionMethod = cond.ColumnConditionMethod;
  s.ColumnConditionString = cond.ColumnConditionString;
  const int channels = std::min<int>(s.ChannelCount, MaxChannels);
  for (int i = 1; i <= channels; ++i) {
    if (const int e = ConvertSymbolEntry(env.Chem.ElementTable, s.ElementSymbols[i])) {
      const ElementEntry& element = env.Chem.ElementTable[e];
      if (s.XrayLines[i].empty()) s.XrayLines[i] = element.DefaultXray;
      if (s.CrystalNames[i].empty()) s.CrystalNames[i] = element.DefaultCrystal;
      s.Charges[i] = element.Charge;
    }
    s.ElementTakeOff[i] = s.TakeOff;
    s.ElementKiloVolts[i] = s.KiloVolts;
    s.ElementBeamCurrent[i] = s.BeamCurrent;
    s.ElementBeamSize[i] = s.BeamSize;
  }
}

}  // namespace korvant
