// Empirical mass absorption coefficients: the run list that overrides tabulated MACs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Array1.h"

namespace korvant {

struct MatrixEnv;

inline constexpr int MaxEmpiricalMacs = 20;

struct EmpiricalMac {
  int16_t Emitter = 0;   // atomic number; 0 = empty slot
  int16_t Line = 0;      // 1..6 ka kb la lb ma mb
  int16_t Absorber = 0;  // atomic number
  float Value = 0.0f;    // cm2/g
  std::string Comment;

  bool operator==(const EmpiricalMac&) const = default;
};

using EmpiricalMacList = Array1<EmpiricalMac, MaxEmpiricalMacs>;

struct EmpiricalMacValue {
  float Value = 0.0f;  // 0 when nothing matches
  std::string Comment;
};

// Value of the last slot of list matching the three keys (0 and "" when none matches).
EmpiricalMacValue EmpLookup(const EmpiricalMacList& list, int emitterZ, int line, int absorberZ);

// Empirical coefficient of the run: kind 1 = MAC (the only kind of this program; any other
// kind matches nothing). nullopt after an error box titled "EmpLoadMACAPF".
std::optional<EmpiricalMacValue> EmpLoadMACAPF(const MatrixEnv& env, int kind, int emitterZ,
                                               int line, int absorberZ);

// Path of EMPMAC.DAT in the program folder.
std::string EmpMacPath(const MatrixEnv& env);

}  // namespace korvant
