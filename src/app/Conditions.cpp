#include "app/Conditions.h"

#include <filesystem>

#include "app/Context.h"

namespace korvant {

void InitConditions(Context& ctx) {
  const AnalyticalConditions& d = ctx.app.Conditions;
  AnalyticalConditions& c = ctx.matrix.Conditions;
  c.KiloVolts = d.KiloVolts == 0.0f ? 15.0f : d.KiloVolts;
  c.Takeoff = d.Takeoff == 0.0f ? 40.0f : d.Takeoff;
  c.BeamCurrent = d.BeamCurrent == 0.0f ? 30.0f : d.BeamCurrent;
  c.BeamSize = d.BeamSize;
  c.ColumnConditionMethod = ctx.app.ColumnConditionPresent ? d.ColumnConditionMethod : 0;
  c.ColumnConditionString = ctx.app.ColumnConditionPresent ? d.ColumnConditionString : "";
  c.SX50PreAcquireString = d.SX50PreAcquireString;
  c.SX50PostAcquireString = d.SX50PostAcquireString;
}

std::string ColumnFilePath(const Context& ctx) {
  return (std::filesystem::path(ctx.app.ProgramPath) / "COLUMN.DAT").string();
}

}  // namespace korvant
