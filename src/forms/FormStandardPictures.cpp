#include "forms/FormStandardPictures.h"

#include <cmath>
#include <fstream>

#include "app/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "forms/FormEvaluate.h"

namespace korvant {

namespace {

std::string Number(double value) {
  if (!std::isfinite(value)) return "";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

std::string Column(const std::string& text, std::size_t width = 12) {
  return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

bool StandardPicturesLoad(Context& ctx, FormStandardPictures& form, const Sample& standard) {
  form.Standard = standard;
  if (!StandardDepthCurves(ctx, standard, form.Depth)) return false;
  if (!StandardKvScan(ctx, standard, form.FromKv, form.ToKv, form.StepKv, form.Kv)) return false;
  std::string name = Trim(standard.Name);
  if (name.empty()) {
    for (int c = 1; c <= standard.ChannelCount; ++c)
      name += (c > 1 ? " " : "") + standard.ElementSymbols[c] + " " +
              Number(standard.WeightPercents[c]);
    name += " wt%";
  }
  form.Title = name + ": " + form.Depth.Model + ", " + Number(standard.KiloVolts) +
               " kV, take-off " + Number(standard.TakeOff) + " degrees";
  form.KvTitle =
      name + ": " + form.Depth.Model + ", take-off " + Number(standard.TakeOff) + " degrees";
  return true;
}

std::string StandardDepthCsv(const FormStandardPictures& form) {
  std::string text = "\"Mass depth (ug/cm2)\"";
  for (const DepthCurve& c : form.Depth.Lines)
    text += ",\"" + c.Label + " generated\",\"" + c.Label + " emitted\"";
  text += "\r\n";
  if (form.Depth.Lines.empty()) return text;
  const std::size_t n = form.Depth.Lines.front().MassDepth.size();
  for (std::size_t k = 0; k < n; ++k) {
    text += Number(form.Depth.Lines.front().MassDepth[k]);
    for (const DepthCurve& c : form.Depth.Lines)
      text += "," + Number(c.Generated[k]) + "," + Number(c.Emitted[k]);
    text += "\r\n";
  }
  return text;
}

std::string StandardKvCsv(const FormStandardPictures& form) {
  std::string text = "\"Beam energy (kV)\"";
  for (const KvCurve& c : form.Kv) text += ",\"" + c.Label + " k-ratio\"";
  text += "\r\n";
  if (form.Kv.empty()) return text;
  for (std::size_t k = 0; k < form.Kv.front().KiloVolts.size(); ++k) {
    text += Number(form.Kv.front().KiloVolts[k]);
    for (const KvCurve& c : form.Kv) text += "," + Number(c.KRatio[k]);
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> StandardDepthLines(const FormStandardPictures& form, int step) {
  std::vector<std::string> lines{"phi(rho z) of " + form.Title};
  if (!form.Depth.HasDistribution) {
    lines.push_back(form.Depth.Note);
    return lines;
  }
  std::string head = Column("ug/cm2");
  for (const DepthCurve& c : form.Depth.Lines)
    head += Column(c.Label + " gen") + Column(c.Label + " emit");
  lines.push_back(head);
  if (form.Depth.Lines.empty()) return lines;
  const std::size_t n = form.Depth.Lines.front().MassDepth.size();
  for (std::size_t k = 0; k < n; k += static_cast<std::size_t>(std::max(step, 1))) {
    std::string line = Column(Number(form.Depth.Lines.front().MassDepth[k]));
    for (const DepthCurve& c : form.Depth.Lines)
      line += Column(Number(c.Generated[k])) + Column(Number(c.Emitted[k]));
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> StandardKvLines(const FormStandardPictures& form) {
  std::vector<std::string> lines{"k-ratios against the beam energy of " + form.KvTitle};
  std::string head = Column("kV");
  for (const KvCurve& c : form.Kv) head += Column(c.Label);
  lines.push_back(head);
  if (form.Kv.empty()) return lines;
  for (std::size_t k = 0; k < form.Kv.front().KiloVolts.size(); ++k) {
    std::string line = Column(Number(form.Kv.front().KiloVolts[k]));
    for (const KvCurve& c : form.Kv)
      line += Column(std::isfinite(c.KRatio[k]) ? Number(c.KRatio[k]) : "--");
    lines.push_back(line);
  }
  return lines;
}

}  // namespace korvant
