#include "app/Config.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "app/Context.h"

namespace korvant {

namespace {

// Reads one key at a time with the rules of the configuration file: a numeric text key
// keeps its setting when present but empty and otherwise reads its leading number; an
// integer key reads 0 when empty or not a number; a text key keeps its setting when
// present but empty. A value out of range warns "<message><path>" and takes the default.
class KeyReader {
 public:
  KeyReader(Ui& ui, const PrivateProfile& ini, const std::string& path)
      : ui_(ui), ini_(ini), path_(path) {}

  // Each returns false when the value is out of range and the program must end.
  bool number(const char* section, const char* key, const char* defaultText, float lo, float hi,
              const char* message, float& target, bool endsProgram = false) {
    std::string text = ini_.getString(section, key, defaultText);
    if (!text.empty()) target = toSingle(LeadingNumber(text));
    if (target >= lo && target <= hi) return true;
    ui_.warning("InitINI", message + path_);
    target = toSingle(LeadingNumber(defaultText));
    return !endsProgram;
  }

  template <class T>
  bool integer(const char* section, const char* key, int32_t defaultValue, int32_t lo, int32_t hi,
               const char* message, T& target, bool endsProgram = false) {
    int32_t value = ini_.getInt(section, key, defaultValue);
    if (value < lo || value > hi) {
      ui_.warning("InitINI", message + path_);
      value = defaultValue;
      if (endsProgram) return false;
    }
    target = static_cast<T>(value);
    return true;
  }

  void flag(const char* section, const char* key, int32_t defaultValue, bool& target) {
    target = ini_.getInt(section, key, defaultValue) != 0;
  }

  void text(const char* section, const char* key, const std::string& defaultText,
            std::string& target) {
    std::string value = ini_.getString(section, key, defaultText);
    if (!value.empty()) target = value;
  }

 private:
  // Single precision as the settings are stored; beyond its range is infinity, which
  // fails every range check.
  static float toSingle(double v) {
    if (std::fabs(v) > FLT_MAX) return v > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(v);
  }

