// The collecting sink of a batch command (List All, List Selected, Import, ...): while it
// lives, report lines and progress go on to the context's sink (the log, the Status window),
// and every box that an engine or a controller raises is kept instead of shown, so that the
// command writes each failure to the log and closes with one summary rather than a box per
// item.
#pragma once

#include <string>
#include <vector>

#include "core/Report.h"
#include "core/Ui.h"

namespace korvant {

struct Context;

// A box kept by a batch: the procedure that raised it (title) and its message.
struct KeptBox {
  BoxKind Kind = BoxKind::Warning;
  std::string Title;
  std::string Text;
};

class BatchReport : public Report {
 public:
  explicit BatchReport(Context& ctx);
  // Boxes show again (as they did before the batch began).
  ~BatchReport() override;
  BatchReport(const BatchReport&) = delete;
  BatchReport& operator=(const BatchReport&) = delete;

  void line(const std::string& text) override;
  void box(BoxKind kind, const std::string& title, const std::string& text) override;
  void progressBegin() override;
  void progress(const std::string& text) override;
  void progressEnd() override;
  bool cancelled() override;

  // The boxes kept so far, oldest first.
  const std::vector<KeptBox>& kept() const { return kept_; }
  // Ends the diversion early (the closing summary is a box of its own) and shows, one by
  // one, the kept boxes from index first on: the refusals that belong to no item, which
  // the command's summary does not name.
  void showKeptFrom(std::size_t first);

 private:
  Context& ctx_;
  Ui::BoxDiversion previous_;
  bool diverting_ = true;
  std::vector<KeptBox> kept_;
};

}  // namespace korvant
