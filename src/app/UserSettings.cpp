#include "app/UserSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/Context.h"
#include "app/ProgramFiles.h"
#include "core/FileReplace.h"
#include "core/Format.h"
#include "core/PrivateProfile.h"
#include "core/TextUtil.h"

namespace korvant {

namespace fs = std::filesystem;

namespace {

// One "Key=value" line per setting; texts in double quotes so that blanks at either end
// survive the reader's trimming (it removes one pair of enclosing quotes).
class SettingsWriter {
 public:
  void section(const char* name) {
    text_ += std::string(text_.empty() ? "" : "\n") + "[" + name + "]\n";
  }
  void put(const std::string& key, const std::string& value) { text_ += key + "=" + value + "\n"; }
  void integer(const std::string& key, int value) { put(key, std::to_string(value)); }
  void flag(const std::string& key, bool value) { put(key, value ? "1" : "0"); }
  void number(const std::string& key, float value) { put(key, Trim(NumStr(value))); }
  void text(const std::string& key, std::string value) {
    // One line per value: a line break inside would start another key.
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    put(key, "\"" + value + "\"");
  }
  const std::string& result() const { return text_; }

 private:
  std::string text_;
};

// Reads a value over the one already held, only when present and valid.
class SettingsReader {
 public:
  explicit SettingsReader(const PrivateProfile& file) : file_(file) {}

  template <class T>
  void integer(const char* section, const std::string& key, int lo, int hi, T& target) const {
    const auto v = file_.value(section, key);
    if (!v) return;
    const auto n = ParseNumber(Trim(*v), NumberForm::Decimal);
    if (n && *n == static_cast<int>(*n) && *n >= lo && *n <= hi) target = static_cast<T>(*n);
  }
  void flag(const char* section, const std::string& key, bool& target) const {
    int value = target ? 1 : 0;
    integer(section, key, 0, 1, value);
    target = value != 0;
  }
  void number(const char* section, const std::string& key, float lo, float hi,
              float& target) const {
    const auto v = file_.value(section, key);
    if (!v) return;
    const auto n = ParseFloat(Trim(*v));
    if (n && *n >= lo && *n <= hi) target = *n;
  }
  void text(const char* section, const std::string& key, std::string& target) const {
    if (const auto v = file_.value(section, key)) target = *v;
  }
  std::optional<std::string> value(const char* section, const std::string& key) const {
    return file_.value(section, key);
  }

