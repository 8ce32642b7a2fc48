#include "forms/BatchReport.h"

#include "app/Context.h"

namespace korvant {

BatchReport::BatchReport(Context& ctx) : ctx_(ctx) {
  previous_ = ctx_.ui.divertBoxes([this](BoxKind kind, const std::string& title,
                                         const std::string& text) { box(kind, title, text); });
}

BatchReport::~BatchReport() {
  if (diverting_) ctx_.ui.divertBoxes(std::move(previous_));
}

void BatchReport::line(const std::string& text) {
  ctx_.report.line(text);
}

void BatchReport::box(BoxKind kind, const std::string& title, const std::string& text) {
  kept_.push_back({kind, title, text});
}

void BatchReport::progressBegin() {
  ctx_.report.progressBegin();
}

void BatchReport::progress(const std::string& text) {
  ctx_.report.progress(text);
}

void BatchReport::progressEnd() {
  ctx_.report.progressEnd();
}

bool BatchReport::cancelled() {
  return ctx_.report.cancelled();
}

void BatchReport::showKeptFrom(std::size_t first) {
  if (diverting_) {
    ctx_.ui.divertBoxes(std::move(previous_));
    diverting_ = false;
  }
  UiBoxReport boxes(ctx_.ui);
  for (std::size_t k = first; k < kept_.size(); ++k)
    boxes.box(kept_[k].Kind, kept_[k].Title, kept_[k].Text);
}

}  // namespace korvant
