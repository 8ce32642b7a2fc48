#include "evaluation/CalculationContext.h"

#include "core/Failure.h"
#include "matrix/MassAbsorption.h"
#include "xray/ElementFiles.h"

namespace korvant {

std::unique_ptr<CalculationContext> MakeCalculationContext(const Context& ctx) {
  auto c = std::make_unique<CalculationContext>();
  AppState& app = c->ctx.app;
  app.ProgramPath = ctx.app.ProgramPath;
  app.UserDataDirectory = ctx.app.UserDataDirectory;
  app.ExecutableName = ctx.app.ExecutableName;
  app.Conditions = ctx.app.Conditions;
  app.MACTypeFlag = ctx.app.MACTypeFlag;
  app.ExtendedFormat = ctx.app.ExtendedFormat;
  app.DebugMode = false;
  c->ctx.chem = ctx.chem;
  c->ctx.xray = ctx.xray;
  MatrixState& m = c->ctx.matrix;
  m.Options = ctx.matrix.Options;
  m.Conditions = ctx.matrix.Conditions;
  m.EmpiricalMacs = ctx.matrix.EmpiricalMacs;
  m.MacOverridesActive = ctx.matrix.MacOverridesActive;
  m.MacTable = ctx.matrix.MacTable;
  m.McMaster = ctx.matrix.McMaster;
  return c;
}

bool LoadCalculationData(Context& ctx, const std::string& procName) {
  return guard(ctx.ui, procName, [&] {
    for (ElementFile file : {ElementFile::Edge, ElementFile::Line, ElementFile::Yield})
      ReadElementRecord(ctx.chem.ElementFiles, ctx.app.ProgramPath, file, 26);
    // The McMaster fits: any look-up reads ABSORB.DAT into the cache.
    return AbsorbGetMAC(ctx, 26, 6.4f).has_value();
  });
}

}  // namespace korvant
