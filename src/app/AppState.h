// Process-wide state of the application shell: program files, configuration, log.
#pragma once

#include <filesystem>
#include <string>

namespace korvant {

struct AppState {
  // Program folder (with trailing separator) and user data folder (without).
  std::string ProgramPath;
  std::string UserDataDirectory;
  std::string ExecutableName = "KORVANT";

  // Output menu flags.
  bool DebugMode = false;
  bool ExtendedFormat = false;
  bool CalculateRanges = false;
  bool CalculateAlternativeZbars = false;
  bool CalculateContinuumAbsorption = false;
  bool CalculateChargeBalance = false;

  // First-activation flag of the start-up chain and the once-per-run welcome banner.
  bool StartupComplete = false;
  bool WelcomeShown = false;
};

}  // namespace korvant
