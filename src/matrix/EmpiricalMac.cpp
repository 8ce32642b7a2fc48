#include "matrix/EmpiricalMac.h"

#include <filesystem>

#include "core/Failure.h"
#include "matrix/MatrixState.h"

namespace korvant {

EmpiricalMacValue EmpLookup(const EmpiricalMacList& list, int emitterZ, int line, int absorberZ) {
  EmpiricalMacValue result;
  for (const EmpiricalMac& e : list) {
    if (e.Emitter == emitterZ && e.Line == line && e.Absorber == absorberZ) {
      result.Value = e.Value;
      result.Comment = e.Comment;
    }
  }
  return result;
}

std::optional<EmpiricalMacValue> EmpLoadMACAPF(const MatrixEnv& env, int kind, int emitterZ,
                                               int line, int absorberZ) {
  return guard(env.Out, "EmpLoadMACAPF", [&]() -> std::optional<EmpiricalMacValue> {
    if (kind != 1) return EmpiricalMacValue{};
    return EmpLookup(env.Macs.EmpiricalMacs, emitterZ, line, absorberZ);
  });
}

std::string EmpMacPath(const MatrixEnv& env) {
  return (std::filesystem::path(env.ProgramPath) / "EMPMAC.DAT").string();
}

}  // namespace korvant
