// The per-sample element procedures: ElementGetData and the three checks it runs.
#include <string>

#include "chem/ChemState.h"
#include "chem/Element.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Sample.h"
#include "core/TextUtil.h"
#include "xray/ElementFiles.h"

namespace korvant {

namespace {

std::string NoAnalyzedElements(const Sample& s) {
  return "No analyzed elements have been entered for sample " + TypeLoadString(s);
}

}  // namespace

bool ElementGetData(const ChemEnv& env, Sample& sample) {
  return guard(env.Out, "ElementGetData", [&] {
    if (sample.AnalyzedChannelCount == 0) {
      env.Out.warning("ElementGetData", NoAnalyzedElements(sample));
      return false;
    }
    return ElementCheckElement(env, sample) && ElementLoadArrays(env, sample) &&
           ElementCheckXray(env, 1, sample);
  });
}

bool ElementCheckElement(const ChemEnv& env, Sample& sample) {
  return guard(env.Out, "ElementCheckElement", [&] {
    for (int chan = 1; chan <= MaxChannels; ++chan) {
      const std::string& symbol = sample.ElementSymbols[chan];
      if (Trim(symbol).empty() || ElementIndex(env.Chem, symbol) > 0) continue;
      env.Out.warning("ElementCheckElement",
                      "Element " + symbol + " is not a legal element on channel " + NumStr(chan) +
                          " for sample " + TypeLoadString(sample));
      return false;
    }
    if (sample.AnalyzedChannelCount <= 0) {
      env.Out.warning("ElementCheckElement", NoAnalyzedElements(sample));
      return false;
    }
    for (int chan = 1; chan <= sample.AnalyzedChannelCount; ++chan) {
      const std::string& line = sample.XrayLines[chan];
      if (XrayLineIndex(line) > 0) continue;
      // Hydrogen and helium emit no analysable line: ElementCheckXray leaves their
      // channels without one, and a sample checked once must pass the check again.
      const int z = ElementIndex(env.Chem, sample.ElementSymbols[chan]);
      if (Trim(line).empty() && (z == 1 || z == 2)) continue;
      env.Out.warning("ElementCheckElement",
                      "X-ray " + line + " is not a legal xray line on channel " + NumStr(chan) +
                          " for sample " + TypeLoadString(sample));
      return false;
    }
    return true;
  });
}

bool ElementLoadArrays(const ChemEnv& env, Sample& sample) {
  return guard(env.Out, "ElementLoadArrays", [&] {
    if (env.Debug) {
      env.Out.line("");
      env.Out.line("Loading element arrays...");
    }
    const AnalyticalConditions& defaults = env.ConfigConditions;
    Array1<int, MaxChannels> tableIndex;
    tableIndex.fill(0);
    for (int chan = 1; chan <= MaxChannels; ++chan) {
      sample.OxideFormulas[chan].clear();
      sample.DisplaySymbols[chan].clear();
      if (chan > sample.ChannelCount) continue;
      if (sample.TakeOff == 0.0f) sample.TakeOff = defaults.Takeoff;
      if (sample.KiloVolts == 0.0f) sample.KiloVolts = defaults.KiloVolts;
      if (sample.ElementTakeOff[chan] == 0.0f) sample.ElementTakeOff[chan] = sample.TakeOff;
      if (sample.ElementKiloVolts[chan] == 0.0f) sample.ElementKiloVolts[chan] = sample.KiloVolts;
      std::string oxide, display;
      const int index =
          ElementGetSymbols(env.Out, env.Chem, sample.ElementSymbols[chan], sample.NumCations[chan],
                            sample.NumOxygens[chan], oxide, display);
      if (index == 0) return false;
      sample.OxideFormulas[chan] = oxide;
      sample.DisplaySymbols[chan] = display;
      tableIndex[chan] = index;
    }
    for (int chan = 1; chan <= MaxChannels; ++chan) {
      sample.AtomicWeights[chan] = 0.0f;
      sample.AtomicNumbers[chan] = 0;
      if (chan > sample.ChannelCount) continue;
      const ElementEntry& e = env.Chem.ElementTable[tableIndex[chan]];
      sample.AtomicWeights[chan] = e.AtomicWeight;
      sample.AtomicNumbers[chan] = e.AtomicNumber;
    }
    return true;
  });
}

bool ElementCheckXray(const ChemEnv& env, int mode, Sample& sample) {
  return guard(env.Out, "ElementCheckXray", [&] {
    if (env.Debug) env.Out.line("Checking x-ray lines...");
    auto report = [&](const std::string& text) {
      if (mode == 1)
        env.Out.warning("ElementCheckXray", text);
      else
        env.Out.line(text);
    };
    // Every problem channel is reported and dropped from the analysis, and any problem
    // fails the check, whichever channel it was on.
    bool ok = true;
    for (int chan = 1; chan <= sample.ChannelCount; ++chan) {
      auto dropLine = [&] {
        sample.XrayLineIndexes[chan] = NoXrayLine;
        sample.XrayLines[chan].clear();
      };
      if (chan > sample.AnalyzedChannelCount) {
        dropLine();
        continue;
      }
      const int line = XrayLineIndex(sample.XrayLines[chan]);
      if (line == 0) {
        dropLine();
        continue;
      }
      sample.XrayLineIndexes[chan] = static_cast<int16_t>(line);
      // Hydrogen and helium emit no analysable line.
      const int z = sample.AtomicNumbers[chan];
      if (z == 1 || z == 2) {
        dropLine();
        continue;
      }
      const std::string what = sample.ElementSymbols[chan] + " " + sample.XrayLines[chan];
      const auto lines =
          ReadElementRecord(env.Xray.ElementFiles, env.ProgramPath, ElementFile::Line, z);
      const float lineEnergy = lines[line - 1];
      if (lineEnergy <= 0.0f) {
        report("No x-ray emission data for " + what);
        ok = false;
        dropLine();
        continue;
      }
      sample.LineEnergies[chan] = lineEnergy;
      const auto edges =
          ReadElementRecord(env.Xray.ElementFiles, env.ProgramPath, ElementFile::Edge, z);
      const float edgeEnergy = edges[kLineEdge[line - 1] - 1];
      if (edgeEnergy <= 0.0f) {
        report("No x-ray absorption edge data for " + what);
        ok = false;
        dropLine();
        continue;
      }
      const float edgeKeV = edgeEnergy / 1000.0f;
      const float overvoltage = sample.ElementKiloVolts[chan] / edgeKeV;
      // Compared in single precision, so an overvoltage of exactly 1.1 still warns.
      if (overvoltage > 1.1f) continue;
      const std::string text = "Overvoltage of " + what + ", edge energy " + NumStr(edgeKeV) +
                               " KeV, is " + NumStr(overvoltage);
      if (overvoltage > 1.0f) {
        env.Out.line("Warning: " + text);
        continue;
      }
      report("Error: " + text + ". Please increase the operating voltage and try again.");
      ok = false;
      dropLine();
    }
    return ok;
  });
}

}  // namespace korvant
