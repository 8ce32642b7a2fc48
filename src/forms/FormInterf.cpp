#include "forms/FormInterf.h"

#include "app/Context.h"
#include "app/Log.h"
#include "chem/ElementLines.h"
#include "chem/Formula.h"
#include "core/Failure.h"
#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"
#include "db/StandardStore.h"
#include "forms/FormXray.h"
#include "forms/StanForm.h"
#include "xray/XrayLines.h"

namespace korvant {

namespace {

constexpr const char* kRangeMessage =
    "Xray database search range fraction is out of range. Must be between 0.01 and 0.50.";

void ShowSample(FormInterf& form) {
  form.TextComposition = TypeWeight(2, form.Working);
  form.ElementItems.clear();
  for (int i = 1; i <= form.Working.ChannelCount; ++i)
    form.ElementItems.push_back(form.Working.ElementSymbols[i]);
  form.ElementIndex = form.ElementItems.empty() ? -1 : 0;
}

}  // namespace

void InterfShowSettings(const Context& ctx, FormInterf& form) {
  const InterferenceSettings& s = ctx.xray.Interference;
  form.TextRangeFraction = NumStr(s.RangeFraction);
  form.TextPeakWidth = NumStr(s.LiFPeakWidth);
  form.TextMinimumOverlap = NumStr(s.MinimumOverlap);
  form.TextPha = NumStr(s.PhaDiscrimination);
}

namespace {

float BoxValue(const std::string& text) {
  return static_cast<float>(LeadingNumber(text));
}

}  // namespace

bool InterfLoad(Context& ctx, FormInterf& form) {
  return guard(ctx.ui, "InterfLoad", [&] {
    const ListModel& list = ctx.windows.StandardList;
    if (list.count() == 0) {
      ctx.ui.warning("InterfLoad", "No standards entered in standard database yet");
      return false;
    }
    form = FormInterf{};
    InitSample(ctx.ui, form.Working);
    int selected = -1;
    for (int i = 0; i < list.count() && selected < 0; ++i)
      if (list.entry(i).Selected) selected = i;
    if (selected >= 0 &&
        !StandardGetMDBStandard(ctx, static_cast<int16_t>(list.entry(selected).ItemData),
                                form.Working))
      return false;
    ShowSample(form);
    InterfSetAllElements(form, true);
    form.Mode = PositionMode::OnPeak;
    InterfShowSettings(ctx, form);
    form.Open = true;
    return true;
  });
}

bool InterfLoadWeight(Context& ctx, FormInterf& form, const Sample* formulaRecord) {
  return guard(ctx.ui, "InterfLoadWeight", [&] {
    if (formulaRecord == nullptr) return InitSample(ctx.ui, form.Working);
    if (!FormulaReturnSample(ctx, *formulaRecord, form.Working)) return false;
    ShowSample(form);
    return true;
  });
}

void InterfSetAllElements(FormInterf& form, bool all) {
  form.AllElements = all;
  form.ElementEnabled = form.SpinEnabled = !all;
}

void InterfSpin(FormInterf& form, bool up) {
  const int n = static_cast<int>(form.ElementItems.size());
  if (n == 0) return;
  form.SpinEnabled = false;  // no second spin while the box repaints
  const int at = form.ElementIndex < 0 ? 0 : form.ElementIndex;
  form.ElementIndex = up ? (at == 0 ? n - 1 : at - 1) : (at == n - 1 ? 0 : at + 1);
  form.SpinEnabled = !form.AllElements;
}

bool InterfLoadXrayDatabase(Context& ctx, FormInterf& form, FormXray& xray) {
  return guard(ctx.ui, "InterfLoadXrayDatabase", [&] {
    const float fraction = BoxValue(form.TextRangeFraction);
    if (!(fraction >= 0.01f && fraction <= 0.50f)) {
      ctx.ui.warning("InterfLoadXrayDatabase", kRangeMessage);
      return false;
    }
    ctx.xray.Interference.RangeFraction = fraction;
    const int channel = form.ElementIndex + 1;
    if (form.ElementIndex < 0 || channel > form.Working.ChannelCount) return false;
    const auto line = XrayGetKevLambda(ctx, form.Working.ElementSymbols[channel],
                                       form.Working.XrayLines[channel]);
    if (!line) return false;
    const float lambda = line->Lambda;
    if (!XrayLoad(ctx, xray, 2, false, ctx.xray.Window.MinimumIntensity,
                  ctx.matrix.Conditions.KiloVolts, lambda - lambda * fraction,
                  lambda + lambda * fraction))
      return false;
    xray.Open = true;
    return true;
  });
}

bool InterfSave(Context& ctx, FormInterf& form, std::vector<InterfChannel>* channels) {
  return guard(ctx.ui, "InterfSave", [&] {
    struct Check {
      const std::string* text;
      float low, high;
      const char* message;
    };
    const Check checks[] = {{&form.TextRangeFraction, 0.01f, 0.50f, kRangeMessage},
                            {&form.TextPeakWidth, 0.01f, 0.50f,
                             "LiF peak width is out of range. Must be between 0.01 and 0.50."},
                            {&form.TextMinimumOverlap, 0.01f, 50.0f,
                             "Minimum overlap is out of range. Must be between 0.01 and 50."},
                            {&form.TextPha, 1.0f, 100.0f,
                             "PHA discrimination is out of range. Must be between 1 and 100."}};
    float values[4];
    for (int k = 0; k < 4; ++k) {
      values[k] = BoxValue(*checks[k].text);
      if (!(values[k] >= checks[k].low && values[k] <= checks[k].high)) {
        ctx.ui.warning("InterfSave", checks[k].message);
        return false;
      }
    }
    Sample& s = form.Working;
    int channel = 0;
    if (!form.AllElements && form.ElementIndex >= 0 &&
        form.ElementIndex < static_cast<int>(form.ElementItems.size()))
      channel =
          PositionOfText(s.AnalyzedChannelCount,
                form.ElementItems[static_cast<std::size_t>(form.ElementIndex)], s.ElementSymbols);
    InterferenceSettings& settings = ctx.xray.Interference;
    settings = {values[0], values[1], values[2], values[3]};

    if (!InterfPrepareSample(ctx, s)) return false;
    const auto report = Interf2Calculate(ctx, ctx.xray.Window,
                                         {.Mode = form.Mode,
                                          .Channel = channel,
                                          .RangeFraction = values[0],
                                          .LiFPeakWidth = values[1],
                                          .MinimumOverlap = values[2],
                                          .PhaDiscrimination = values[3]},
                                         s, channels);
    if (!report) return false;
    IOWriteLog(ctx, "");
    IOWriteLog(ctx, InterfModeHeading(form.Mode) + TypeLoadString(s) + kCrLf + *report);
    return true;
  });
}

}  // namespace korvant