 private:
  const PrivateProfile& file_;
};

struct OptionKey {
  const char* Key;
  ZafList List;
  int16_t ZafOptions::*Field;
};
constexpr OptionKey kOptionKeys[] = {
    {"CorrectionMethod", ZafList::Method, &ZafOptions::CorrectionMethod},
    {"EmpiricalAlphaFlag", ZafList::EmpiricalAlpha, &ZafOptions::EmpiricalAlphaFlag},
    {"MACTypeFlag", ZafList::MacType, &ZafOptions::MACTypeFlag},
    {"ZafSelection", ZafList::Preset, &ZafOptions::ZafSelection},
    {"AbsorptionOption", ZafList::Absorption, &ZafOptions::AbsorptionOption},
    {"StoppingPowerOption", ZafList::StoppingPower, &ZafOptions::StoppingPowerOption},
    {"BackscatterOption", ZafList::Backscatter, &ZafOptions::BackscatterOption},
    {"MeanIonizationOption", ZafList::MeanIonization, &ZafOptions::MeanIonizationOption},
    {"PhiEquationOption", ZafList::PhiEquation, &ZafOptions::PhiEquationOption},
    {"BackscatterCoefficientOption", ZafList::BackscatterCoefficient,
     &ZafOptions::BackscatterCoefficientOption},
    {"FluorescenceOption", ZafList::Fluorescence, &ZafOptions::FluorescenceOption},
};

// The Output-menu options: their key in the file, their place in the settings and in the
// program's state.
struct FlagKey {
  const char* Key;
  bool UserSettings::*Field;
  bool AppState::*State;
};
constexpr FlagKey kOutputKeys[] = {
    {"DebugMode", &UserSettings::DebugMode, &AppState::DebugMode},
    {"ExtendedFormat", &UserSettings::ExtendedFormat, &AppState::ExtendedFormat},
    {"CalculateRanges", &UserSettings::CalculateRanges, &AppState::CalculateRanges},
    {"CalculateAlternativeZbars", &UserSettings::CalculateAlternativeZbars,
     &AppState::CalculateAlternativeZbars},
    {"CalculateContinuumAbsorption", &UserSettings::CalculateContinuumAbsorption,
     &AppState::CalculateContinuumAbsorption},
    {"CalculateChargeBalance", &UserSettings::CalculateChargeBalance,
     &AppState::CalculateChargeBalance},
};

// The ranges of the configuration file's operating conditions.
struct ConditionKey {
  const char* Key;
  float Lo, Hi;
  float AnalyticalConditions::*Field;
};
constexpr ConditionKey kConditionKeys[] = {
    {"KiloVolts", 1.0f, 100.0f, &AnalyticalConditions::KiloVolts},
    {"Takeoff", 1.0f, 90.0f, &AnalyticalConditions::Takeoff},
    {"BeamCurrent", 0.1f, 1000.0f, &AnalyticalConditions::BeamCurrent},
    {"BeamSize", 0.0f, 500.0f, &AnalyticalConditions::BeamSize},
};

// "Mac<n>=emitter,line,absorber,value" with "Mac<n>Comment"; nullopt for anything that is
// not a complete, plausible coefficient.
std::optional<EmpiricalMac> ReadMac(const SettingsReader& r, int n) {
  const std::string key = "Mac" + std::to_string(n);
  const auto v = r.value("EmpiricalMacs", key);
  if (!v) return std::nullopt;
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma; (comma = v->find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(Trim(v->substr(start, comma - start)));
  fields.push_back(Trim(v->substr(start)));
  if (fields.size() != 4) return std::nullopt;
  const auto emitter = ParseNumber(fields[0], NumberForm::Decimal);
  const auto line = ParseNumber(fields[1], NumberForm::Decimal);
  const auto absorber = ParseNumber(fields[2], NumberForm::Decimal);
  const auto value = ParseFloat(fields[3]);
  if (!emitter || !line || !absorber || !value || *emitter < 1 || *emitter > 100 || *line < 1 ||
      *line > 6 || *absorber < 1 || *absorber > 100 || *value <= 0.0f)
    return std::nullopt;
  EmpiricalMac mac;
  mac.Emitter = static_cast<int16_t>(*emitter);
  mac.Line = static_cast<int16_t>(*line);
  mac.Absorber = static_cast<int16_t>(*absorber);
  mac.Value = *value;
  r.text("EmpiricalMacs", key + "Comment", mac.Comment);
  return mac;
}

}  // namespace

std::string UserSettingsPath() {
  return UserConfigHome() + kUserSettingsFileName;
}

UserSettings CaptureUserSettings(const Context& ctx) {
  const AppState& app = ctx.app;
  UserSettings s;
  s.Options = ctx.matrix.Options;
  s.Conditions = ctx.matrix.Conditions;
  s.EmpiricalMacs = ctx.matrix.EmpiricalMacs;
  for (const FlagKey& k : kOutputKeys) s.*k.Field = app.*k.State;
  s.Font = app.LogWindowFont;
  s.WindowGeometry = app.WindowGeometry;
  s.RecentDatabases = app.RecentDatabases;
  return s;
}

void ApplyUserSettings(Context& ctx, const UserSettings& s) {
  AppState& app = ctx.app;
  // A MAC table chosen on another installation may be missing from this program folder.
  const int16_t macTable = ctx.matrix.Options.MACTypeFlag;
  ctx.matrix.Options = s.Options;
  if (!fs::is_regular_file(MacTablePath(ctx, s.Options.MACTypeFlag)))
    ctx.matrix.Options.MACTypeFlag = macTable;
  ctx.matrix.Conditions = s.Conditions;
  ctx.matrix.EmpiricalMacs = s.EmpiricalMacs;
  ctx.matrix.MacOverridesActive = std::any_of(s.EmpiricalMacs.begin(), s.EmpiricalMacs.end(),
                                              [](const EmpiricalMac& m) { return m.Emitter != 0; });
  ctx.matrix.FactorsNeedUpdate = true;
  for (const FlagKey& k : kOutputKeys) app.*k.State = s.*k.Field;
  app.LogWindowFont = s.Font;
  app.WindowGeometry = s.WindowGeometry;
  app.RecentDatabases = s.RecentDatabases;
}

std::optional<UserSettings> LoadUserSettings(const std::string& path, const UserSettings& base) {
  const auto file = PrivateProfile::load(path);
  if (!file) return std::nullopt;
  const SettingsReader r(*file);
  UserSettings s = base;

  for (const OptionKey& k : kOptionKeys)
    r.integer("Corrections", k.Key, ZafListFirst(k.List), ZafListLast(k.List), s.Options.*k.Field);
  r.flag("Corrections", "UseElectronFractions", s.Options.UseElectronFractions);

  for (const ConditionKey& k : kConditionKeys)
    r.number("Conditions", k.Key, k.Lo, k.Hi, s.Conditions.*k.Field);
  r.flag("Conditions", "ForceBeamSize", s.Conditions.ForceBeamSize);

  // The list is taken whole or not at all: half of an old list would mix two runs.
  if (file->value("EmpiricalMacs", "Count")) {
    int count = -1;
    r.integer("EmpiricalMacs", "Count", 0, MaxEmpiricalMacs, count);
    EmpiricalMacList list;
    bool complete = count >= 0;
    for (int n = 1; complete && n <= count; ++n) {
      const auto mac = ReadMac(r, n);
      if (mac)
        list[n] = *mac;
      else
        complete = false;
    }
    if (complete) s.EmpiricalMacs = list;
  }

  for (const FlagKey& k : kOutputKeys) r.flag("Output", k.Key, s.*k.Field);

  r.text("LogFont", "Name", s.Font.Name);
  r.integer("LogFont", "Size", 6, 32, s.Font.Size);
  r.flag("LogFont", "Bold", s.Font.Bold);
  r.flag("LogFont", "Italic", s.Font.Italic);
  r.flag("LogFont", "Underline", s.Font.Underline);
  r.flag("LogFont", "Strikethrough", s.Font.Strikethrough);

  r.text("Window", "Geometry", s.WindowGeometry);

  if (file->value("RecentDatabases", "File1")) {
    s.RecentDatabases.clear();
    for (std::size_t n = 1; n <= kRecentDatabaseCount; ++n) {
      std::string entry;
      r.text("RecentDatabases", "File" + std::to_string(n), entry);
      if (!entry.empty()) s.RecentDatabases.push_back(entry);
    }
  }
  return s;
}

bool SaveUserSettings(const std::string& path, const UserSettings& s) {
  SettingsWriter w;
  w.section("Corrections");
  for (const OptionKey& k : kOptionKeys) w.integer(k.Key, s.Options.*k.Field);
  w.flag("UseElectronFractions", s.Options.UseElectronFractions);

  w.section("Conditions");
  for (const ConditionKey& k : kConditionKeys) w.number(k.Key, s.Conditions.*k.Field);
  w.flag("ForceBeamSize", s.Conditions.ForceBeamSize);

  w.section("EmpiricalMacs");
  int count = 0;
  for (const EmpiricalMac& m : s.EmpiricalMacs) {
    if (m.Emitter == 0) continue;
    const std::string key = "Mac" + std::to_string(++count);
    w.put(key, std::to_string(m.Emitter) + "," + std::to_string(m.Line) + "," +
                   std::to_string(m.Absorber) + "," + Trim(NumStr(m.Value)));
    w.text(key + "Comment", m.Comment);
  }
  w.integer("Count", count);

  w.section("Output");
  for (const FlagKey& k : kOutputKeys) w.flag(k.Key, s.*k.Field);

  w.section("LogFont");
  w.text("Name", s.Font.Name);
  w.integer("Size", s.Font.Size);
  w.flag("Bold", s.Font.Bold);
  w.flag("Italic", s.Font.Italic);
  w.flag("Underline", s.Font.Underline);
  w.flag("Strikethrough", s.Font.Strikethrough);

  w.section("Window");
  w.text("Geometry", s.WindowGeometry);

  w.section("RecentDatabases");
  for (std::size_t n = 0; n < kRecentDatabaseCount; ++n)
    w.text("File" + std::to_string(n + 1),
           n < s.RecentDatabases.size() ? s.RecentDatabases[n] : std::string());

  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // Written beside the file and renamed over it: a run ended half-way through the write
  // leaves the previous settings, never a truncated file.
  std::string error;
  return ReplaceFile(path, w.result(), error);
}

void AddRecentDatabase(std::vector<std::string>& recent, const std::string& path) {
  if (path.empty()) return;
  std::erase(recent, path);
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentDatabaseCount) recent.resize(kRecentDatabaseCount);
}

}  // namespace korvant
