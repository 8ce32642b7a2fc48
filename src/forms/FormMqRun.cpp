#include "forms/FormMqRun.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Context.h"
#include "core/Failure.h"
#include "core/Log.h"
#include "montecarlo/McBatch.h"
#include "mq/MqInput.h"

namespace korvant {

bool MqOptionsRunMonteCarlo(Context& ctx) {
  return guard(ctx.ui, "MqOptionsRunMonteCarlo", [&]() -> bool {
    FileRequest request;
    request.mustExist = true;
    request.title = "Select a Monte Carlo Batch File";
    request.filter = "Batch Files (*.BAT;*.sh)|*.BAT;*.sh|All Files (*.*)|*.*";
    request.startFolder = MqDataFolder(ctx);
    const std::optional<std::string> batch = ctx.ui.chooseFile(request);
    return batch && MqOptionsRunMonteCarloBatch(ctx, *batch);
  });
}

bool MqOptionsRunMonteCarloBatch(Context& ctx, const std::string& batch) {
  return guard(ctx.ui, "MqOptionsRunMonteCarlo", [&]() -> bool {
    // The engine runs each input on every core; the Status window is served between input
    // files, and Cancel stops before the next one.
    std::atomic<bool> cancel{false};
    ctx.ui.statusShow();
    McOptions options;
    const McBatchSummary summary =
        McRunBatch(ctx, batch, options, [&](const McBatchProgress& p) {
          ctx.ui.statusSetText("Monte Carlo: " + std::to_string(p.Done) + " of " +
                               std::to_string(p.Total) + " input files (" +
                               std::filesystem::path(p.Current).filename().string() + ")");
          ctx.ui.pumpEvents();
          if (ctx.ui.statusCancelled()) cancel = true;
        }, &cancel);
    ctx.ui.statusHide();
    if (!summary.Error.empty()) {
      ctx.ui.error("MqOptionsRunMonteCarlo", summary.Error);
      return false;
    }
    int run = 0, skipped = 0, failed = 0;
    for (const McFileResult& f : summary.Files) {
      (f.Skipped ? skipped : f.Ok ? run : failed)++;
      if (!f.Ok) IOWriteLog(ctx, "Monte Carlo run of " + f.Input + " failed: " + f.Error);
    }
    IOWriteLog(ctx, "Monte Carlo batch " + batch + ": " + std::to_string(run) + " run, " +
                        std::to_string(skipped) + " skipped (output present), " +
                        std::to_string(failed) + " failed" +
                        (summary.Cancelled ? ", cancelled" : ""));
    return summary.Ok;
  });
}

}  // namespace korvant