  Ui& ui_;
  const PrivateProfile& ini_;
  const std::string& path_;
};

bool isBlankText(const std::string& s) {
  return s.find_first_not_of(" \t") == std::string::npos;
}

bool readGeneral(KeyReader& r, AppState& app) {
  AnalyticalConditions& c = app.Conditions;
  if (!r.number("General", "KiloVolts", "15", 1, 100, "Default kilovolts out of range in ",
                c.KiloVolts) ||
      !r.number("General", "Takeoff", "40", 1, 90, "Default TakeOff out of range in ", c.Takeoff) ||
      !r.number("General", "BeamCurrent", "30", 0.1f, 1000, "Default Beam Current out of range in ",
                c.BeamCurrent) ||
      !r.number("General", "BeamSize", "2", 0, 500, "Default Beam Size out of range in ",
                c.BeamSize) ||
      !r.number("General", "Magnification", "400", 10, 10000,
                "Default Magnification out of range in ", app.Magnification) ||
      !r.integer("General", "OxideOrElemental", 2, 1, 2,
                 "Default OxideOrElemental Mode out of range in ", app.OxideOrElemental) ||
      !r.integer("General", "PeakCenterMethod", 1, 0, 2,
                 "Default Peak Center Method out of range in ", app.PeakCenterMethod))
    return false;
  r.flag("General", "DebugMode", 0, app.DebugModeDefault);
  r.text("General", "UserName", "User Name", app.UserName);
  r.text("General", "Title", "File Title", app.Title);
  r.text("General", "Description", "File Description", app.Description);
  r.text("General", "FileViewer", kDefaultFileViewer, app.FileViewer);
  const char* labelDefaults[] = {"Department", "Account #", "Group"};
  for (int i = 1; i <= 3; ++i) {
    r.text("General", ("CustomLabel" + std::to_string(i)).c_str(), labelDefaults[i - 1],
           app.CustomLabels[i]);
    r.text("General", ("CustomText" + std::to_string(i)).c_str(), "", app.CustomTexts[i]);
  }
  r.text("General", "SMTPServerAddress", "", app.SMTPServerAddress);
  r.text("General", "SMTPAddressFrom", "", app.SMTPAddressFrom);
  r.text("General", "SMTPAddressTo", "", app.SMTPAddressTo);
  r.text("General", "UseWavFileAfterAutomationString", "", app.UseWavFileAfterAutomationString);
  return true;
}

bool readSoftware(KeyReader& r, Ui& ui, AppState& app) {
  r.text("Software", "LogWindowFontName", "Courier New", app.LogWindowFont.Name);
  if (!r.integer("Software", "LogWindowFontSize", 10, 6, 32,
                 "Default LogWindowFontSize out of range in ", app.LogWindowFont.Size))
    return false;
  r.flag("Software", "LogWindowFontBold", -1, app.LogWindowFont.Bold);
  if (!r.number("Software", "LogWindowInterval", "0.5", 0.1f, 10,
                "Log Window Timer Interval out of range in ", app.LogWindowInterval, true))
    return false;
  r.flag("Software", "ExtendedFormat", 0, app.ExtendedFormat);
  if (!r.integer("Software", "MACTypeFlag", 1, 1, 5, "MAC Type Flag out of range in ",
                 app.MACTypeFlag) ||
      !r.integer("Software", "LogWindowBufferSize", kDefaultLogWindowBufferSize, 1000, 10000000,
                 "Log Window Buffer Size out of range in ", app.LogWindowBufferSize))
    return false;

  const std::string defaultUserData = app.WritableFolder() + "UserData";
  r.text("Software", "UserDataDirectory", defaultUserData, app.UserDataDirectory);
  if (isBlankText(app.UserDataDirectory)) app.UserDataDirectory = defaultUserData;
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  while (app.UserDataDirectory.size() > 1 && app.UserDataDirectory.back() == separator)
    app.UserDataDirectory.pop_back();
  if (!std::filesystem::is_directory(app.UserDataDirectory)) {
    ui.warning("InitINI",
               "User Data Directory " + app.UserDataDirectory + " is invalid in " + app.IniFile);
    return false;
  }

  r.flag("Software", "StatusAlwaysOnTop", 0, app.StatusAlwaysOnTop);
  r.flag("Software", "UseMultiplePeakCalibrationOffset", 0, app.UseMultiplePeakCalibrationOffset);
  return true;
}

bool readPlot(KeyReader& r, AppState& app) {
  return r.number("Plot", "MinimumKLMDisplay", "0.5", 0.01f, 10,
                  "Default Minimum KLM Display is out of range in ", app.MinimumKLMDisplay) &&
         r.integer("Plot", "GraphType", 1, 0, 3, "Default Graph Type is out of range in ",
                   app.GraphType);
}

// The instrument description: a bad value here ends the program.
bool readHardware(KeyReader& r, AppState& app) {
  if (!r.integer("Hardware", "InterfaceType", 0, 0, 8, "Interface Type out of range in ",
                 app.InterfaceType, true) ||
      !r.integer("Hardware", "NumberOfFixedSpecs", 0, 0, 9,
                 "Number Of Fixed Spectrometers out of range in ", app.NumberOfFixedSpecs, true) ||
      !r.integer("Hardware", "NumberOfTunableSpecs", 0, 0, 6,
                 "Number Of Tunable Spectrometers out of range in ", app.NumberOfTunableSpecs,
                 true) ||
      !r.integer("Hardware", "NumberOfStageMotors", 0, 0, 4,
                 "Number Of Stage Motors out of range in ", app.NumberOfStageMotors, true))
    return false;
  r.flag("Hardware", "OperatingVoltagePresent", 0, app.OperatingVoltagePresent);
  r.flag("Hardware", "BeamCurrentPresent", 0, app.BeamCurrentPresent);
  r.flag("Hardware", "BeamSizePresent", 0, app.BeamSizePresent);
  r.flag("Hardware", "ColumnConditionPresent", 0, app.ColumnConditionPresent);

  AnalyticalConditions& c = app.Conditions;
  c.ColumnConditionMethod = 0;
  c.ColumnConditionString.clear();
  if (app.ColumnConditionPresent) {
    if (!r.integer("Hardware", "ColumnConditionMethod", 0, 0, 1,
                   "Column Condition Method out of range in ", c.ColumnConditionMethod, true))
      return false;
    r.text("Hardware", "ColumnConditionString", "", c.ColumnConditionString);
    c.ColumnConditionString.resize(std::min<std::size_t>(c.ColumnConditionString.size(), 64));
  }
  r.text("Hardware", "SX50PreAcquireString", "", c.SX50PreAcquireString);
  r.text("Hardware", "SX50PostAcquireString", "", c.SX50PostAcquireString);
  return true;
}

}  // namespace

bool InitINI(Context& ctx) {
  return guard(ctx.ui, "InitINI", [&] {
    AppState& app = ctx.app;
    auto ini = PrivateProfile::load(app.IniFile);
    if (!ini || !std::filesystem::is_regular_file(app.IniFile)) {
      ctx.ui.warning("InitINI", "Unable to open file " + app.IniFile);
      return false;
    }
    KeyReader r(ctx.ui, *ini, app.IniFile);
    return readGeneral(r, app) && readSoftware(r, ctx.ui, app) && readPlot(r, app) &&
           readHardware(r, app);
  });
}

std::optional<std::vector<std::string>> InitSplitList(Ui& ui, const char* procName,
                                                      const std::string& text, int count) {
  if (isBlankText(text)) {
    ui.warning(procName, "Empty string");
    return std::nullopt;
  }
  if (count < 1) {
    ui.warning(procName, "Array count is less than one");
    return std::nullopt;
  }
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (static_cast<int>(pieces.size()) < count && start < text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return pieces;
}

}  // namespace korvant
