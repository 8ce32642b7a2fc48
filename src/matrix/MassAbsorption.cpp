#include "matrix/MassAbsorption.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Failure.h"
#include "core/Format.h"
#include "core/ListInput.h"
#include "matrix/EmpiricalMac.h"
#include "matrix/MatrixState.h"
#include "matrix/ZafSetup.h"
#include "xray/ElementFiles.h"

namespace korvant {

namespace {

constexpr int kMacRecordValues = 600;  // 100 absorbers x 6 lines
constexpr std::size_t kMacRecordBytes = kMacRecordValues * sizeof(float);

// The whole MAC table, read-only data of the program folder: read once and kept until the
// table choice or the program folder changes, so a look-up costs no file-system call and
// no path building.
const std::vector<float>& MacTable(const MatrixEnv& env) {
  const int flag = env.Options.MACTypeFlag;
  MacTableCache& cache = env.Macs.MacTable;
  if (!cache.Values || cache.TypeFlag != flag || cache.ProgramPath != env.ProgramPath)
    cache = ReadMacTable(env, flag);
  return *cache.Values;
}

const McMasterCache& McMaster(const MatrixEnv& env) {
  McMasterCache& cache = env.Macs.McMaster;
  if (cache.Loaded && cache.ProgramPath == env.ProgramPath) return cache;
  const std::string path = (std::filesystem::path(env.ProgramPath) / "ABSORB.DAT").string();
  auto input = ListInput::open(path);
  if (!input) fault("File not found: " + path);
  McMasterCache fresh;
  for (int z = 1; z <= 100; ++z)
    for (int k = 1; k <= 9; ++k) fresh.Elements[z].Edges[k] = input->readSingle();
  for (int z = 1; z <= 100; ++z) {
    McMasterCoefficients& e = fresh.Elements[z];
    e.C = input->readSingle();
    e.N0 = input->readSingle();
    e.N1 = input->readSingle();
    e.M0 = input->readSingle();
    e.M1 = input->readSingle();
  }
  for (int z = 1; z <= 100; ++z) {
    McMasterCoefficients& e = fresh.Elements[z];
    e.L0 = input->readSingle();
    e.L1 = input->readSingle();
    e.L2 = input->readSingle();
    e.K0 = input->readSingle();
    e.K1 = input->readSingle();
  }
  for (int z = 1; z <= 100; ++z) {
    McMasterCoefficients& e = fresh.Elements[z];
    e.K2 = input->readSingle();
    e.K3 = input->readSingle();
    for (int k = 1; k <= 3; ++k) e.Coherent[k] = input->readSingle();
  }
  for (int z = 1; z <= 100; ++z) {
    McMasterCoefficients& e = fresh.Elements[z];
    e.Coherent[4] = input->readSingle();
    for (int k = 1; k <= 4; ++k) e.Incoherent[k] = input->readSingle();
  }
  fresh.ProgramPath = env.ProgramPath;
  fresh.Loaded = true;
  cache = std::move(fresh);
  return cache;
}

bool HasNoFit(int z) {
  static constexpr int kNoFit[] = {84, 85, 87, 88, 89, 91, 93, 95, 96, 97, 98, 99, 100};
  for (int n : kNoFit)
    if (n == z) return true;
  return false;
}

AbsorbResult AbsorbCalculate(const MatrixEnv& env, int absorberZ, float energy);

std::string Symbol2(const MatrixEnv& env, const ZafState& zaf, int i) {
  return FormatText(ZafSymbol(env, zaf, i), kAlign2);
}

int IntegerZ(const ZafState& zaf, int i) {
  return static_cast<int>(zaf.AtomicNumber[i]);
}

float LoadMac(const MatrixEnv& env, const ZafState& zaf, int emitter, int line, int absorber) {
  const int emitterZ = IntegerZ(zaf, emitter);
  const int absorberZ = IntegerZ(zaf, absorber);
  if (emitterZ < 1 || emitterZ > 100 || absorberZ < 1 || absorberZ > 100 || line < 1 || line > 6)
    fault("Invalid emitter, line or absorber (" + std::to_string(emitterZ) + ", " +
          std::to_string(line) + ", " + std::to_string(absorberZ) + ")");
  // The pair as the debug lines name it, built only for them.
  auto label = [&] {
    return Symbol2(env, zaf, emitter) + " " + ZafLineSymbol(line) + " in " +
           Symbol2(env, zaf, absorber);
  };

  if (env.Macs.OverridesActive) {
    EmpiricalMacValue empirical = EmpLookup(env.Macs.EmpiricalMacs, emitterZ, line, absorberZ);
    if (empirical.Value > 0.0f) {
      if (env.Debug) env.Out.line("WARNING in ZAFLoadMac- Loading empirical MAC for " + label());
      return empirical.Value;
    }
  }

  const std::vector<float>& table = MacTable(env);
  float tabulated = table[static_cast<std::size_t>((emitterZ - 1) * kMacRecordValues +
                                                   (absorberZ - 1) * 6 + (line - 1))];
  if (tabulated > 0.0f) return tabulated;

  const AbsorbResult calculated = AbsorbCalculate(env, absorberZ, zaf.LineEnergies[emitter][line]);
  if (env.Debug && calculated.Total > 0.0f)
    env.Out.line("WARNING in ZAFLoadMac- MAC calculated for " + label() +
                 " using McMaster expressions.");
  return calculated.Total;
}

AbsorbResult AbsorbCalculate(const MatrixEnv& env, int absorberZ, float energy) {
  AbsorbResult result;
  if (absorberZ < 1 || absorberZ > 100)
    fault("Invalid absorber atomic number " + std::to_string(absorberZ));
  if (energy < 1.0f) {
    if (env.Debug)
      env.Out.line("WARNING in AbsorbGetMAC- energy " + FormatColumn(energy, kDec3) +
                   " is too low.");
    return result;
  }
  if (HasNoFit(absorberZ)) {
    if (env.Debug) {
      const ElementEntry& e = env.Chem.ElementTable[absorberZ];
      env.Out.line("WARNING in AbsorbGetMAC- unable to fit " +
                   (e.DisplaySymbol.empty() ? e.Symbol : e.DisplaySymbol) + " as absorber.");
    }
    return result;
  }
  const McMasterCoefficients& c = McMaster(env).Elements[absorberZ];

  // McMaster et al. (1969): the photo-absorption fit of the edge interval holding E;
  // an energy equal to an edge counts as above it.
  int interval = 10;
  for (int k = 1; k <= 9; ++k) {
    if (c.Edges[k] <= energy) {
      interval = k;
      break;
    }
  }
  const double x = std::log(static_cast<double>(energy));
  const double z = absorberZ;
  double sigma = 0.0;  // barns/atom
  if (interval == 1) {
    sigma = std::exp(c.K0 + c.K1 * x + c.K2 * x * x + c.K3 * x * x * x);
  } else if (interval <= 4) {
    sigma = std::exp(c.L0 + c.L1 * x + c.L2 * x * x);
    // L1 and L2 sub-shell jumps (Rivers).
    if (interval >= 3) sigma /= 1.16;
    if (interval == 4) sigma /= 1.14;
  } else if (interval <= 9) {
    sigma = std::exp(c.M0 + c.M1 * x);
    if (interval == 6) sigma /= (1.0393 + 0.00047132 * z);
    if (interval == 7) sigma /= (1.0711 + 0.0017851 * z);
    if (interval == 8) sigma /= (1.3809 + 0.003106 * z);
    if (interval == 9) sigma /= (2.343 - 0.0009287 * z);
  } else {
    sigma = std::exp(c.N0 + c.N1 * x);
  }
  const double coherent = std::exp(c.Coherent[1] + c.Coherent[2] * x + c.Coherent[3] * x * x +
                                   c.Coherent[4] * x * x * x);
  const double incoherent = std::exp(c.Incoherent[1] + c.Incoherent[2] * x +
                                     c.Incoherent[3] * x * x + c.Incoherent[4] * x * x * x);
  if (c.C == 0.0f)
    fault("Division by zero (conversion factor of Z = " + std::to_string(absorberZ) + " is 0)");
  result.Photo = checkFinite(static_cast<float>(sigma / c.C), "AbsorbGetMAC");
  result.Coherent = checkFinite(static_cast<float>(coherent / c.C), "AbsorbGetMAC");
  result.Incoherent = checkFinite(static_cast<float>(incoherent / c.C), "AbsorbGetMAC");
  result.Total = result.Photo + result.Coherent + result.Incoherent;
  return result;
}

}  // namespace

MacTableCache ReadMacTable(const MatrixEnv& env, int macTypeFlag) {
  // Records beyond the end of a short file hold no tabulated values.
  const std::string path = MacTablePath(env, macTypeFlag);
  std::ifstream in(path, std::ios::binary);
  if (!in) fault("File not found: " + path);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto values = std::make_shared<std::vector<float>>(100 * kMacRecordValues, 0.0f);
  const std::size_t whole = std::min(bytes.size(), values->size() * sizeof(float)) / sizeof(float);
  for (std::size_t v = 0; v < whole; ++v)
    (*values)[v] =
        LittleEndianFloat(reinterpret_cast<const unsigned char*>(bytes.data()) + v * sizeof(float));
  return {env.ProgramPath, macTypeFlag, std::move(values)};
}

std::optional<float> ZAFLoadMac(const MatrixEnv& env, const ZafState& zaf, int emitter, int line,
                                int absorber) {
  return guard(env.Out, "ZAFLoadMac", [&]() -> std::optional<float> {
    return LoadMac(env, zaf, emitter, line, absorber);
  });
}

std::optional<AbsorbResult> AbsorbGetMAC(const MatrixEnv& env, int absorberZ, float energy) {
  return guard(env.Out, "AbsorbGetMAC", [&]() -> std::optional<AbsorbResult> {
    return AbsorbCalculate(env, absorberZ, energy);
  });
}

bool ZAFReadMu(const MatrixEnv& env, ZafState& zaf) {
  return guard(env.Out, "ZAFReadMu", [&] {
    auto analysedLine = [&](int i) {
      return zaf.LineIndex[i] >= kZafLineKa && zaf.LineIndex[i] <= kZafLineMb;
    };
    if (env.Debug) {
      // Edges of an absorber just below or just above the emitted line make the
      // tabulated MAC least reliable.
      for (int i = 1; i <= zaf.AnalyzedCount; ++i) {
        if (!analysedLine(i)) continue;
        const int line = zaf.LineIndex[i];
        const float energy = zaf.LineEnergies[i][line];
        for (int j = 1; j <= zaf.ElementCount; ++j) {
          for (int k = 1; k <= MaxEdg; ++k) {
            const float edge = zaf.EdgeEnergies[j][k];
            if (edge == 0.0f) continue;
            if (edge > energy - 0.1f && edge < energy + 0.03f)
              env.Out.line("WARNING in ZAFReadMu- " + ZafSymbol(env, zaf, i) + " " +
                           ZafLineSymbol(line) + " is close to the " + ZafEdgeSymbol(k) +
                           " edge of " + ZafSymbol(env, zaf, j));
          }
        }
      }
      env.Out.line("Now loading MACs for primary lines...");
    }
    for (int i = 1; i <= zaf.AnalyzedCount; ++i) {
      if (!analysedLine(i)) continue;
      for (int j = 1; j <= zaf.ElementCount; ++j) {
        auto loaded = ZAFLoadMac(env, zaf, i, zaf.LineIndex[i], j);
        if (!loaded) return false;
        float mac = *loaded;
        if (mac == 0.0f) {
          mac = 1.0f;
          zaf.MacSubstituted[i] = true;
          env.Out.line("WARNING in ZAFReadMu- MAC not loaded for " + ZafSymbol(env, zaf, i) + " " +
                       ZafLineSymbol(zaf.LineIndex[i]) + " in " + ZafSymbol(env, zaf, j) +
                       ", will assume a MAC value of 1.0 for this line.");
        }
        zaf.Mac[i][j] = mac;
      }
    }
    return true;
  });
}

}  // namespace korvant
