// The analyst's own settings kept between runs of the desktop program: the correction
// selections with the MAC table, the operating conditions, the empirical MACs of the run,
// the Output-menu options, the log font, the main window's place and size, and the five
// databases opened last. They live in a per-user file, read after QUELLMRK.INI, so that a
// restart lists the same k-ratios as before it; QUELLMRK.INI itself is never written.
//
// korvant-cli does not read this file: a script must list the same numbers on every
// machine and for every user, whatever was last chosen in a window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "core/AnalyticalConditions.h"
#include "matrix/EmpiricalMac.h"
#include "matrix/ZafOptions.h"

namespace korvant {

struct Context;

inline constexpr const char* kUserSettingsFileName = "korvant.ini";
inline constexpr std::size_t kRecentDatabaseCount = 5;

inline bool operator==(const LogFont& a, const LogFont& b) {
  return a.Name == b.Name && a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic &&
         a.Underline == b.Underline && a.Strikethrough == b.Strikethrough;
}

struct UserSettings {
  ZafOptions Options;
  AnalyticalConditions Conditions;
  EmpiricalMacList EmpiricalMacs;
  bool DebugMode = false;
  bool ExtendedFormat = false;
  bool CalculateRanges = false;
  bool CalculateAlternativeZbars = false;
  bool CalculateContinuumAbsorption = false;
  bool CalculateChargeBalance = false;
  LogFont Font;
  // The front end's own encoding of the main window's place and size; empty: its default.
  std::string WindowGeometry;
  // Newest first, at most kRecentDatabaseCount.
  std::vector<std::string> RecentDatabases;

  bool operator==(const UserSettings&) const = default;
};

// UserConfigHome() + "korvant.ini".
std::string UserSettingsPath();

// The settings in force in ctx (window geometry and recent databases from AppState).
UserSettings CaptureUserSettings(const Context& ctx);
// Put settings in force: selections, conditions and empirical MACs (the alpha factors and
// MAC tables are then rebuilt at the next calculation), the Output-menu options and the
// log font. A MAC table whose file this program folder lacks keeps the table in force. The
// disk log of Debug Mode is not opened here.
void ApplyUserSettings(Context& ctx, const UserSettings& settings);

// Read the file at path over base: every value that is present and valid replaces the
// one of base; a missing, out-of-range or unreadable value keeps base's (a settings file
// of an older or newer version, or edited by hand, never stops the program). nullopt when
// the file does not exist or cannot be read.
std::optional<UserSettings> LoadUserSettings(const std::string& path, const UserSettings& base);
// Write settings to path (its folder created when missing), replacing the file in one
// step; false when it cannot be written (the settings then last for this run only).
bool SaveUserSettings(const std::string& path, const UserSettings& settings);

// Put path at the head of the recent-database list, removing an older entry of it and
// keeping at most kRecentDatabaseCount.
void AddRecentDatabase(std::vector<std::string>& recent, const std::string& path);

}  // namespace korvant
