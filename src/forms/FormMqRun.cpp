#include "forms/FormMqRun.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Context.h"
#include "app/Log.h"
#include "core/Failure.h"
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
    // The engine runs each input on every core, this thread among them: the Status window is
    // served from this thread after each of its blocks of trajectories and between input
    // files, and Cancel stops the input running after its current blocks.
    std::atomic<bool> cancel{false};
    const std::thread::id self = std::this_thread::get_id();
    std::vector<std::string> inputs;
    std::string unread;
    McBatchInputs(batch, inputs, unread);  // for the Status text; McRunBatch reports a failure
    std::size_t done = 0;
    auto show = [&](const std::string& detail) {
      const std::string name =
          done < inputs.size() ? std::filesystem::path(inputs[done]).filename().string() : "";
      ctx.ui.statusSetText("Monte Carlo: input file " +
                           std::to_string(std::min(done + 1, inputs.size())) + " of " +
                           std::to_string(inputs.size()) + " (" + name + ")" + detail);
      ctx.ui.pumpEvents();
      if (ctx.ui.statusCancelled()) cancel = true;
    };
    ctx.ui.statusShow();
    McOptions options;
    const McBatchSummary summary = McRunBatch(
        ctx, batch, options,
        [&](const McBatchProgress& p) {
          done = static_cast<std::size_t>(p.Done);
          show("");
        },
        &cancel,
        [&](int64_t trajectories, int64_t of) {
          if (std::this_thread::get_id() != self) return;  // the Ui is this thread's
          show(": " + std::to_string(trajectories) + " of " + std::to_string(of) + " trajectories");
        });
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
