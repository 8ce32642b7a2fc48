#include "matrix/ZafSetup.h"

#include <array>
#include <cmath>

#include "chem/Convert.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "matrix/MassAbsorption.h"
#include "matrix/MatrixState.h"
#include "xray/ElementFiles.h"

namespace korvant {

namespace {

const std::array<std::string, MaxRay> kLineSymbols{kXrayLineNames[0], kXrayLineNames[1],
                                                   kXrayLineNames[2], kXrayLineNames[3],
                                                   kXrayLineNames[4], kXrayLineNames[5]};

float FlurYield(int z, int line) {
  const float zf = static_cast<float>(z);
  // Sum of c[n] Z^n in single precision, term by term as the fits were published.
  auto poly = [zf](std::initializer_list<float> coefficients) {
    float sum = 0.0f;
    float power = 1.0f;
    for (float c : coefficients) {
      sum += c * power;
      power *= zf;
    }
    return sum;
  };
  switch (line) {
    case 1:
    case 2:
      return poly({-0.02805120355f, 0.02238036235f, -0.004761377724f, 0.0004119476258f,
                   -1.465794432e-5f, 2.713177255e-7f, -2.775617967e-9f, 1.493469918e-11f,
                   -3.308086081e-14f});
    case 3:
      return poly(
          {-0.06742420934f, 0.008123020763f, -0.0003246758117f, 5.481143052e-6f, -2.392032369e-8f});
    case 4:
      return poly({0.5630566911f, -0.1299455199f, 0.01210454893f, -0.000598756947f, 1.734156803e-5f,
                   -3.023765803e-7f, 3.12096042e-9f, -1.750253258e-11f, 4.095475997e-14f});
    case 5:
    case 6:
      return 0.00237f * zf - 0.163f;
  }
  fault("Invalid X-ray line " + std::to_string(line));
}

}  // namespace

std::string ZafSymbolOfZ(const Array1<ElementEntry, MaxElm>& elements, int z) {
  if (z < 1 || z > MaxElm) return "";
  const ElementEntry& e = elements[z];
  return e.DisplaySymbol.empty() ? e.Symbol : e.DisplaySymbol;
}

std::string ZafSymbolOfZ(const MatrixEnv& env, int z) {
  return ZafSymbolOfZ(env.Chem.ElementTable, z);
}

std::string ZafSymbol(const Array1<ElementEntry, MaxElm>& elements, const ZafState& zaf, int i) {
  return ZafSymbolOfZ(elements, static_cast<int>(zaf.AtomicNumber[i]));
}

std::string ZafSymbol(const MatrixEnv& env, const ZafState& zaf, int i) {
  return ZafSymbol(env.Chem.ElementTable, zaf, i);
}

std::string ZafLineSymbol(int line) {
  if (line < 1 || line > MaxRay) return "";
  return kLineSymbols[static_cast<std::size_t>(line - 1)];
}

int ZafLineIndexOf(const std::string& symbol) {
  return PositionOfText(6, symbol, std::span<const std::string>(kLineSymbols));
}

std::string ZafEdgeSymbol(int edge) {
  if (edge < 1 || edge > MaxEdg) return "";
  return kEdgeNames[static_cast<std::size_t>(edge - 1)];
}

int ZafEdgeOfLine(int line) {
  if (line < 1 || line > MaxRay) fault("Invalid X-ray line " + std::to_string(line));
  return kLineEdge[static_cast<std::size_t>(line - 1)];
}

float ZAFCalculateFlurYield(int z, int line) {
  return FlurYield(z, line);
}

float ZAFFNLint(float x) {
  // li(x) = Ei(ln x) = gamma + ln|t| + sum t^n / (n n!), t = ln x.
  const float t = std::log(x);
  float result = std::log(std::fabs(t)) + 0.577216f;
  float factorial = 1.0f;
  float power = 1.0f;
  for (int n = 1;; ++n) {
    factorial *= static_cast<float>(n);
    power *= t;
    const float term = power / (static_cast<float>(n) * factorial);
    result += term;
    checkFinite(result, "ZAFFNLint");
    if (std::fabs(term) < 0.00005f && n > 2) break;
  }
  return result;
}

float ZAFErrorFunction(float x) {
  // Abramowitz and Stegun (1964) 7.1.26: erfc(x) = (a1 t + ... + a5 t^5) exp(-x^2).
  constexpr float a1 = 0.254829592f, a2 = -0.284496736f, a3 = 1.421413741f, a4 = -1.453152027f,
                  a5 = 1.061405429f;
  const float t = 1.0f / (1.0f + 0.3275911f * x);
  return checkFinite(t * (a1 + t * (a2 + t * (a3 + t * (a4 + t * a5)))), "ZAFErrorFunction");
}

float ZAFSampleMac(const ZafState& zaf, int i) {
  float sum = 0.0f;
  for (int j = 1; j <= zaf.ElementCount; ++j) sum += zaf.MassFraction[j] * zaf.Mac[i][j];
  return sum;
}

namespace {

// The low-overvoltage warnings of the analysed lines among positions 1..count, from the
// overvoltages the set-up recorded.
void ReportLowOvervoltages(const MatrixEnv& env, const ZafState& zaf, int count) {
  for (int i = 1; i <= count; ++i)
    if (zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb &&
        zaf.Overvoltage[i] < 1.1f)
      env.Out.line("Warning: Overvoltage of " + ZafSymbol(env, zaf, i) + " " +
                   ZafLineSymbol(zaf.LineIndex[i]) + " is only " + NumStr(zaf.Overvoltage[i]));
}

// Line, edge and yield data, critical energy and overvoltage of every position; read counts
// the positions done. False after the box titled "ZAFReadLn".
bool ReadLineData(const MatrixEnv& env, ZafState& zaf, int& read) {
  return guard(env.Out, "ZAFReadLn", [&] {
    auto record = [&](ElementFile file, int z) {
      return ReadElementRecord(env.Xray.ElementFiles, env.ProgramPath, file, z);
    };
    // Every element, stoichiometric oxygen included: oxygen absorbs and fluoresces with
    // its own energies and yields, not with those its slot held in an earlier calculation.
    for (int i = 1; i <= zaf.ElementCount; ++i) {
      const int z = static_cast<int>(zaf.AtomicNumber[i]);
      if (z < 1 || z > MaxElm) fault("Invalid atomic number " + std::to_string(z));
      const auto edge = record(ElementFile::Edge, z);
      for (int k = 1; k <= MaxEdg; ++k) zaf.EdgeEnergies[i][k] = edge[k - 1] / 1000.0f;
      const auto line = record(ElementFile::Line, z);
      for (int l = 1; l <= MaxRay; ++l) zaf.LineEnergies[i][l] = line[l - 1] / 1000.0f;
      const auto yield = record(ElementFile::Yield, z);
      for (int l = 1; l <= MaxRay; ++l) {
        float w = yield[l - 1];
        if (w == 0.0f) w = ZAFCalculateFlurYield(z, l);
        zaf.FluorescentYields[i][l] = w < 0.0f ? 0.0f : w;
      }

      // The line whose edge gives the critical energy: a specified element (no line)
      // uses its default line, added oxygen Ka.
      int used = zaf.LineIndex[i];
      if (used == kZafLineAddedOxygen) used = kZafLineKa;
      if (used > kZafLineMb) {
        used = ZafLineIndexOf(env.Chem.ElementTable[z].DefaultXray);
        if (used == 0) used = kZafLineKa;
      }
      zaf.CriticalEnergy[i] = zaf.EdgeEnergies[i][ZafEdgeOfLine(used)];
      zaf.CriticalLineEnergy[i] = zaf.LineEnergies[i][used];
      if (zaf.CriticalEnergy[i] == 0.0f)
        fault("Division by zero (no " + ZafEdgeSymbol(ZafEdgeOfLine(used)) + " edge energy for " +
              ZafSymbolOfZ(env, z) + ")");
      zaf.Overvoltage[i] = zaf.BeamEnergy[i] / zaf.CriticalEnergy[i];
      read = i;
    }
    return true;
  });
}

}  // namespace

bool ZAFReadLn(const MatrixEnv& env, ZafState& zaf) {
  // The warnings follow the data of every position read, also when a later one failed.
  int read = 0;
  const bool ok = ReadLineData(env, zaf, read);
  const bool reported = guard(env.Out, "ZAFReadLn", [&] {
    ReportLowOvervoltages(env, zaf, read);
    return true;
  });
  return ok && reported;
}

bool ZAFSetupComposition(const MatrixEnv& env, ZafState& zaf, Sample& sample, ZafVariant variant) {
  const char* title = variant == ZafVariant::Standard ? "ZAFStd" : "ZAFSetZAF";
  const bool ok = guard(env.Out, title, [&] {
    const bool binary = variant == ZafVariant::Binary;
    for (int i = 1; i <= MaxZafElements; ++i) {
      zaf.LineIndex[i] = 0;
      zaf.AtomicNumber[i] = 0.0f;
      zaf.AtomicWeight[i] = 0.0f;
      zaf.OxygenCationRatio[i] = 0.0f;
    }
    if (sample.ChannelCount < 0 || sample.ChannelCount > MaxChannels)
      fault("Invalid channel count " + std::to_string(sample.ChannelCount));

    for (int i = 1; i <= sample.ChannelCount; ++i) {
      float& takeoff = sample.ElementTakeOff[i];
      float& kilovolts = sample.ElementKiloVolts[i];
      if (!binary) {
        if (i > sample.AnalyzedChannelCount) {
          takeoff = sample.TakeOff;
          kilovolts = sample.KiloVolts;
        }
        if (takeoff == 0.0f) {
          env.Out.warning(title, "Takeoff array is not loaded properly");
          return false;
        }
        if (kilovolts == 0.0f) {
          env.Out.warning(title, "Kilovolt array is not loaded properly");
          return false;
        }
      } else {
        if (i <= sample.AnalyzedChannelCount && kilovolts == 0.0f) {
          env.Out.warning(title, "Kilovolt array is not loaded properly");
          return false;
        }
        if (takeoff == 0.0f) takeoff = sample.TakeOff;
        if (kilovolts == 0.0f) kilovolts = sample.KiloVolts;
      }

      zaf.Cosecant[i] = 1.0f / std::sin(takeoff * static_cast<float>(kPi) / 180.0f);
      zaf.BeamEnergy[i] = kilovolts;
      zaf.AtomicNumber[i] = sample.AtomicNumbers[i];
      zaf.AtomicWeight[i] = sample.AtomicWeights[i];
      zaf.LineIndex[i] = sample.XrayLineIndexes[i];

      const bool needsRatio = sample.OxideOrElemental == OxideOrElementalMode::Oxide || (binary && sample.NumOxygens[i] != 0);
      if (needsRatio) {
        if (sample.NumCations[i] < 1) {
          if (binary) {
            env.Out.error(title,
                          "Element " + sample.ElementSymbols[i] + " has no cations specified");
            return false;
          }
          fault("Division by zero (element " + sample.ElementSymbols[i] + " has 0 cations)");
        }
        zaf.OxygenCationRatio[i] =
            static_cast<float>(sample.NumOxygens[i]) / static_cast<float>(sample.NumCations[i]);
      }
    }

    zaf.ElementCount = zaf.AnalyzedCount = sample.ChannelCount;
    const float oxygenWeight = env.Chem.ElementTable[kOxygenEntry].AtomicWeight;
    if (sample.OxideOrElemental == OxideOrElementalMode::Oxide) {
      const int o = zaf.ElementCount + 1;
      zaf.BeamEnergy[o] = sample.KiloVolts;
      zaf.AtomicNumber[o] = static_cast<float>(kOxygenEntry);
      zaf.LineIndex[o] = kZafLineAddedOxygen;
      zaf.AtomicWeight[o] = oxygenWeight;
      ++zaf.ElementCount;
    }

    if (binary) {
      for (int i = 1; i <= zaf.ElementCount; ++i) {
        if (zaf.AtomicWeight[i] == 0.0f) {
          const std::string symbol =
              i <= sample.ChannelCount ? sample.ElementSymbols[i] : ZafSymbol(env, zaf, i);
          env.Out.warning(title, "Element " + symbol + " has no atomic weight");
          return false;
        }
      }
    }

    // Stoichiometric oxygen per unit mass of each element. The atomic weight of oxygen is
    // taken from the element table, which is the appended oxygen's weight when there is one.
    for (int i = 1; i <= zaf.AnalyzedCount; ++i) {
      const float ratio = zaf.OxygenCationRatio[i];
      if (ratio == 0.0f) {
        zaf.OxygenRatio[i] = 0.0f;
        continue;
      }
      if (zaf.AtomicWeight[i] == 0.0f)
        fault("Division by zero (element " + sample.ElementSymbols[i] + " has no atomic weight)");
      zaf.OxygenRatio[i] = ratio * oxygenWeight / zaf.AtomicWeight[i];
    }
    return true;
  });
  if (!ok) return false;
  if (!ZAFReadLn(env, zaf)) return false;
  return ZAFReadMu(env, zaf);
}

}  // namespace korvant
