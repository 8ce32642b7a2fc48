#include "XrayData.h"

#include <xraylib.h>

#include "MacLineEnergy.h"
#include "SourceTable.h"

namespace korvant::mkdata {

namespace {

constexpr int kRecordBytes = 188;
constexpr int kRecords = kElements + 2;  // element Z in record Z + 2

// An xraylib value, or 0 when xraylib reports that it has none (its error text is of no
// use here).
template <class F>
double Query(F call) {
  xrl_error* error = nullptr;
  double value = call(&error);
  if (error != nullptr) {
    xrl_error_free(error);
    return 0.0;
  }
  return value > 0.0 ? value : 0.0;
}

// xraylib shell of each edge (order of the edge table) and the initial shell of each line.
constexpr int kEdgeShells[MaxEdg] = {K_SHELL,  L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL,
                                     M2_SHELL, M3_SHELL, M4_SHELL, M5_SHELL};
constexpr int kLineShells[MaxRay] = {K_SHELL, K_SHELL, L3_SHELL, L2_SHELL, M5_SHELL, M4_SHELL};

}  // namespace

std::string XraySymbol(int z) {
  xrl_error* error = nullptr;
  char* symbol = AtomicNumberToSymbol(z, &error);
  if (error != nullptr || symbol == nullptr) {
    if (error != nullptr) xrl_error_free(error);
    throw GenError("xraylib has no symbol for Z = " + std::to_string(z));
  }
  std::string result(symbol);
  xrlFree(symbol);
  return result;
}

double XrayAtomicWeight(int z) {
  double weight = Query([z](xrl_error** e) { return AtomicWeight(z, e); });
  if (weight <= 0.0) throw GenError("xraylib has no atomic weight for Z = " + std::to_string(z));
  return weight;
}

// One definition of the six lines serves the MAC tables and XLINE.DAT, so that every
// MAC is tabulated at the energy the correction uses for the line.
float LineEnergyEv(int z, int line) {
  return static_cast<float>(MacLineEnergyEv(z, line));
}

float EdgeEnergyEv(int z, int edge) {
  int shell = kEdgeShells[edge - 1];
  return static_cast<float>(1000.0 * Query([=](xrl_error** e) { return EdgeEnergy(z, shell, e); }));
}

float LineYield(int z, int line) {
  if (LineEnergyEv(z, line) <= 0.0f) return 0.0f;
  int shell = kLineShells[line - 1];
  return static_cast<float>(Query([=](xrl_error** e) { return FluorYield(z, shell, e); }));
}

void WriteElementDataFiles(const std::string& outDir) {
  const std::string layout =
      "; element Z in record Z+2 of 188 bytes, little-endian 32-bit floats; from xraylib " +
      std::to_string(XRAYLIB_MAJOR) + "." + std::to_string(XRAYLIB_MINOR);
  RecordFile lines(kRecordBytes, kRecords), edges(kRecordBytes, kRecords),
      yields(kRecordBytes, kRecords);
  lines.putText(1, "KORVANT XLINE.DAT: emission energies (eV) of Ka Kb La Lb Ma Mb" + layout);
  edges.putText(1, "KORVANT XEDGE.DAT: edge energies (eV) of K L1 L2 L3 M1 M2 M3 M4 M5" + layout);
  yields.putText(1, "KORVANT XFLUR.DAT: fluorescence yields of Ka Kb La Lb Ma Mb" + layout);
  for (int z = 1; z <= kElements; ++z) {
    for (int line = 1; line <= MaxRay; ++line) {
      lines.putFloat(z + 2, line, LineEnergyEv(z, line));
      yields.putFloat(z + 2, line, LineYield(z, line));
    }
    for (int edge = 1; edge <= MaxEdg; ++edge) edges.putFloat(z + 2, edge, EdgeEnergyEv(z, edge));
  }
  lines.write(outDir + "/XLINE.DAT");
  edges.write(outDir + "/XEDGE.DAT");
  yields.write(outDir + "/XFLUR.DAT");
}

}  // namespace korvant::mkdata
