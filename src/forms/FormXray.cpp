#include "forms/FormXray.h"

#include "app/Context.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/Hourglass.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "forms/RangeText.h"

namespace korvant {

namespace {

constexpr float kDefaultStart = 9.8f, kDefaultStop = 10.1f;

struct Limit {
  const std::string* text;
  float low, high;
  std::string message;
};

}  // namespace

bool XrayGetDatabase(Context& ctx, FormXray& form) {
  return guard(ctx.ui, "XrayGetDatabase", [&] {
    XrayWindowSettings& w = ctx.xray.Window;
    if (w.StartAngstroms == 0.0f) w.StartAngstroms = kDefaultStart;
    if (w.StopAngstroms == 0.0f) w.StopAngstroms = kDefaultStop;
    if (form.KiloVolts <= 0.0f) form.KiloVolts = ctx.matrix.Conditions.KiloVolts;
    if (!XrayLoad(ctx, form, 2, w.AbsorptionEdges != 0, w.MinimumIntensity, form.KiloVolts,
                  w.StartAngstroms, w.StopAngstroms))
      return false;
    form.Open = true;
    return true;
  });
}

bool XrayLoad(Context& ctx, FormXray& form, int mode, bool edges, float minimumIntensity,
              float kiloVolts, float start, float stop) {
  if (!XrayLoadDatabase(ctx, form, edges, minimumIntensity, kiloVolts, start, stop)) return false;
  return guard(ctx.ui, "XrayLoad", [&] {
    form.Mode = mode;
    form.TextMinimumIntensity = NumStr(minimumIntensity);
    form.TextKeV = NumStr(kiloVolts);
    form.TextStartAngstroms = NumStr(start);
    form.TextStopAngstroms = NumStr(stop);
    form.AbsorptionEdges = ctx.xray.Window.AbsorptionEdges != 0;
    form.GraphSelectedEnabled = mode == 1;
    form.ElementItems.clear();
    for (const ElementEntry& e : ctx.chem.ElementTable)
      form.ElementItems.push_back(e.DisplaySymbol);
    return true;
  });
}

bool XrayLoadDatabase(Context& ctx, FormXray& form, bool edges, float minimumIntensity,
                      float kiloVolts, float start, float stop) {
  Hourglass busy(ctx.ui);
  const auto result = XrayLoadRows(ctx, {.Edges = edges,
                                         .MinimumIntensity = minimumIntensity,
                                         .KiloVolts = kiloVolts,
                                         .Start = start,
                                         .Stop = stop});
  if (!result) return false;
  return guard(ctx.ui, "XrayLoadDatabase", [&] {
    form.List.clear();
    for (const XrayRow& row : result->Rows) form.List.addItem(XrayListEntry(row), row.AtomNum);
    form.Rows = result->Rows;
    form.Threshold = result->Threshold;
    return true;
  });
}

bool XrayLoadNewRange(Context& ctx, FormXray& form) {
  return guard(ctx.ui, "XrayLoadNewRange", [&] {
    const Limit limits[] = {
        {&form.TextMinimumIntensity, 0.005f, 100.0f, "Minimum KLM intensity out of range"},
        {&form.TextKeV, 1.0f, 50.0f, "Kilovolts value is out of range"},
        {&form.TextStartAngstroms, 0.5f, 200.0f, "Minimum angstroms value is out of range"},
        {&form.TextStopAngstroms, 0.5f, 200.0f, "Maximum angstroms value is out of range"}};
    float values[4];
    for (int k = 0; k < 4; ++k) {
      const double v = LeadingNumber(*limits[k].text);
      values[k] = static_cast<float>(v);
      if (!(values[k] >= limits[k].low && values[k] <= limits[k].high)) {
        ctx.ui.warning("XrayLoadNewRange",
                       limits[k].message + "." + AllowedRange(limits[k].low, limits[k].high));
        return false;
      }
    }
    XrayWindowSettings& w = ctx.xray.Window;
    w.MinimumIntensity = values[0];
    w.StartAngstroms = values[2];
    w.StopAngstroms = values[3];
    w.AbsorptionEdges = form.AbsorptionEdges ? 1 : 0;
    form.KiloVolts = values[1];
    return XrayLoad(ctx, form, form.Mode, form.AbsorptionEdges, values[0], values[1], values[2],
                    values[3]);
  });
}

void XrayHighlightElement(FormXray& form) {
  form.List.clearSelection();
  const std::string wanted = Trim(form.ComboElement);
  if (wanted.empty()) return;
  for (int i = 0; i < form.List.count(); ++i)
    if (TextEqualNoCase(form.List.entry(i).Text.substr(0, 2), wanted)) form.List.setSelected(i, true);
}

std::string XrayListText(const FormXray& form, int mode) {
  return form.List.text(mode != 1);
}

bool XrayCopyList(Context& ctx, const FormXray& form, int mode) {
  return guard(ctx.ui, "MiscCopyList", [&] {
    ctx.ui.setClipboardText("");
    ctx.ui.setClipboardText(XrayListText(form, mode));
    return true;
  });
}

}  // namespace korvant
