// In-memory copies of the MAC table file and the McMaster fit coefficients: each file is
// read once and kept until the table choice (or the file path) changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Array1.h"

namespace korvant {

// One MAC table file: record Z (1..100) holds 600 values, absorber-major, line-minor.
// Identified by the program folder and the table choice it was read for, so that finding
// it again costs no path building. The values are immutable once read, so copies of the
// record (the per-thread calculation contexts of an evaluation) share one table.
struct MacTableCache {
  std::string ProgramPath;  // program folder the file was read from
  int TypeFlag = 0;         // table choice 1..5; 0 = nothing loaded
  // 100 x 600, missing records as 0 (not tabulated)
  std::shared_ptr<const std::vector<float>> Values;
};

// McMaster et al. (1969) photon cross-section fits as modified by Rivers, per element 1..100.
struct McMasterCoefficients {
  Array1<float, 9> Edges{};                          // K, L1, L2, L3, M1..M5, keV (0 = absent)
  float C = 0.0f;                                    // barns/atom -> cm2/g divisor
  float N0 = 0.0f, N1 = 0.0f;                        // below M5
  float M0 = 0.0f, M1 = 0.0f;                        // M1..L3
  float L0 = 0.0f, L1 = 0.0f, L2 = 0.0f;             // L3..K
  float K0 = 0.0f, K1 = 0.0f, K2 = 0.0f, K3 = 0.0f;  // above K
  Array1<float, 4> Coherent{};                       // C0..C3
  Array1<float, 4> Incoherent{};                     // I0..I3
};

struct McMasterCache {
  std::string ProgramPath;  // program folder ABSORB.DAT was read from
  bool Loaded = false;
  Array1<McMasterCoefficients, 100> Elements;
};

}  // namespace korvant
