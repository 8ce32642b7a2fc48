#include "matrix/EmpiricalMac.h"

#include <filesystem>

#include "core/Context.h"
#include "core/Failure.h"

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

std::optional<EmpiricalMacValue> EmpLoadMACAPF(Context& ctx, int kind, int emitterZ, int line,
                                               int absorberZ) {
  return guard(ctx.ui, "EmpLoadMACAPF", [&]() -> std::optional<EmpiricalMacValue> {
    if (kind != 1) return EmpiricalMacValue{};
    return EmpLookup(ctx.matrix.EmpiricalMacs, emitterZ, line, absorberZ);
  });
}

std::string EmpMacPath(const Context& ctx) {
  return (std::filesystem::path(ctx.app.ProgramPath) / "EMPMAC.DAT").string();
}

}  // namespace korvant
