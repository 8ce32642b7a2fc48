#include "xray/Crystals.h"

#include "core/Failure.h"
#include "core/ListRecord.h"
#include "core/TextUtil.h"
#include "xray/XrayState.h"
#include "xray/XraySymbols.h"

namespace korvant {

int CrystalIndex(const CrystalList& crystals, const std::string& name) {
  // PositionOfText's comparison over the names in place (no copy of the list per look-up).
  for (int i = 1; i <= MaxCrystals; ++i)
    if (TextEqualNoCase(crystals[i].Name, name)) return i;
  return 0;
}

bool InitCrystals(Ui& ui, ListInput& in, CrystalList& crystals) {
  return guard(ui, "InitCrystals", [&] {
    crystals = CrystalList{};
    bool named = false;
    for (int n = 1; n <= MaxCrystals && !in.atEnd(); ++n) {
      CrystalEntry& c = crystals[n];
      ListRecord record(in);
      c.Name = record.text();
      c.TwoD = record.single();
      c.K = record.single();
      c.Note = record.text();
      c.Line = record.text();
      const bool complete = record.finish();
      // An unused entry: kept as it stands.
      if (Trim(c.Name).empty()) continue;
      if (!complete || !(c.TwoD > 1.0f && c.TwoD <= 300.0f) || c.K < 0.0f ||
          XrayLineIndex(c.Line) == 0) {
        ui.warning("InitCrystals", InvalidLineMessage("crystal", in, n));
        return false;
      }
      named = true;
    }
    // An empty file would otherwise pass here and be blamed on the first element whose
    // default crystal it lacks.
    if (!named) {
      ui.warning("InitCrystals", "No crystal was found in " + in.sourceName());
      return false;
    }
    return true;
  });
}

std::optional<CrystalEntry> FindCrystalParameters(const XrayEnv& env, const std::string& name) {
  return guard(env.Out, "MiscGetCrystalParameters", [&]() -> std::optional<CrystalEntry> {
    const int index = CrystalIndex(env.Xray.Crystals, name);
    if (index == 0) {
      env.Out.warning("MiscGetCrystalParameters", "Crystal name not found in crystal list from " +
                                                      env.ProgramPath + kCrystalsFileName);
      return std::nullopt;
    }
    return env.Xray.Crystals[index];
  });
}

}  // namespace korvant
