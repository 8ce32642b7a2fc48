#include "montecarlo/McSetup.h"

#include <filesystem>
#include <memory>

#include "chem/Element.h"
#include "core/Failure.h"
#include "core/ListInput.h"
#include "matrix/MassAbsorption.h"
#include "matrix/MatrixState.h"
#include "matrix/MeanIonization.h"
#include "matrix/ZafOptions.h"
#include "matrix/ZafSetup.h"
#include "matrix/ZafState.h"
#include "xray/Crystals.h"
#include "xray/ElementFiles.h"

namespace korvant {

namespace {

// Line 1, 3 or 5 (Ka, La, Ma) of a family.
int LineOfFamily(char family) {
  return family == 'K' ? kZafLineKa : family == 'L' ? kZafLineLa : kZafLineMa;
}

}  // namespace

bool McPrepare(const MatrixEnv& env, const McInputFile& input, McSetup& setup, std::string& error) {
  setup = McSetup{};
  setup.Input = input;
  // A two-position working record for the MAC look-up: the emitter and one absorber.
  auto pair = std::make_unique<ZafState>();
  ZafState& zaf = *pair;
  zaf.ElementCount = zaf.AnalyzedCount = 2;
  try {
    for (int layer = 0; layer < 2; ++layer) {
      const std::vector<McLayerElement>& elements = layer == 0 ? input.Film : input.Substrate;
      double total = 0.0;
      for (const McLayerElement& e : elements) total += e.MassFraction;
      for (const McLayerElement& e : elements) {
        McRowData r;
        r.Z = e.Z;
        r.Family = e.Family;
        r.Layer = layer;
        const ElementEntry& entry = env.Chem.ElementTable[e.Z];
        r.Symbol = entry.DisplaySymbol.empty() ? entry.Symbol : entry.DisplaySymbol;
        r.LineName = std::string(1, e.Family) + "a";
        r.AtomicWeight = entry.AtomicWeight;
        if (!(r.AtomicWeight > 0.0)) {
          error = "Element " + std::to_string(e.Z) + " has no atomic weight";
          return false;
        }
        r.MassFraction = e.MassFraction / total;
        r.MeanIonization = MeanIonizationPotential(env.Options.MeanIonizationOption, e.Z);
        const int line = LineOfFamily(e.Family);
        const auto edges =
            ReadElementRecord(env.Xray.ElementFiles, env.ProgramPath, ElementFile::Edge, e.Z);
        const auto lines =
            ReadElementRecord(env.Xray.ElementFiles, env.ProgramPath, ElementFile::Line, e.Z);
        const auto yields =
            ReadElementRecord(env.Xray.ElementFiles, env.ProgramPath, ElementFile::Yield, e.Z);
        r.EdgeEnergy = edges[ZafEdgeOfLine(line) - 1] / 1000.0;
        r.LineEnergy = lines[line - 1] / 1000.0;
        double w = yields[line - 1];
        if (w == 0.0) w = ZAFCalculateFlurYield(e.Z, line);
        r.Yield = w < 0.0 ? 0.0 : w;
        r.HasLine = r.EdgeEnergy > 0.0 && r.LineEnergy > 0.0 && r.Yield > 0.0;
        const std::string name = r.Symbol + " " + r.LineName;
        if (!r.HasLine) {
          setup.Warnings.push_back("No line, edge or yield data for " + name +
                                   "; its intensities are zero");
        } else {
          // The line's MAC in each layer: the mass-fraction weighted sum over its elements.
          zaf.AtomicNumber[1] = static_cast<float>(e.Z);
          zaf.LineIndex[1] = static_cast<int16_t>(line);
          zaf.LineEnergies[1][line] = static_cast<float>(r.LineEnergy);
          for (int absorbing = 0; absorbing < 2; ++absorbing) {
            const std::vector<McLayerElement>& matrix =
                absorbing == 0 ? input.Film : input.Substrate;
            double sum = 0.0, weights = 0.0;
            for (const McLayerElement& a : matrix) weights += a.MassFraction;
            for (const McLayerElement& a : matrix) {
              zaf.AtomicNumber[2] = static_cast<float>(a.Z);
              const auto mac = ZAFLoadMac(env, zaf, 1, line, 2);
              if (!mac) {
                error = "No mass absorption coefficient for " + name;
                return false;
              }
              if (*mac <= 0.0f) {
                setup.Warnings.push_back("No MAC of " + name + " in element " +
                                         std::to_string(a.Z) +
                                         "; the emitted intensity takes no absorption by it");
                continue;
              }
              sum += a.MassFraction / weights * *mac;
            }
            r.Mac[absorbing] = sum;
          }
        }
        setup.Rows.push_back(r);
      }
    }
  } catch (const Fault& fault) {
    error = fault.what();
    return false;
  }
  return true;
}

}  // namespace korvant
