#include "app/Startup.h"

#include "app/Context.h"
#include "app/DataFiles.h"
#include "app/Log.h"
#include "app/ProgramFiles.h"
#include "core/Failure.h"
#include "core/Platform.h"
#include "interference/Interference.h"

namespace korvant {

namespace {

void WriteWelcomeBanner(Context& ctx) {
  AppState& app = ctx.app;
  if (app.DebugMode) IOWriteLog(ctx, "");
  IOWriteLog(ctx, "Welcome to " + app.ExecutableName + ", Quellmark " + kPlatformName + " (" +
                      kPlatformBits + ", Enterprise Edition) v. " + KORVANT_VERSION);
  IOWriteLog(ctx, "");
  IOWriteLog(ctx, "Press the F1 key in any window for context sensitive help");
  IOWriteLog(ctx, "");
}

}  // namespace

std::string ProgramNameAndVersion(const Context& ctx) {
  return ctx.app.ExecutableName + " v. " + KORVANT_VERSION;
}

bool InitData(Context& ctx) {
  return guard(ctx.ui, "InitData", [&] {
    AppState& app = ctx.app;

    // 1. Output-menu defaults; Extended Format and Calculate Charge Balance keep theirs.
    app.DebugMode = app.DebugModeDefault;
    app.CalculateRanges = false;
    app.CalculateAlternativeZbars = false;
    app.CalculateContinuumAbsorption = false;

    // 2. Debug Mode logs to program folder + executable name + ".OUT" from the start.
    if (app.DebugMode) IOOpenDebugLog(ctx);

    // 3. No database, exchange file or disk log is current yet. The debug disk log above
    // stays open but is not offered by View Disk Log.
    ctx.db.DatabasePath.clear();
    ctx.db.Exchange.ImportExportPath.clear();
    app.DiskLogPath.clear();
    // (InitStandard and InitStandardIndex of the standard store are called here.)

    // 4. Fixed format strings, method-name tables and X-ray symbol tables are set here by
    // their subsystems.

    // 5. Required files, then the data files in their fixed order.
    if (!InitCheckFiles(ctx)) return false;
    if (!InitDataFiles(ctx)) return false;

    // 6. A condition of exactly 0 means "not configured".
    AnalyticalConditions& c = app.Conditions;
    if (c.Takeoff == 0.0f) c.Takeoff = 40.0f;
    if (c.KiloVolts == 0.0f) c.KiloVolts = 15.0f;
    if (c.BeamCurrent == 0.0f) c.BeamCurrent = 30.0f;

    // The X-ray line window and interference settings start from their defaults.
    InitInterference(ctx.xray, ctx.app.MinimumKLMDisplay);

    // 7. The welcome banner, once per run (File Close re-runs InitData without it).
    if (!app.WelcomeShown) {
      WriteWelcomeBanner(ctx);
      app.WelcomeShown = true;
    }
    return true;
  });
}

}  // namespace korvant
