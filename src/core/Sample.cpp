#include "core/Sample.h"

#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"

namespace korvant {

namespace {

template <class Sink>
bool initElement(Sink& ui, int channel, Sample& s);

template <class Sink>
bool initSample(Sink& ui, Sample& sample) {
  return guard(ui, "InitSample", [&] {
    // A fresh record is all zeros and empty texts except the tiny positive beam size;
    // OxideOrElemental is left 0 (loaders set it).
    sample = Sample{};
    sample.BeamSize = 1.0e-8f;
    for (int chan = 1; chan <= MaxChannels; ++chan) {
      if (!initElement(ui, chan, sample)) return false;
    }
    return true;
  });
}

template <class Sink>
bool initElement(Sink& ui, int channel, Sample& s) {
  return guard(ui, "InitElement", [&] {
    if (channel < 1 || channel > MaxChannels) {
      ui.warning("InitElement", "Invalid channel number");
      return false;
    }
    const auto c = static_cast<std::size_t>(channel);
    s.ElementTakeOff[c] = 0;
    s.ElementKiloVolts[c] = 0;
    s.ElementBeamCurrent[c] = 0;
    s.ElementBeamSize[c] = 0;
    s.ElementSymbols[c].clear();
    s.XrayLines[c].clear();
    s.NumCations[c] = 0;
    s.NumOxygens[c] = 0;
    s.WeightPercents[c] = 0;
    s.SpectrometerNumbers[c] = 0;
    s.CrystalNames[c].clear();
    s.Crystal2d[c] = 0;
    s.CrystalK[c] = 0;
    s.OnPeakPositions[c] = 0;
    s.HighOffPeakPositions[c] = 0;
    s.LowOffPeakPositions[c] = 0;
    s.StandardAssignments[c] = 0;
    s.SpectrometerOffsets[c] = 0;
    s.LineEnergies[c] = 0;
    s.AtomicWeights[c] = 0;
    s.AtomicNumbers[c] = 0;
    s.XrayLineIndexes[c] = 0;
    s.OxideFormulas[c].clear();
    s.DisplaySymbols[c].clear();
    s.Charges[c] = 0;
    return true;
  });
}

}  // namespace

// A controller resets a record with its window's boxes, an engine with its report sink.
bool InitSample(Ui& ui, Sample& sample) {
  return initSample(ui, sample);
}
bool InitSample(Report& out, Sample& sample) {
  return initSample(out, sample);
}
bool InitElement(Ui& ui, int channel, Sample& sample) {
  return initElement(ui, channel, sample);
}
bool InitElement(Report& out, int channel, Sample& sample) {
  return initElement(out, channel, sample);
}

std::string OxideFormula(const std::string& displaySymbol, int numCations, int numOxygens) {
  std::string f = displaySymbol;
  if (numCations > 1) f += std::to_string(numCations);
  if (numOxygens > 0) f += "O";
  if (numOxygens >= 2) f += std::to_string(numOxygens);
  return f;
}

std::string TypeLoadString(const Sample& sample) {
  const std::string number = Format(sample.Number, kAlign4);
  if (sample.Set <= 0) return "St " + number + " " + sample.Name;
  switch (sample.Type) {
    case 1:
      return "St " + number + " Set " + Format(sample.Set, kAlign3) + " " + sample.Name;
    case 2:
      return "Un " + number + " " + sample.Name;
    case 3:
      return "Wa " + number + " " + sample.Name;
    default:
      return "";
  }
}

std::string TypeLoadDescription(const Sample& sample) {
  std::string text = TypeLoadString(sample);
  text += kCrLf;
  text += "TakeOff = " + NumStr(sample.TakeOff) + "   KiloVolts = " + NumStr(sample.KiloVolts);
  if (sample.Set > 0) {
    text += "    Beam Current = " + NumStr(sample.BeamCurrent) +
            "   Beam Size = " + NumStr(sample.BeamSize);
    if (sample.ColumnConditionMethod > 0) {
      text += kCrLf;
      text += "Column Condition Method Specified (" + NumStr(sample.ColumnConditionMethod) +
              "), Column Condition String = " + sample.ColumnConditionString;
    }
  }
  if (!sample.Description.empty()) {
    text += kCrLf;
    text += sample.Description;
  }
  return text;
}

}  // namespace korvant
