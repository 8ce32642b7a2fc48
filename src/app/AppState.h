// Process-wide state of the application shell: program files, configuration, log.
//
// The text and numeric-text settings read from QUELLMRK.INI start empty / zero on
// purpose: a key that is present but empty leaves its setting as it was, which at the
// first start is empty (InitINI). Integer settings start at their configuration defaults.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/AnalyticalConditions.h"
#include "core/Array1.h"
#include "core/Sample.h"

namespace korvant {

// Character format of every batch inserted into the log window. Changed only by the
// log-font dialog; never written back to the configuration file.
struct LogFont {
  std::string Name;
  int16_t Size = 10;
  bool Bold = true;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
};

struct AppState {
  // Program folder (with trailing separator) and user data folder (without).
  std::string ProgramPath;
  std::string UserDataDirectory;
  // The folder that receives every file the program writes (trailing separator): the
  // program folder, or the per-user data folder when the program folder cannot be written
  // (an installation owned by another user). Set by InitFiles.
  std::string WritablePath;
  // Tests only: decide as for a program folder this process cannot write, also where it
  // could (a superuser writes everywhere).
  bool AssumeReadOnlyProgramFolder = false;
  // The folder files are written to: WritablePath, the program folder before InitFiles.
  const std::string& WritableFolder() const {
    return WritablePath.empty() ? ProgramPath : WritablePath;
  }
  std::string ExecutableName = "KORVANT";

  // Files of the program folder named at start-up.
  std::string IniFile;          // QUELLMRK.INI
  std::string HelpFile;         // QUELLMRK.HLP
  std::string HelpContextFile;  // KORVANT.HLPCTX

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

  // ---- Configuration (QUELLMRK.INI), [General] ----
  // The operating conditions of the configuration, as read (0 where nothing was read);
  // InitConditions makes the run's conditions of them.
  AnalyticalConditions Conditions = UnreadConditions();
  float Magnification = 0.0f;     // read for its range check only
  int16_t OxideOrElemental = OxideOrElementalMode::Elemental;  // default entry mode
  int16_t PeakCenterMethod = 1;   // read for its range check only
  bool DebugModeDefault = false;  // initial Debug Mode, applied by InitData
  std::string UserName;
  std::string Title;
  std::string Description;
  std::string FileViewer;
  Array1<std::string, 3> CustomLabels;
  Array1<std::string, 3> CustomTexts;
  std::string SMTPServerAddress;
  std::string SMTPAddressFrom;
  std::string SMTPAddressTo;
  std::string UseWavFileAfterAutomationString;

  // ---- [Software] ----
  LogFont LogWindowFont;
  float LogWindowInterval = 0.0f;        // seconds
  int16_t MACTypeFlag = 1;               // 1..5
  int32_t LogWindowBufferSize = 512000;  // characters
  bool StatusAlwaysOnTop = false;
  bool UseMultiplePeakCalibrationOffset = false;

  // ---- [Plot] ----
  float MinimumKLMDisplay = 0.0f;
  int16_t GraphType = 1;  // read for its range check only

  // ---- [Hardware] ----
  int16_t InterfaceType = 0;
  int16_t NumberOfFixedSpecs = 0;
  int16_t NumberOfTunableSpecs = 0;
  int16_t NumberOfStageMotors = 0;
  bool OperatingVoltagePresent = false;
  bool BeamCurrentPresent = false;
  bool BeamSizePresent = false;
  bool ColumnConditionPresent = false;

  // ---- Per-user settings of the desktop (app/UserSettings.h) ----
  std::string WindowGeometry;                // the front end's encoding; empty: default
  std::vector<std::string> RecentDatabases;  // newest first

  // ---- Log ----
  std::string LogBuffer;  // pending text not yet flushed; every line ends with CR LF

  // ---- Disk log ----
  bool DiskLogOpen = false;
  std::string DiskLogPath;  // current (or last) disk log; empty until one is opened
  std::ofstream DiskLog;
  std::vector<int> ViewerProcesses;  // started file viewers not yet reaped
};

}  // namespace korvant
