// A private calculation context: a Context of its own whose working record, fluorescence
// record and data caches belong to one calculation thread (or to one side calculation that
// must leave the main working record as it is), with the selections, conditions, element
// table and loaded data of the program's Context copied in. Its Ui shows nothing: a
// refusal is kept as the text of its box, for the caller to report.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/Context.h"
#include "core/Ui.h"

namespace korvant {

// A Ui that shows nothing and answers every question with No / Cancel; the last box stays
// readable through Ui::lastBox.
class SilentUi final : public WindowlessUi {
 public:
  void messageBox(BoxKind, const std::string&, const std::string&) override {}
  Answer ask(const std::string&, const std::string&, Answer, bool) override { return Answer::No; }
  std::optional<std::string> inputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> chooseFile(const FileRequest&) override { return std::nullopt; }
};

// The Context of one calculation thread with its own silent Ui.
struct CalculationContext {
  SilentUi ui;
  Context ctx{ui};
};

// A calculation context with the program folder, the selections, the operating conditions,
// the empirical MACs, the element table and the data read so far (MAC table, McMaster fits,
// line and edge files) of ctx. Debug output is off: nothing is written to a log.
std::unique_ptr<CalculationContext> MakeCalculationContext(const Context& ctx);

// Read the data every calculation of ctx needs (line, edge and yield files, McMaster fits)
// into ctx once, so that the calculation contexts made from it share them instead of each
// reading them anew. False after a box titled procName.
bool LoadCalculationData(Context& ctx, const std::string& procName);

}  // namespace korvant
